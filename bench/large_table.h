// The companion's large case for the benchmarks: a long CSV table of 1,000,000 results (10
// materials x 10,000 laboratories x 10 replicates, about 20 MB), the same bytes on every run.
#pragma once

#include <cstdio>
#include <random>
#include <string>

namespace ils {

// Each laboratory has a bias of its own and each result a noise of its own, so the statistics
// are those of a real study.
inline std::string millionResultCsv() {
  std::string csv = "lab,material,replicate,value\r\n";
  csv.reserve(24u << 20);
  std::mt19937 gen(2024);
  std::normal_distribution<double> noise(0.0, 1.0);
  char buf[64];
  for (int m = 0; m < 10; ++m) {
    const double level = 0.5 * (1 << (m + 1));
    for (int l = 1; l <= 10000; ++l) {
      const double bias = 0.02 * noise(gen);
      for (int k = 1; k <= 10; ++k) {
        const double v = level * (1.0 + bias + 0.01 * noise(gen));
        const int n = std::snprintf(buf, sizeof buf, "L%05d,%c,%d,%.4f\r\n", l, 'A' + m, k, v);
        csv.append(buf, static_cast<size_t>(n));
      }
    }
  }
  return csv;
}

}  // namespace ils
