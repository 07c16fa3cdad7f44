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
  void newPage() {
    used_ = 0;
    listed_ = 0;
    ++pages_;
  }
  // One row of a list shown a page at a time: when the page already holds `pageRows` list rows
  // or `lines` do not fit on it, waits for a key, clears the console (its scrolling region,
  // which the screens set to the area) and starts the next page
  // first. Then writes the lines.
  void writePaged(const std::vector<std::string>& lines, int pageRows);
  // Pages started by newPage or writePaged since the area was made.
  int pagesTurned() const { return pages_; }

 private:
  Console& con_;
  int top_, rows_;
  int used_ = 0;
  int listed_ = 0;  // list rows on the current page (writePaged)
  int pages_ = 0;
};

}  // namespace ils
