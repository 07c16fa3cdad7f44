// Speed of the CSV reader on the companion's large case: 1,000,000 results (10 materials x
// 10,000 laboratories x 10 replicates, about 20 MB) read from memory, every value converted
// with std::from_chars, in results and bytes per second.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "bench/large_table.h"
#include "ils/tabular/csv_reader.h"

namespace ils {
namespace {

void csvReadAndConvert(benchmark::State& state) {
  const std::string csv = millionResultCsv();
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
