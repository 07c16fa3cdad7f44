// A small model of a VT/xterm screen for tests: it interprets the bytes a program sends to
// its terminal (UTF-8 text, cursor moves, clearing, the scrolling region, cursor visibility,
// the alternate screen) so a test can read rows and columns the way a user would see them.
// Anything it does not know is kept in unknown(), so a test can insist there is none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ils {

class VtScreen {
 public:
  explicit VtScreen(int rows = 25, int cols = 80);

  void feed(std::string_view bytes);

  // The text of row r (from 1) as UTF-8, every column of it.
  std::string row(int r) const;
  std::string rowTrimmed(int r) const;  // without trailing blanks
  // `len` cells of row r from column c, as UTF-8.
  std::string text(int r, int c, int len) const;
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int cursorRow() const { return row_ + 1; }
  int cursorCol() const { return col_ + 1; }
  bool cursorVisible() const { return cursorVisible_; }
  bool altScreen() const { return alt_; }
  int bells() const { return bells_; }
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  using Grid = std::vector<std::vector<char32_t>>;

  void put(char32_t c);
  void lineFeed();
  void scrollUp();
  void csi(char final);
  void escape(char c);
  void clearCells(int row, int from, int to);
  void moveTo(int row, int col);
  int param(size_t i, int dflt) const;

  int rows_, cols_;
  Grid main_, altGrid_;
  bool alt_ = false;
  int row_ = 0, col_ = 0;  // from 0
  bool pendingWrap_ = false;
  bool autoWrap_ = true;
  bool cursorVisible_ = true;
  int top_ = 0, bottom_;  // scrolling region, from 0
  int savedRow_ = 0, savedCol_ = 0;
  int bells_ = 0;
  std::vector<std::string> unknown_;

  enum class State { Text, Esc, Csi } state_ = State::Text;
  std::string seq_;  // the sequence being read, for unknown()
  std::string params_;
  char32_t utf8_ = 0;
  int utf8More_ = 0;
};

}  // namespace ils
