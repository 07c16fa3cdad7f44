// Helpers for the tests of the printed texts: a printer whose bytes are kept, the shared study
// fixture (makeTitledStudy), and the expected text as CR LF lines.
#pragma once

#include <initializer_list>
#include <string>

#include "common/console/printer.h"
#include "common/platform/printer_sink.h"
#include "study/study.h"
#include "tests/study_fixture.h"

namespace ils::testing {

class StringSink : public PrinterSink {
 public:
  bool open() override { return true; }
  bool write(std::string_view bytes) override {
    bytes_ += bytes;
    return true;
  }
  bool close() override { return true; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A begun printer on a StringSink.
struct CapturedPrintout {
  CapturedPrintout() { printer.begin(); }
  StringSink sink;
  Printer printer{sink};
  const std::string& bytes() const { return sink.bytes(); }
};

// Each text followed by CR LF.
inline std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const std::string& l : ls) out += l + "\r\n";
  return out;
}

}  // namespace ils::testing
