// The .DTA reader on arbitrary bytes for a study of a shape the input chooses. Results that
// read must write back to bytes that read to the same results; they must print; and the
// statistics calculated from them must be storable in a .STA file that reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ilscalc/reports/ils_data.h"
#include "ilscalc/stats/calculate_menu.h"
#include "study/scaled_results.h"
#include "study/study_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ils::Study s;
  if (!ils::fuzz::shapeStudy(data, size, s)) return 0;
  if (!ils::parseData(ils::fuzz::bytesOf(data, size), "FUZZ.DTA", s).ok()) return 0;
  s.dataEntered = true;
  const std::string written = ils::dtaBytes(s);
  if (!ils::parseData(written, "FUZZ.DTA", s).ok()) std::abort();
  ils::fuzz::requireSame(written, ils::dtaBytes(s));
  ils::fuzz::runDialogue([&](ils::Console& con) { (void)ils::printIlsData(con, s); });

  ils::prepareScaledResults(s);
  ils::fuzz::runDialogue([&](ils::Console& con) {
    for (int m = 1; m <= s.matCount; ++m) ils::computeMaterialStats(con, s, m);
  });
  const std::string stats = ils::staBytes(s);
  if (!ils::parseStatistics(stats, "FUZZ.STA", s).ok()) std::abort();
  ils::fuzz::requireSame(stats, ils::staBytes(s));
  return 0;
}
