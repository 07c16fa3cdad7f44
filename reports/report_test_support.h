// Helpers for the tests of the printed texts: a begun printer whose bytes are kept, the shared
// study fixture (makeTitledStudy), and the expected text as CR LF lines.
#pragma once

#include <initializer_list>
#include <string>

#include "common/console/printer.h"
#include "common/platform/test_fakes.h"
#include "study/study.h"
#include "tests/study_fixture.h"

namespace ils::testing {

// A begun printer on a captured printer (common/platform/test_fakes.h).
struct CapturedPrintout {
  CapturedPrintout() { (void)printer.begin(); }  // a captured printer is ready unless told
  CapturedPrinter sink;
  Printer printer{sink};
  const std::string& bytes() const { return sink.bytes; }
};

// Each text followed by CR LF.
inline std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const std::string& l : ls) out += l + "\r\n";
  return out;
}

}  // namespace ils::testing
