#include "ilseval/shell/notice.h"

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

}  // namespace ils
