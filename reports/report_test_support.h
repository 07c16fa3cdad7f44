// Helpers for the tests of the printed texts: a begun printer whose bytes are kept, a study with
// its tables set up, and the expected text as CR LF lines.
#pragma once

#include <initializer_list>
#include <string>

#include "common/console/printer.h"
#include "common/platform/test_fakes.h"
#include "study/study.h"

namespace ils::testing {

// A begun printer on a captured printer (common/platform/test_fakes.h).
struct CapturedPrintout {
  CapturedPrintout() { (void)printer.begin(); }  // a captured printer is ready unless told
  CapturedPrinter sink;
  Printer printer{sink};
  const std::string& bytes() const { return sink.bytes; }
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
