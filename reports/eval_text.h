// What ILSEVAL's screens and printouts share: numbers that may be undefined, and one way to
// write lines to either the screen or the printer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/console/printer.h"
#include "common/kit/row_layout.h"

namespace ils {

// The value in the numeric template, or "undefined" right-aligned in the template's width when
// the data leave the value undefined (or it is infinite).
std::string numOrUndefined(std::string_view tmpl, double v);

// The template the models use most.
inline constexpr std::string_view kValueTemplate = "####.########";

// Lines written to the screen or to the printer with the same rules.
class ReportOut {
 public:
  virtual ~ReportOut() = default;
  virtual void print(std::string_view text) = 0;
  virtual void newLine() = 0;
  virtual void moveToColumn(int col) = 0;
  void printLine(std::string_view text = {}) {
    print(text);
    newLine();
  }
  // The parts of one table row, each at its column, then a line end. On paper a part whose
  // column is already passed goes to that column of the next line; the screen lays the row
  // out by layOutRow instead.
  virtual void printRow(const std::vector<RowPart>& parts) {
    printParts(parts);
    newLine();
  }
  // The parts at their columns as on paper, without a line end.
  void printParts(const std::vector<RowPart>& parts) {
    for (const RowPart& p : parts) {
      if (p.col > 0) moveToColumn(p.col);
      print(p.text);
    }
  }
};

class PrinterOut : public ReportOut {
 public:
  explicit PrinterOut(Printer& p) : p_(p) {}
  void print(std::string_view text) override { p_.print(text); }
  void newLine() override { p_.newLine(); }
  void moveToColumn(int col) override { p_.moveToColumn(col); }

 private:
  Printer& p_;
};

}  // namespace ils
