#include "common/kit/list_area.h"

namespace ils {

void ListArea::write(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (used_ >= rows_) break;
    con_.locate(top_ + used_, 1);
    con_.print(line);
    ++used_;
  }
}

void ListArea::writePaged(const std::vector<std::string>& lines, int pageRows) {
  if (listed_ == pageRows || !fits(lines.size())) {
    con_.waitKey();
    con_.clear();
    newPage();
  }
  write(lines);
  ++listed_;
}

}  // namespace ils
