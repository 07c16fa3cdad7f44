// Rows of list and table screens whose values may be wider than their columns: a text too wide
// for its template ("%" and its whole text) pushes the rest of its row to the right, and a row
// that then runs past the screen's width continues on the next screen row. Every text is kept
// whole, and a list area counts the screen rows each row takes, so that a page never scrolls
// and no value ever stands on another row's line. The screen's list area that pages such rows
// is ListArea (common/kit/list_area.h); printed texts lay their rows out here too.
#pragma once

#include <string>
#include <vector>

#include "common/platform/columns.h"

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

}  // namespace ils
