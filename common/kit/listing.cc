#include "common/kit/listing.h"

#include <algorithm>

namespace ils {

namespace {

constexpr int kPerRow = 5;
constexpr int kColumnWidth = 16;

// Before a line would scroll the top of this page away, waits for a key.
void pageBreak(Console& con, int& linesOnPage) {
  if (++linesOnPage < kRows - 1) return;
  con.print("Press any key to continue . . .");
  con.waitKey();
  con.newLine();
  linesOnPage = 0;
}

}  // namespace

void showDirectoryListing(Console& con, const std::string& dir, const std::string& shownDir,
                          const std::string& pattern) {
  const std::vector<std::string> names = con.files().list(dir, pattern);
  con.newLine();
  con.printLine(" Directory of " + shownDir);
  con.printLine();
  int linesOnPage = std::max(0, con.row() - 1);
  // A name wider than a column takes as many columns as it needs, so it is shown whole.
  int slot = 0;  // columns used on the current row
  bool rowOpen = false;
  for (const std::string& name : names) {
    const int slots = std::min(kPerRow, static_cast<int>(name.size()) / kColumnWidth + 1);
    if (rowOpen && slot + slots > kPerRow) {
      con.newLine();
      rowOpen = false;
    }
    if (!rowOpen) {
      pageBreak(con, linesOnPage);
      slot = 0;
      rowOpen = true;
    }
    con.moveToColumn(1 + slot * kColumnWidth);
    con.print(name);
    slot += slots;
  }
  if (rowOpen) con.newLine();
  pageBreak(con, linesOnPage);
  if (names.empty()) {
    con.printLine("File not found (" + pattern + ")");
  } else {
    con.printLine("     " + std::to_string(names.size()) + " File(s)");
  }
}

}  // namespace ils
