// Speed of the CSV reader on the companion's large case: 1,000,000 results (10 materials x
// 10,000 laboratories x 10 replicates, about 20 MB) read from memory, every value converted
// with std::from_chars, in results and bytes per second.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>

#include "ils/tabular/csv_reader.h"

namespace ils {
namespace {

std::string largeCsv() {
  std::string csv = "lab,material,replicate,value\r\n";
  csv.reserve(24u << 20);
  std::mt19937 gen(2024);
  std::normal_distribution<double> noise(0.0, 1.0);
  char buf[64];
  for (int m = 0; m < 10; ++m) {
    const double level = 0.5 * (1 << (m + 1));
    for (int l = 1; l <= 10000; ++l) {
      for (int k = 1; k <= 10; ++k) {
        const double v = level * (1.0 + 0.01 * noise(gen));
        const int n = std::snprintf(buf, sizeof buf, "L%05d,%c,%d,%.4f\r\n", l, 'A' + m, k, v);
        csv.append(buf, static_cast<size_t>(n));
      }
    }
  }
  return csv;
}

void csvReadAndConvert(benchmark::State& state) {
  const std::string csv = largeCsv();
  long results = 0;
  for (auto _ : state) {
    double sum = 0;
    long n = 0;
    bool header = true;
    const Status read = readCsv(csv, "bench.csv", [&](const TableRow& row) {
      if (header) {
        header = false;
        return true;
      }
      double v = 0;
      const std::string_view f = row.fields[3];
      if (std::from_chars(f.data(), f.data() + f.size(), v).ec != std::errc()) return false;
      sum += v;
      ++n;
      return true;
    });
    if (!read.ok() || n != 1000000) state.SkipWithError("the generated table did not read");
    benchmark::DoNotOptimize(sum);
    results += n;
  }
  state.SetItemsProcessed(results);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(csv.size()));
  state.counters["MB"] = static_cast<double>(csv.size()) / 1e6;
}
BENCHMARK(csvReadAndConvert)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ils
