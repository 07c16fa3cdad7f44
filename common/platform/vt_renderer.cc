#include "common/platform/vt_renderer.h"

#include <algorithm>

#include "common/platform/cp437.h"

namespace ils {

namespace {

const char kReset[] = "\x1b[0m\x1b[H\x1b[2J";  // plain attributes, cursor home, screen blank
const char kShow[] = "\x1b[?25h";
const char kHide[] = "\x1b[?25l";

std::string cup(int row, int col) {
  if (col == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string relative(int n, char dir) {
  return n == 1 ? std::string("\x1b[") + dir : "\x1b[" + std::to_string(n) + dir;
}

// Splits `text` into lines of at most `width` characters at blanks.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end + 1;
    while (static_cast<int>(word.size()) > width) {  // a word wider than the terminal
      if (!line.empty()) lines.push_back(line);
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (line.empty()) {
      line = word;
    } else if (static_cast<int>(line.size() + 1 + word.size()) <= width) {
      line += " " + word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void VtRenderer::resize(int rows, int cols) {
  termRows_ = rows;
  termCols_ = cols;
  valid_ = false;
  noticeShown_ = false;
}

std::string VtRenderer::cell(uint8_t c) const {
  if (c == 0) return " ";
  if (!utf8_) return std::string(1, cp437ToAscii(c));
  std::string s;
  appendUtf8(s, cp437ToUnicode(c));
  return s;
}

void VtRenderer::moveCursor(std::string& out, const Frame& f, int row, int col) {
  if (row == row_ && col == col_) return;
  std::string best = cup(row, col);
  if (row == row_ && col_ > 0) {
    if (col > col_) {
      std::string fwd = relative(col - col_, 'C');
      if (fwd.size() < best.size()) best = fwd;
      // Writing the cells in between again moves the cursor as well, often more cheaply.
      std::string gap;
      for (int c = col_; c < col && gap.size() < best.size(); ++c) {
        gap += cell(last_[(row - 1) * f.cols + (c - 1)]);
      }
      if (gap.size() < best.size()) best = gap;
    } else {
      std::string back = col == 1 ? "\r" : relative(col_ - col, 'D');
      if (back.size() < best.size()) best = back;
    }
  }
  out += best;
  row_ = row;
  col_ = col;
}

void VtRenderer::notice(std::string& out, const Frame& f) {
  out += kReset;
  out += kHide;
  shown_ = 0;
  std::vector<std::string> lines = wrap("Please enlarge the terminal to at least " +
                                            std::to_string(f.cols) + " columns by " +
                                            std::to_string(f.rows) + " rows.",
                                        termCols_);
  std::vector<std::string> now = wrap("It now has " + std::to_string(termCols_) + " columns and " +
                                          std::to_string(termRows_) + " rows.",
                                      termCols_);
  lines.push_back("");
  lines.insert(lines.end(), now.begin(), now.end());
  for (int i = 0; i < static_cast<int>(lines.size()) && i < termRows_; ++i) {
    out += cup(i + 1, 1) + lines[i];
  }
  noticeShown_ = true;
  valid_ = false;
  row_ = col_ = 0;
}

std::string VtRenderer::render(const Frame& f) {
  std::string out;
  tooSmall_ = termRows_ > 0 && termCols_ > 0 && (termRows_ < f.rows || termCols_ < f.cols);
  if (tooSmall_) {
    if (!noticeShown_) notice(out, f);
    return out;
  }
  size_t n = static_cast<size_t>(f.rows) * f.cols;
  if (!valid_ || last_.size() != n) {
    out += kReset;
    last_.assign(n, ' ');
    row_ = col_ = 1;
    shown_ = -1;
    valid_ = true;
    noticeShown_ = false;
  }
  bool visible = f.cursorVisible;
  // Hide the cursor before drawing rather than after, so it is never seen wandering.
  if (!visible && shown_ != 0) {
    out += kHide;
    shown_ = 0;
  }
  for (int r = 1; r <= f.rows; ++r) {
    for (int c = 1; c <= f.cols; ++c) {
      size_t i = static_cast<size_t>(r - 1) * f.cols + (c - 1);
      uint8_t v = f.cells[i] == 0 ? ' ' : f.cells[i];
      if (v == last_[i]) continue;
      moveCursor(out, f, r, c);
      out += cell(v);
      last_[i] = v;
      if (c == f.cols) {
        row_ = col_ = 0;  // a terminal may now wait to wrap; the next move is absolute
      } else {
        ++col_;
      }
    }
  }
  if (visible) {
    moveCursor(out, f, std::clamp(f.cursorRow, 1, f.rows), std::clamp(f.cursorCol, 1, f.cols));
    if (shown_ != 1) {
      out += kShow;
      shown_ = 1;
    }
  }
  return out;
}

}  // namespace ils
