// Brings a VT/xterm terminal up to date with a grid of code page 437 cells and a cursor,
// sending only the cells that changed since the last frame. Characters go out as UTF-8 in a
// UTF-8 locale and as plain ASCII stand-ins otherwise. A terminal too small for the grid
// shows a notice instead until it is enlarged.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ils {

struct Frame {
  std::span<const uint8_t> cells;  // rows * cols cells, row by row
  int rows = 0, cols = 0;
  int cursorRow = 1, cursorCol = 1;  // from 1
  bool cursorVisible = true;
};

class VtRenderer {
 public:
  explicit VtRenderer(bool utf8) : utf8_(utf8) {}

  // The terminal's size (0 for unknown, taken as large enough); the next frame redraws all.
  void resize(int rows, int cols);
  // Forgets what the terminal shows, so the next frame redraws all.
  void invalidate() { valid_ = false; }

  // The bytes that turn what the terminal shows into `f`; empty when nothing changed.
  std::string render(const Frame& f);

  // Whether the last frame found the terminal too small and showed the notice instead.
  bool tooSmall() const { return tooSmall_; }

 private:
  std::string cell(uint8_t c) const;
  void moveCursor(std::string& out, const Frame& f, int row, int col);
  void notice(std::string& out, const Frame& f);

  bool utf8_;
  int termRows_ = 0, termCols_ = 0;
  bool valid_ = false;        // last_ is what the terminal shows
  bool tooSmall_ = false;
  bool noticeShown_ = false;  // the terminal shows the notice
  std::vector<uint8_t> last_;
  int row_ = 0, col_ = 0;  // the terminal's cursor, from 1; 0 when not known
  int shown_ = -1;         // the terminal's cursor visibility: 1, 0, or -1 when not known
};

}  // namespace ils
