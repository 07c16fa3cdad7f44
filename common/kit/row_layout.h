// Rows of list and table screens whose values may be wider than their columns: a text too wide
// for its template ("%" and its whole text) pushes the rest of its row to the right, and a row
// that then runs past the screen's width continues on the next screen row. Every text is kept
// whole, and a list area counts the screen rows each row takes, so that a page never scrolls
// and no value ever stands on another row's line.
#pragma once

#include <string>
#include <vector>

#include "common/console/console.h"

namespace ils {

// One part of a row: its text, meant to start at column `col`; a `col` of 0 puts it right
// after the text before it.
struct RowPart {
  int col = 0;
  std::string text;
};

// The widest line a row is laid out to: column 80 stays free, since a character written there
// on the bottom row of a scrolling area would scroll the area.
inline constexpr int kRowWidth = kCols - 1;

// The screen lines of a row: the parts in sequence, each at its column, or right after the text
// before it when that already reaches the column. A part that does not fit in the rest of the
// line starts the next line at its column (further left when it needs the room; a part longer
// than a line is cut into lines). A row whose parts fit their
// columns gives one line, the same as writing each part at its column.
std::vector<std::string> layOutRow(const std::vector<RowPart>& parts);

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
