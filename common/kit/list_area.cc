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

}  // namespace ils
