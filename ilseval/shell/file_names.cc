#include "ilseval/shell/file_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/kit/prompts.h"

namespace ils {

namespace {

constexpr const char* kNamePrompt = "Enter diskfile name (less than 9 characters): ";

// Rows of names on one screen of the listing (rows 3 to 22).
constexpr int kListRows = 20;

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

void listFiles(Console& con, const EvalData& d, const std::string& pattern) {
  const std::vector<std::string> names = con.files().list(d.dataDir, pattern);
  const std::string where = d.dataDir.empty() ? "the current directory" : d.dataDir;
  const std::string heading = "Files " + pattern + " in " + where;

  size_t width = 16;
  for (const std::string& n : names) width = std::max(width, n.size() + 2);
  const size_t perRow = std::max<size_t>(1, static_cast<size_t>(kCols) / width);
  const size_t perScreen = perRow * kListRows;

  con.clear();
  con.printLine(heading);
  con.printLine();
  if (names.empty()) con.printLine("No files match " + pattern + ".");
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0 && i % perScreen == 0) {
      con.locate(24, 1);
      con.print("More files follow.  Touch any key to continue.");
      con.waitKey();
      con.clear();
      con.printLine(heading);
      con.printLine();
    }
    const size_t col = i % perRow;
    if (col == 0 && i % perScreen != 0) con.newLine();
    con.moveToColumn(static_cast<int>(col * width) + 1);
    con.print(names[i]);
  }
  if (!names.empty()) {
    con.newLine();
    con.newLine();
    printNum(con, static_cast<int>(names.size()));
    con.printLine(names.size() == 1 ? "file" : "files");
  }
  con.newLine();
  con.print("Touch any key to continue.  ");
  con.waitKey();
}

void showFileProblem(Console& con, const std::string& headline, const std::string& reason,
                     const std::string& advice) {
  con.clear();
  con.locate(4, 4);
  con.print(headline);
  con.locate(6, 4);
  con.print(reason);
  con.newLine();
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
