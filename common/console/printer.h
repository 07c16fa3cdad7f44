// The printer as the reports use it: 80-column lines with the same fit rule as the screen,
// line ends sent as CR LF, a column that moveToColumn fills with blanks.
#pragma once

#include <string>
#include <string_view>

#include "common/platform/printer_sink.h"

namespace ils {

class Printer {
 public:
  explicit Printer(PrinterSink& sink) : sink_(sink) {}

  // Starts a printout at column 1; fails when the printer is not ready.
  Status begin();
  // Ends the printout and releases the device. Fails (and failed() from then on) when the
  // printout failed: at its start, in a write, or at the close (such as a print command that
  // exited with an error); the failure is the first of these, with the device's message.
  Status end();
  // True when the open, a write, or the close failed since begin(); later output of the
  // printout is dropped.
  bool failed() const { return !status_.ok(); }

  // Writes text; a text that does not fit in the rest of the line starts a new line, and a
  // line longer than 80 columns continues on the next. A CR in the text is a line end.
  void print(std::string_view text);
  void printLine(std::string_view text = {});
  void newLine();
  void moveToColumn(int col);
  int column() const { return col_; }

  PrinterSink& sink() { return sink_; }

 private:
  void send(std::string_view bytes);

  PrinterSink& sink_;
  int col_ = 1;
  bool open_ = false;
  Status status_ = Status::success();  // the printout's first failure
};

}  // namespace ils
