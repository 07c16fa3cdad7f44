#include "tests/vt_screen.h"

#include <algorithm>
#include <cstdlib>

#include "common/platform/cp437.h"

namespace ils {

VtScreen::VtScreen(int rows, int cols)
    : rows_(rows),
      cols_(cols),
      main_(rows, std::vector<char32_t>(cols, U' ')),
      altGrid_(main_),
      bottom_(rows - 1) {}

std::string VtScreen::row(int r) const { return text(r, 1, cols_); }

std::string VtScreen::rowTrimmed(int r) const {
  std::string s = row(r);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string VtScreen::text(int r, int c, int len) const {
  const Grid& g = alt_ ? altGrid_ : main_;
  std::string out;
  for (int i = c - 1; i < c - 1 + len && i < cols_; ++i) appendUtf8(out, g[r - 1][i]);
  return out;
}

void VtScreen::feed(std::string_view bytes) {
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (state_ == State::Esc) {
      seq_ += ch;
      if (b == '[') {
        state_ = State::Csi;
        params_.clear();
      } else {
        state_ = State::Text;
        escape(ch);
      }
      continue;
    }
    if (state_ == State::Csi) {
      seq_ += ch;
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::Text;
        csi(ch);
      } else {
        params_ += ch;
      }
      continue;
    }
    if (utf8More_ > 0) {
      if ((b & 0xC0) == 0x80) {
        utf8_ = (utf8_ << 6) | (b & 0x3F);
        if (--utf8More_ == 0) put(utf8_);
        continue;
      }
      utf8More_ = 0;
      put(0xFFFD);
    }
    if (b == 0x1B) {
      state_ = State::Esc;
      seq_ = "\x1b";
    } else if (b == '\r') {
      col_ = 0;
      pendingWrap_ = false;
    } else if (b == '\n') {
      lineFeed();
    } else if (b == '\b') {
      if (col_ > 0) --col_;
      pendingWrap_ = false;
    } else if (b == '\a') {
      ++bells_;
    } else if (b < 0x20 || b == 0x7F) {
      unknown_.push_back("control " + std::to_string(b));
    } else if (b < 0x80) {
      put(b);
    } else if (b >= 0xC0 && b < 0xE0) {
      utf8_ = b & 0x1F;
      utf8More_ = 1;
    } else if (b >= 0xE0 && b < 0xF0) {
      utf8_ = b & 0x0F;
      utf8More_ = 2;
    } else if (b >= 0xF0 && b < 0xF8) {
      utf8_ = b & 0x07;
      utf8More_ = 3;
    } else {
      put(0xFFFD);
    }
  }
}

void VtScreen::put(char32_t c) {
  Grid& g = alt_ ? altGrid_ : main_;
  if (pendingWrap_ && autoWrap_) {
    col_ = 0;
    lineFeed();
  }
  pendingWrap_ = false;
  g[row_][col_] = c;
  if (col_ == cols_ - 1) {
    pendingWrap_ = true;  // as xterm: the wrap happens only when the next character comes
  } else {
    ++col_;
  }
}

void VtScreen::lineFeed() {
  pendingWrap_ = false;
  if (row_ == bottom_) {
    scrollUp();
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void VtScreen::scrollUp() {
  Grid& g = alt_ ? altGrid_ : main_;
  for (int r = top_; r < bottom_; ++r) g[r] = g[r + 1];
  g[bottom_].assign(cols_, U' ');
}

void VtScreen::clearCells(int r, int from, int to) {
  Grid& g = alt_ ? altGrid_ : main_;
  for (int c = std::max(from, 0); c <= std::min(to, cols_ - 1); ++c) g[r][c] = U' ';
}

void VtScreen::moveTo(int r, int c) {
  row_ = std::clamp(r, 0, rows_ - 1);
  col_ = std::clamp(c, 0, cols_ - 1);
  pendingWrap_ = false;
}

int VtScreen::param(size_t i, int dflt) const {
  size_t start = 0;
  for (size_t k = 0; k < i; ++k) {
    start = params_.find(';', start);
    if (start == std::string::npos) return dflt;
    ++start;
  }
  size_t end = params_.find(';', start);
  std::string p = params_.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (p.empty()) return dflt;
  int v = std::atoi(p.c_str());
  return v == 0 ? dflt : v;
}

void VtScreen::escape(char c) {
  switch (c) {
    case '7': savedRow_ = row_; savedCol_ = col_; return;
    case '8': moveTo(savedRow_, savedCol_); return;
    case '=': case '>': return;  // keypad modes
    default: unknown_.push_back(seq_); return;
  }
}

void VtScreen::csi(char final) {
  bool priv = !params_.empty() && params_[0] == '?';
  if (priv) {
    std::string rest = params_.substr(1);
    bool set = final == 'h';
    if (final != 'h' && final != 'l') {
      unknown_.push_back(seq_);
      return;
    }
    if (rest == "25") {
      cursorVisible_ = set;
    } else if (rest == "7") {
      autoWrap_ = set;
    } else if (rest == "1049") {
      if (set && !alt_) {
        savedRow_ = row_;
        savedCol_ = col_;
        alt_ = true;
        altGrid_.assign(rows_, std::vector<char32_t>(cols_, U' '));
      } else if (!set && alt_) {
        alt_ = false;
        moveTo(savedRow_, savedCol_);
      }
    } else {
      unknown_.push_back(seq_);
    }
    return;
  }
  switch (final) {
    case 'H': case 'f': moveTo(param(0, 1) - 1, param(1, 1) - 1); return;
    case 'A': moveTo(row_ - param(0, 1), col_); return;
    case 'B': moveTo(row_ + param(0, 1), col_); return;
    case 'C': moveTo(row_, col_ + param(0, 1)); return;
    case 'D': moveTo(row_, col_ - param(0, 1)); return;
    case 'G': moveTo(row_, param(0, 1) - 1); return;
    case 'd': moveTo(param(0, 1) - 1, col_); return;
    case 'm': return;  // attributes are not modelled
    case 'r':
      top_ = param(0, 1) - 1;
      bottom_ = param(1, rows_) - 1;
      moveTo(0, 0);
      return;
    case 'J': {
      int mode = params_.empty() ? 0 : std::atoi(params_.c_str());
      if (mode == 2 || mode == 3) {
        for (int r = 0; r < rows_; ++r) clearCells(r, 0, cols_ - 1);
      } else if (mode == 0) {
        clearCells(row_, col_, cols_ - 1);
        for (int r = row_ + 1; r < rows_; ++r) clearCells(r, 0, cols_ - 1);
      } else {
        for (int r = 0; r < row_; ++r) clearCells(r, 0, cols_ - 1);
        clearCells(row_, 0, col_);
      }
      return;
    }
    case 'K': {
      int mode = params_.empty() ? 0 : std::atoi(params_.c_str());
      if (mode == 0) clearCells(row_, col_, cols_ - 1);
      if (mode == 1) clearCells(row_, 0, col_);
      if (mode == 2) clearCells(row_, 0, cols_ - 1);
      return;
    }
    default: unknown_.push_back(seq_); return;
  }
}

}  // namespace ils
