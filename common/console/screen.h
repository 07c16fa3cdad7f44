// The virtual 80x25 text screen: the one truth of what is shown. Cells hold code page 437
// bytes; rows and columns count from 1. All console output goes through these operations.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/platform/columns.h"

namespace ils {

class Screen {
 public:
  Screen();

  // Reading what is shown.
  uint8_t at(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  std::string row(int r) const;                   // the 80 characters of row r
  std::string text(int row, int col, int len) const;
  std::string rowTrimmed(int r) const;            // row r without trailing blanks
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  bool cursorVisible() const { return visible_; }
  int regionTop() const { return top_; }
  int regionBottom() const { return bottom_; }
  const std::array<uint8_t, kRows * kCols>& cells() const { return cells_; }
  // Counts every change, so a renderer can tell whether anything moved.
  uint64_t version() const { return version_; }

  // Writes text at the cursor. A text that does not fit in the rest of the line (cursor not at
  // column 1) starts at column 1 of the next line; longer texts wrap at column 80.
  void print(std::string_view text);
  // A line end: column 1 of the next row; on the region's bottom row the region scrolls up.
  void newLine();
  // Row and/or column; 0 keeps the current value.
  void locate(int row, int col);
  void showCursor(bool visible);
  // Advances to the column, filling with blanks; a new line first if already past it.
  void moveToColumn(int col);
  // Blanks the scrolling region and puts the cursor at its top-left.
  void clear();
  void setRegion(int top, int bottom);
  void resetRegion() { setRegion(1, kRows); }

 private:
  void putChar(uint8_t c);
  void scrollRegion();
  void touch() { ++version_; }

  std::array<uint8_t, kRows * kCols> cells_;
  int row_ = 1, col_ = 1;
  bool visible_ = true;
  bool wrapped_ = false;  // the last character filled column 80 and moved the cursor on
  int top_ = 1, bottom_ = kRows;
  uint64_t version_ = 0;
};

}  // namespace ils
