// The .CMT reader on arbitrary bytes for a study of a shape the input chooses. Comments that
// read must write back to bytes that read to the same comments, and must print.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ilscalc/reports/comments_print.h"
#include "study/study_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ils::Study s;
  if (!ils::fuzz::shapeStudy(data, size, s)) return 0;
  if (!ils::parseComments(ils::fuzz::bytesOf(data, size), "FUZZ.CMT", s).ok()) return 0;
  const std::string written = ils::cmtBytes(s);
  if (!ils::parseComments(written, "FUZZ.CMT", s).ok()) std::abort();
  ils::fuzz::requireSame(written, ils::cmtBytes(s));
  ils::fuzz::runDialogue([&](ils::Console& con) { (void)ils::printComments(con, s); });
  return 0;
}
