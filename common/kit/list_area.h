// The list area of a screen: rows laid out by layOutRow (common/kit/row_layout.h), filled a
// page at a time so that a page never scrolls.
#pragma once

#include <string>
#include <vector>

#include "common/console/console.h"
#include "common/kit/row_layout.h"

namespace ils {

// The list area of a screen, rows `top` to `bottom`, filled a page at a time with rows that may
// take more than one screen row each.
class ListArea {
 public:
  ListArea(Console& con, int top, int bottom) : con_(con), top_(top), rows_(bottom - top + 1) {}

  // True when `lines` more screen rows fit on the current page.
  bool fits(size_t lines) const { return used_ + static_cast<int>(lines) <= rows_; }
  // Writes the lines from column 1 of the next free rows; lines beyond the area are dropped
  // (a row never takes more rows than an area holds on the screens that use it).
  void write(const std::vector<std::string>& lines);
  // The rows used on the current page.
  int used() const { return used_; }
  // Starts a new page at the area's top row; clearing the area is left to the caller.
  void newPage() { used_ = 0; }

 private:
  Console& con_;
  int top_, rows_;
  int used_ = 0;
};

}  // namespace ils
