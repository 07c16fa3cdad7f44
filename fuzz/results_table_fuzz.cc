// The long table of results that `ils stats` reads without study files, on arbitrary bytes: a
// table that reads must give a study whose counts and tables agree, whose results are numbers
// or the missing marker with each cell complete or missing, and whose statistics and their CSV
// and JSON can be made; a table that does not read must say where, naming the file.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ils/stats_output.h"
#include "ils/study_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/ils-results-fuzz-" + std::to_string(::getpid()) + ".csv";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ils::Study s;
  const ils::Status st = ils::cli::loadResultsCsv(path, "fuzz.csv", s);
  if (!st.ok()) {
    if (!st.message().starts_with("fuzz.csv")) std::abort();
    return 0;
  }
  if (s.matCount < 1 || s.labCount < 1 || s.repCount < 2) std::abort();
  // No name with a control character is taken in.
  for (int l = 1; l <= s.labCount; ++l) {
    for (const unsigned char c : s.labName(l)) {
      if (c < 32 || c == 127) std::abort();
    }
  }
  if (s.result.raw().size() != static_cast<size_t>(s.matCount) * s.labCount * s.repCount)
    std::abort();
  for (int m = 1; m <= s.matCount; ++m) {
    for (int l = 1; l <= s.labCount; ++l) {
      const bool present = s.result(m, l, 1) != ils::kMissingValue;
      for (int k = 1; k <= s.repCount; ++k) {
        const float x = s.result(m, l, k);
        if (!std::isfinite(x) || (x == ils::kMissingValue) == present) std::abort();
      }
    }
  }
  ils::cli::calculateAllMaterials(s);
  std::ostringstream sink;
  ils::cli::writeStatsCsv(sink, s);
  ils::cli::writeStatsJson(sink, s);
  if (!ils::cli::writeStatsText(sink, s, ils::Date{1, 1, 2000})) std::abort();
  return 0;
}
