// Speed of `ils report`: a study of 26 materials, 99 laboratories and 10 replicates read from
// its files, evaluated, and written as the whole typeset report with every section (summary,
// data, outlier decisions, the h and k charts by material and by laboratory, precision against
// level, the models of its EVAL data and the appendix of the programs' printouts). Target:
// under 1 s and 100 MB (peak_MB: the peak resident size of a fresh run of this program that
// makes the one report, ILS_BENCH_REPORT naming the study, and exits before the benchmarks).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "eval/dtm_file.h"
#include "ils/app.h"
#include "ils/study_charts.h"
#include "ils/study_input.h"
#include "study/study.h"
#include "study/study_files.h"

extern char** environ;

namespace ils {
namespace {

constexpr const char* kChildVariable = "ILS_BENCH_REPORT";

std::vector<std::string> reportArgs(const std::string& base) {
  return {"ils",    "report",  base,         "-o",          base + ".pdf",
          "--force", "--date", "2024-03-01", "--printouts"};
}

// In the run started for the measurement of memory: the report, then exit.
[[maybe_unused]] const bool kChildRun = [] {
  const char* base = std::getenv(kChildVariable);
  if (base == nullptr) return false;
  std::ostringstream out, err;
  DiskFileSystem files;
  cli::CommandIo io{out, err, files};
  std::_Exit(cli::runIls(reportArgs(base), io));
}();

// The peak resident size in MB of a fresh run that makes the report; negative on failure.
double reportPeakMb(const std::string& base) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.push_back(std::string(kChildVariable) + "=" + base);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The study's files in a fresh directory; returns the base name.
std::string writeLargeStudy(const std::string& dir) {
  Study s;
  s.matCount = 26;
  s.labCount = 99;
  s.repCount = 10;
  s.studyTitle = "A study of 26 materials and 99 laboratories";
  s.coordinator = "Coordinator";
  s.setUp();
  for (int m = 1; m <= s.matCount; ++m) {
    s.matDescription(m) = "Material " + std::to_string(m);
    for (int l = 1; l <= s.labCount; ++l) {
      if (m == 1) s.labName(l) = "Laboratory " + std::to_string(l);
      const double level = 5.0 * m;
      const double bias = std::sin(m * 7.0 + l) * 0.05 * level;
      for (int k = 1; k <= s.repCount; ++k) {
        const double v = level + bias + std::cos(l * 3.0 + k * 1.7 + m) * 0.02 * level;
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", v);
        s.result(m, l, k) = static_cast<float>(std::atof(text));
        s.resultText(m, l, k) = text12(text);
      }
    }
  }
  const std::string base = dir + "/LARGE";
  DiskFileSystem disk;
  if (!disk.write(base + ".ADM", admBytes(s)).ok() ||
      !disk.write(base + ".DTA", dtaBytes(s)).ok() ||
      !disk.write(base + ".CMT", cmtBytes(s)).ok()) {
    return "";
  }
  // EVAL data from the study's own statistics, as ILSEVAL would store them after a transfer.
  cli::calculateAllMaterials(s);
  if (!disk.write(base + ".DTM", evalFileBytes(cli::evalDataFromStudy(s))).ok()) return "";
  return base;
}

void BM_IlsReport26x99x10(benchmark::State& state) {
  char tmpl[] = "/tmp/ils_report_bench_XXXXXX";
  const std::string dir = mkdtemp(tmpl) ? tmpl : "";
  const std::string base = dir.empty() ? "" : writeLargeStudy(dir);
  if (base.empty()) {
    state.SkipWithError("could not write the study files");
    return;
  }
  const std::vector<std::string> args = reportArgs(base);
  for (auto _ : state) {
    std::ostringstream out, err;
    DiskFileSystem files;
    cli::CommandIo io{out, err, files};
    if (cli::runIls(args, io) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(base + ".pdf"));
  state.counters["peak_MB"] = reportPeakMb(base);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IlsReport26x99x10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ils
