#include "common/console/printer.h"

#include "common/console/screen.h"

namespace ils {

bool Printer::begin() {
  if (open_) (void)end();
  col_ = 1;
  failed_ = false;
  open_ = sink_.open();
  if (!open_) failed_ = true;
  return open_;
}

bool Printer::end() {
  if (open_ && !sink_.close()) failed_ = true;
  open_ = false;
  return !failed_;
}

void Printer::send(std::string_view bytes) {
  if (failed_ || !open_) return;
  if (!sink_.write(bytes)) failed_ = true;
}

void Printer::print(std::string_view text) {
  if (text.empty()) return;
  if (col_ != 1 && col_ + static_cast<int>(text.size()) - 1 > kCols) newLine();
  std::string out;
  out.reserve(text.size() + 4);
  for (char ch : text) {
    if (ch == '\r') {
      out += "\r\n";
      col_ = 1;
      continue;
    }
    if (col_ > kCols) {
      out += "\r\n";
      col_ = 1;
    }
    out += ch;
    if (ch != '\f') ++col_;
  }
  send(out);
}

void Printer::printLine(std::string_view text) {
  print(text);
  newLine();
}

void Printer::newLine() {
  send("\r\n");
  col_ = 1;
}

void Printer::moveToColumn(int col) {
  if (col_ > col) newLine();
  if (col_ < col) {
    send(std::string(col - col_, ' '));
    col_ = col;
  }
}

}  // namespace ils
