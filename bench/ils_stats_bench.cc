// Speed and memory of `ils stats` on the companion's large case: a generated CSV table of
// 1,000,000 results (10 materials x 10,000 laboratories x 10 replicates, about 20 MB), from
// reading the file through the evaluation to its text. The peak resident memory is
// that of the ils program itself, run on the same file in a child process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/large_table.h"
#include "ils/evaluation_output.h"
#include "ils/table_input.h"
#include "precision/evaluation.h"

namespace ils::cli {
namespace {

// The table, written once per run of the benchmarks.
const std::string& largeCsvPath() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / ("ils-bench-" + std::to_string(::getpid()) + ".csv"))
            .string();
    const std::string csv = millionResultCsv();
    std::ofstream(p, std::ios::binary) << csv;
    std::atexit([] { std::filesystem::remove(largeCsvPath()); });
    return p;
  }();
  return path;
}

// The peak resident memory, in MB, of `ils stats FILE` with its output thrown away.
double peakRssOfIls(const std::string& csv) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(ILS_BINARY, "ils", "stats", csv.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage ru {};
  if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return static_cast<double>(ru.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

void ilsStatsLargeCsv(benchmark::State& state) {
  const std::string& path = largeCsvPath();
  DiskFileSystem disk;
  for (auto _ : state) {
    std::ostringstream out, err;
    CommandIo io{out, err, disk};
    auto tables = readResultTables(io, path, {});
    if (!tables) {
      state.SkipWithError(tables.message().c_str());
      return;
    }
    std::vector<precision::Evaluation> all;
    for (const precision::ResultTable& t : *tables) {
      auto e = precision::evaluate(t, {});
      if (!e) {
        state.SkipWithError(e.message().c_str());
        return;
      }
      all.push_back(std::move(*e));
    }
    benchmark::DoNotOptimize(evaluationsText(all).size());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
  state.counters["results_per_s"] =
      benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_MB"] = peakRssOfIls(path);
}
BENCHMARK(ilsStatsLargeCsv)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ils::cli
