// The .ADM reader on arbitrary bytes: the header with its counts, then the identities. A file
// that reads must write back to bytes that read to the same file, and its names must print.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/kit/records.h"
#include "fuzz/fuzz_support.h"
#include "ilscalc/reports/lab_list.h"
#include "study/study_files.h"

namespace {

bool readAdm(std::string_view bytes, ils::Study& s) {
  ils::RecordReader r(bytes, s.admFile);
  if (!ils::parseAdmHeader(r, s).ok()) return false;
  if (s.repCount < 2) return false;  // the start-up ends the program on these
  // The header's guard bounds the tables (studySizeProblem); larger studies than this only
  // run the same paths more slowly, so they are left out to keep the fuzzer fast.
  if (static_cast<long long>(s.matCount) * s.labCount * s.repCount > 20000) return false;
  s.setUp();
  return ils::parseAdmRest(bytes, s.admFile, s).ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ils::Study s;
  s.admFile = "FUZZ.ADM";
  if (!readAdm(ils::fuzz::bytesOf(data, size), s)) return 0;
  const std::string written = ils::admBytes(s);
  ils::Study again;
  again.admFile = "FUZZ.ADM";
  if (!readAdm(written, again)) std::abort();
  ils::fuzz::requireSame(written, ils::admBytes(again));
  ils::fuzz::runDialogue([&](ils::Console& con) { (void)ils::printLabList(con, s); });
  ils::fuzz::runDialogue([&](ils::Console& con) {
    con.pollKey();  // Enter first this time: the numbered list
    con.pollKey();
    (void)ils::printLabList(con, s);
  });
  return 0;
}
