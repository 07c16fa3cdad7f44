#include "ilseval/shell/eval_file.h"

#include <algorithm>
#include <utility>

#include "common/kit/prompts.h"
#include "common/kit/records.h"
#include "ilseval/shell/file_names.h"
#include "ilseval/shell/materials.h"
#include "ilseval/shell/notice.h"

namespace ils {

std::string readEvalFile(std::string_view bytes, const std::string& fileName, EvalData& out) {
  RecordReader in(bytes, fileName);
  std::string title;
  int16_t minSD = 0, count = 0;
  if (!in.text(title) || !in.integer(minSD) || !in.integer(count)) return in.error();
  if (count < 0) {
    return fileName + ":1: the number of materials (" + std::to_string(count) +
           ") is not valid";
  }
  out.evalTitle = std::move(title);
  out.hasMinSD = minSD != 0 ? -1 : 0;
  out.allocate(count);
  for (int i = 1; i <= count; ++i) {
    if (!in.integer(out.entryNo[i]) || !in.dbl(out.evalMean[i]) || !in.dbl(out.evalReproSD[i])) {
      return in.error();
    }
    if (out.hasMinSD && !in.dbl(out.evalMinSD[i])) return in.error();
  }
  return "";
}

std::string evalFileBytes(const EvalData& d) {
  RecordWriter w;
  // A double quote would end the title early and make the file unreadable; an apostrophe
  // keeps its place.
  std::string title = d.evalTitle;
  std::replace(title.begin(), title.end(), '"', '\'');
  w.text(title);
  w.integer(d.hasMinSD ? -1 : 0);
  w.integer(d.evalCount);
  w.endRecord();
  for (int i = 1; i <= d.evalCount; ++i) {
    w.integer(i);
    w.dbl(d.evalMean[i]);
    w.dbl(d.evalReproSD[i]);
    w.endRecord();
    if (d.hasMinSD) {
      w.dbl(d.evalMinSD[i]);
      w.endRecord();
    }
  }
  return w.finish();
}

void recallEvalData(Console& con, EvalData& d) {
  d.baseName = enterFileName(con, d);
  const std::string file = d.baseName + ".DTM";
  showPleaseWait(con);
  d.fileOk = -1;
  std::optional<std::string> bytes = con.files().read(file);
  if (!bytes) {
    con.clear();
    con.printLine();
    con.printLine("An EVAL data file " + d.baseName + " does not exist.");
    con.printLine();
    if (askYesNo(con, "Do you wish to see a list of EVAL files")) listFiles(con, d, "*.DTM");
    con.clear();
    return;
  }
  EvalData fresh;
  const std::string problem = readEvalFile(*bytes, file, fresh);
  if (!problem.empty()) {
    showFileProblem(con, "The EVAL data file " + file + " cannot be read:", problem,
                     "Nothing was taken from it. Check the file or choose another one.");
    return;
  }
  d.evalTitle = std::move(fresh.evalTitle);
  d.hasMinSD = fresh.hasMinSD;
  takeMaterials(d, fresh);
  d.dataEntered = -1;
  con.clear();
  con.locate(17, 18);
  con.print("EVAL data has been read from file " + d.baseName + ".DTM");
  con.locate(18, 18);
  con.print("Touch any key to continue.");
  con.waitKey();
}

namespace {

// The name-choosing loop of storing: returns the base name to store under.
std::string chooseStoreName(Console& con, EvalData& d) {
  for (;;) {
    con.clear();
    con.locate(4, 4);
    con.printLine("The current file name is " + d.baseName);
    con.printLine();
    const bool different = askYesNo(con, "Do you want to use a different filename?");
    con.newLine();
    if (!different) return d.baseName;
    // The name prompt takes row 4: blank it so no rest of the current name shows through.
    con.locate(4, 1);
    con.print(std::string(kCols - 1, ' '));
    const std::string name = enterFileName(con, d);
    const std::string candidate = name + ".DTM";
    if (!fileExists(con, d, candidate)) return name;
    con.clear();
    con.locate(4, 4);
    con.newLine();
    con.printLine("A file named " + candidate + " already exists.  CAUTION:");
    if (askYesNo(con, "This data will overwrite it.  Want to use this filename anyway?")) {
      return name;
    }
  }
}

}  // namespace

bool storeEvalData(Console& con, EvalData& d) {
  if (!d.hasData()) {
    showNotice(con, 4, 4,
               {"You have not entered or transferred statistics for evaluation yet.",
                "You must do this before you can store this data in an EVAL file.",
                "Touch any key to return to the menu."});
    return true;
  }
  con.locate(4, 4);
  if (!askYesNo(con, "Do you wish to store the current EVAL data?")) {
    con.clear();
    return true;
  }
  const std::string name = chooseStoreName(con, d);
  const std::string file = name + ".DTM";
  con.clear();
  showPleaseWait(con);
  const std::string failure = con.files().write(file, evalFileBytes(d));
  if (!failure.empty()) {
    showFileProblem(con, "The EVAL data could not be stored in " + file + ":", failure,
                    "The data are still held here. Store them under another name or path.");
    return false;
  }
  // Storing numbers the materials 1..n in their current order, in memory as in the file.
  d.baseName = name;
  d.entryNo.assign(static_cast<size_t>(d.evalCount) + 1, 0);
  for (int i = 1; i <= d.evalCount; ++i) d.entryNo[i] = static_cast<int16_t>(i);
  showNotice(con, 17, 22,
             {"EVAL data is stored in " + d.baseName + ".DTM", "Touch any key to continue"});
  d.dataSaved = -1;
  return true;
}

}  // namespace ils
