// Printed reports on a terminal or in a pipe: the printer's bytes written to a stream with
// line feeds for line ends, and without the lines that hold only a form feed (the end of a
// report or of a sheet), which a terminal cannot show as a new page.
#pragma once

#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "common/console/console.h"
#include "common/platform/printer_sink.h"

namespace ils::cli {

class StreamPrinterSink : public PrinterSink {
 public:
  explicit StreamPrinterSink(std::ostream& out) : out_(out) {}
  Status open() override { return Status::success(); }
  Status write(std::string_view bytes) override;
  // Writes out the last line when it has no line end; fails when the stream failed.
  Status close() override;

 private:
  void endLine();
  std::ostream& out_;
  std::string line_;
};

// The date a report is headed with: today's local date, or the date of SOURCE_DATE_EPOCH
// (seconds since 1970, UTC) when it is set to a number, for output that does not change
// from day to day.
Date reportDate();

}  // namespace ils::cli
