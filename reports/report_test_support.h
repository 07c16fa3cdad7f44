// Helpers for the tests of the printed texts: a printer whose bytes are kept, a study with its
// tables set up, and the expected text as CR LF lines.
#pragma once

#include <initializer_list>
#include <string>

#include "common/console/printer.h"
#include "common/platform/printer_sink.h"
#include "study/study.h"

namespace ils::testing {

class StringSink : public PrinterSink {
 public:
  Status open() override { return Status::success(); }
  Status write(std::string_view bytes) override {
    bytes_ += bytes;
    return Status::success();
  }
  Status close() override { return Status::success(); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A begun printer on a StringSink.
struct CapturedPrintout {
  CapturedPrintout() { (void)printer.begin(); }  // a StringSink is always ready
  StringSink sink;
  Printer printer{sink};
  const std::string& bytes() const { return sink.bytes(); }
};

// A study titled "STUDY" with its tables created.
inline Study makeStudy(int mats, int labs, int reps, int dupMode = 0) {
  Study s;
  s.matCount = static_cast<int16_t>(mats);
  s.labCount = static_cast<int16_t>(labs);
  s.repCount = static_cast<int16_t>(reps);
  s.dupMode = static_cast<DupMode>(dupMode);
  s.studyTitle = "STUDY";
  s.setUp();
  return s;
}

// Each text followed by CR LF.
inline std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const std::string& l : ls) out += l + "\r\n";
  return out;
}

}  // namespace ils::testing
