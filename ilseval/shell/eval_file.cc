#include "ilseval/shell/eval_file.h"

#include <utility>

#include "common/kit/prompts.h"
#include "eval/materials.h"
#include "ilseval/shell/file_names.h"
#include "ilseval/shell/notice.h"

namespace ils {

Status recallEvalData(Console& con, EvalData& d) {
  d.baseName = enterFileName(con, d);
  const std::string file = d.baseName + ".DTM";
  showPleaseWait(con);
  d.fileOk = true;
  std::optional<std::string> bytes = con.files().read(file);
  if (!bytes) {
    con.clear();
    con.printLine();
    con.printLine("An EVAL data file " + d.baseName + " does not exist.");
    con.printLine();
    if (askYesNo(con, "Do you wish to see a list of EVAL files")) listFiles(con, d, "*.DTM");
    con.clear();
    return Status::failure(file + ": no such file");
  }
  Result<EvalData> read = parseEvalFile(*bytes, file);
  if (!read) {
    showFileProblem(con, "The EVAL data file " + file + " cannot be read:", read.message(),
                     "Nothing was taken from it. Check the file or choose another one.");
    return read.status();
  }
  EvalData& fresh = read.value();
  d.evalTitle = std::move(fresh.evalTitle);
  d.hasMinSD = fresh.hasMinSD;
  takeMaterials(d, fresh);
  d.dataEntered = true;
  // A long directory and name are folded within the columns from 18, so the message keeps
  // its rows and the request below it overwrites none of it.
  showFolded(con, 17, 18, "EVAL data has been read from file " + d.baseName + ".DTM",
             "Touch any key to continue.");
  con.waitKey();
  return Status::success();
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

Status storeEvalData(Console& con, EvalData& d) {
  if (!d.hasData()) {
    showNotice(con, 4, 4,
               {"You have not entered or transferred statistics for evaluation yet.",
                "You must do this before you can store this data in an EVAL file.",
                "Touch any key to return to the menu."});
    return Status::success();
  }
  con.locate(4, 4);
  if (!askYesNo(con, "Do you wish to store the current EVAL data?")) {
    con.clear();
    return Status::success();
  }
  const std::string name = chooseStoreName(con, d);
  const std::string file = name + ".DTM";
  con.clear();
  showPleaseWait(con);
  const Status written = con.files().write(file, evalFileBytes(d));
  if (!written.ok()) {
    showFileProblem(con, "The EVAL data could not be stored in " + file + ":", written.message(),
                    "The data are still held here. Store them under another name or path.");
    return Status::failure(file + ": " + written.message());
  }
  // Storing numbers the materials 1..n in their current order, in memory as in the file.
  d.baseName = name;
  d.entryNo.assign(static_cast<size_t>(d.evalCount) + 1, 0);
  for (int i = 1; i <= d.evalCount; ++i) d.entryNo[i] = static_cast<int16_t>(i);
  showFolded(con, 17, 22, "EVAL data is stored in " + d.baseName + ".DTM",
             "Touch any key to continue");
  con.waitKey();
  con.clear();
  d.dataSaved = true;
  return Status::success();
}

}  // namespace ils
