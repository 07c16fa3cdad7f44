#include "common/console/screen.h"

#include <algorithm>

namespace ils {

Screen::Screen() { cells_.fill(' '); }

std::string Screen::row(int r) const {
  return std::string(reinterpret_cast<const char*>(&cells_[(r - 1) * kCols]), kCols);
}

std::string Screen::text(int r, int col, int len) const {
  std::string s = row(r).substr(col - 1);
  return s.substr(0, std::min<size_t>(s.size(), len));
}

std::string Screen::rowTrimmed(int r) const {
  std::string s = row(r);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

void Screen::print(std::string_view text) {
  if (text.empty()) return;
  if (col_ != 1 && col_ + static_cast<int>(text.size()) - 1 > kCols) {
    wrapped_ = false;
    newLine();
  }
  for (char ch : text) {
    if (ch == '\r') {
      newLine();
    } else {
      putChar(static_cast<uint8_t>(ch));
    }
  }
  touch();
}

void Screen::putChar(uint8_t c) {
  wrapped_ = false;
  cells_[(row_ - 1) * kCols + (col_ - 1)] = c;
  if (++col_ > kCols) {
    newLine();
    wrapped_ = true;
  }
}

void Screen::newLine() {
  // A line end right after a character filled column 80 belongs to that same line.
  if (wrapped_) {
    wrapped_ = false;
    return;
  }
  col_ = 1;
  if (row_ == bottom_) {
    scrollRegion();
  } else if (row_ < kRows) {
    ++row_;
  }
  touch();
}

void Screen::scrollRegion() {
  for (int r = top_; r < bottom_; ++r) {
    std::copy_n(&cells_[r * kCols], kCols, &cells_[(r - 1) * kCols]);
  }
  std::fill_n(&cells_[(bottom_ - 1) * kCols], kCols, ' ');
}

void Screen::locate(int r, int c) {
  wrapped_ = false;
  if (r > 0) row_ = std::clamp(r, 1, kRows);
  if (c > 0) col_ = std::clamp(c, 1, kCols);
  touch();
}

void Screen::showCursor(bool visible) {
  visible_ = visible;
  touch();
}

void Screen::moveToColumn(int c) {
  c = std::clamp(c, 1, kCols);
  if (col_ > c) {
    wrapped_ = false;
    newLine();
  }
  while (col_ < c) putChar(' ');
  wrapped_ = false;
  touch();
}

void Screen::clear() {
  wrapped_ = false;
  std::fill(cells_.begin() + (top_ - 1) * kCols, cells_.begin() + bottom_ * kCols, ' ');
  row_ = top_;
  col_ = 1;
  touch();
}

void Screen::setRegion(int top, int bottom) {
  top_ = std::clamp(top, 1, kRows);
  bottom_ = std::clamp(bottom, top_, kRows);
  touch();
}

}  // namespace ils
