// Where printed bytes go. A printout opens the sink at its first output; a sink that cannot be
// opened or written is a printer that is not ready.
#pragma once

#include <string>
#include <string_view>

#include "common/platform/result.h"

namespace ils {

class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  // Prepares for a printout; fails when the printer is not ready.
  virtual Status open() = 0;
  // Sends bytes; fails when the printer failed.
  virtual Status write(std::string_view bytes) = 0;
  // Ends the printout (flushes and closes); fails when the printout failed at its end (the
  // device refused the last bytes, or a print command ended with a failure). Closing a sink
  // that is not open succeeds.
  virtual Status close() = 0;
  // The directory of the study files; the default printout file lives there.
  virtual void setDataDir(const std::string& dir) { (void)dir; }
  // Sends later printouts to serial port 1 or 2 (and keeps that setting for later runs).
  virtual void redirectToSerial(int port) { (void)port; }
  // The lines of a sheet set in the printer settings (a printer that makes pages itself, such
  // as the PDF printer, breaks its pages there).
  virtual void setPageLength(int lines) { (void)lines; }
};

}  // namespace ils
