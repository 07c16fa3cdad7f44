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
  for (size_t i = 0; i < names.size(); i += kPerRow) {
    pageBreak(con, linesOnPage);
    for (size_t j = i; j < std::min(names.size(), i + kPerRow); ++j) {
      con.moveToColumn(1 + static_cast<int>(j - i) * kColumnWidth);
      con.print(names[j].substr(0, kColumnWidth - 1));
    }
    con.newLine();
  }
  pageBreak(con, linesOnPage);
  if (names.empty()) {
    con.printLine("File not found (" + pattern + ")");
  } else {
    con.printLine("     " + std::to_string(names.size()) + " File(s)");
  }
}

}  // namespace ils
