#include "common/console/printer.h"

#include <utility>

#include "common/platform/columns.h"

namespace ils {

Status Printer::begin() {
  if (open_) (void)end();  // a printout left open is over; a new one starts afresh
  col_ = 1;
  status_ = sink_.open();
  open_ = status_.ok();
  return status_;
}

Status Printer::end() {
  if (open_) {
    Status closed = sink_.close();
    if (status_.ok()) status_ = std::move(closed);
  }
  open_ = false;
  return status_;
}

void Printer::send(std::string_view bytes) {
  if (!status_.ok() || !open_) return;
  status_ = sink_.write(bytes);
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
