#include "ilseval/shell/notice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/kit/fold_text.h"

namespace ils {

void showNotice(Console& con, int row, int col, std::initializer_list<std::string_view> lines) {
  con.clear();
  for (std::string_view line : lines) {
    if (!line.empty()) {
      con.locate(row, col);
      con.print(line);
    }
    ++row;
  }
  con.waitKey();
  con.clear();
}

void showFolded(Console& con, int row, int col, std::string_view message,
                std::string_view closing) {
  const std::vector<std::string> lines = foldText(message, kCols - col + 1);
  const int count = static_cast<int>(lines.size());
  row = std::max(1, std::min(row, kRows - count));
  con.clear();
  for (int i = 0; i < count; ++i) {
    con.locate(row + i, col);
    con.print(lines[static_cast<size_t>(i)]);
  }
  con.locate(std::min(row + count, kRows), col);
  con.print(closing);
}

}  // namespace ils
