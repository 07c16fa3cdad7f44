// The .STA reader on arbitrary bytes for a study of a shape the input chooses. Statistics that
// read must write back to bytes that read to the same statistics, and every report and screen
// that shows statistics must cope with whatever they hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ilscalc/reports/hk_tables.h"
#include "ilscalc/reports/precision_summary.h"
#include "ilscalc/reports/sample_stats.h"
#include "ilscalc/stats/material_stats_view.h"
#include "study/study_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ils::Study s;
  if (!ils::fuzz::shapeStudy(data, size, s)) return 0;
  if (!ils::parseStatistics(ils::fuzz::bytesOf(data, size), "FUZZ.STA", s).ok()) return 0;
  s.statsAvailable = true;
  const std::string written = ils::staBytes(s);
  if (!ils::parseStatistics(written, "FUZZ.STA", s).ok()) std::abort();
  ils::fuzz::requireSame(written, ils::staBytes(s));
  ils::fuzz::runDialogue([&](ils::Console& con) { (void)ils::printSampleStats(con, s); });
  ils::fuzz::runDialogue([&](ils::Console& con) { (void)ils::printHKTables(con, s); });
  ils::fuzz::runDialogue([&](ils::Console& con) { (void)ils::printPrecisionSummary(con, s); });
  ils::fuzz::runDialogue([&](ils::Console& con) {
    for (int m = 1; m <= s.matCount; ++m) ils::showMaterialStats(con, s, m);
  });
  return 0;
}
