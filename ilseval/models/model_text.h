// The screen side of the texts the model screens and the printouts share (reports/eval_text.h).
#pragma once

#include <string_view>
#include <vector>

#include "common/console/console.h"
#include "common/kit/row_layout.h"
#include "reports/eval_text.h"

namespace ils {

class ConsoleOut : public ReportOut {
 public:
  explicit ConsoleOut(Console& con) : con_(con) {}
  void print(std::string_view text) override { con_.print(text); }
  void newLine() override { con_.newLine(); }
  void moveToColumn(int col) override { con_.moveToColumn(col); }
  // Every text whole, the rest of a row pushed right by a too-wide value, a row too long for
  // the screen continued on the next line.
  void printRow(const std::vector<RowPart>& parts) override {
    for (const std::string& line : layOutRow(parts)) con_.printLine(line);
  }

 private:
  Console& con_;
};

}  // namespace ils
