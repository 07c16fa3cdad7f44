#include "ilseval/shell/file_names.h"

#include "common/kit/fold_text.h"
#include "common/kit/listing.h"
#include "common/kit/printout.h"
#include "common/kit/prompts.h"

namespace ils {

namespace {

constexpr const char* kNamePrompt = "Enter diskfile name (less than 9 characters): ";

}  // namespace

std::string fileNameFromEntry(std::string_view typed) {
  std::string name(typed.substr(0, typed.find('.')));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

std::string enterFileName(Console& con, const EvalData& d) {
  con.locate(4, 4);
  std::string name = fileNameFromEntry(readText(con, kNamePrompt));
  while (name.empty()) {
    con.printLine("Redo from start");
    name = fileNameFromEntry(readText(con, kNamePrompt));
  }
  return d.dataDir + name;
}

bool fileExists(Console& con, EvalData& d, const std::string& file) {
  // The file test's flag of the common kit; a missing file is no failure here.
  int16_t opened = -1;
  const bool exists = fileTest(con, file, opened);
  d.fileOk = true;
  return exists;
}

void listFiles(Console& con, const EvalData& d, const std::string& pattern) {
  std::string shown = d.dataDir;
  if (shown.empty()) {
    shown = "current directory";
  } else if (shown.size() > 1) {
    shown.pop_back();
  }
  showDirectoryListing(con, d.dataDir, shown, pattern);
  con.print("Touch any key to continue.  ");
  con.waitKey();
}

void showFileProblem(Console& con, const std::string& headline, const std::string& reason,
                     const std::string& advice) {
  // Both name a file, whose path may be longer than a row: each is folded from column 4.
  con.clear();
  con.locate(4, 4);
  printFolded(con, headline);
  con.newLine();
  con.moveToColumn(4);
  printFolded(con, reason);
  if (!advice.empty()) {
    con.newLine();
    con.moveToColumn(4);
    con.print(advice);
    con.newLine();
  }
  con.newLine();
  con.moveToColumn(4);
  con.print("Touch any key to continue.");
  con.waitKey();
  con.clear();
}

}  // namespace ils
