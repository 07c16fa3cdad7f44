// Speed of `ils report`: a study of 26 materials, 99 laboratories and 10 replicates read from
// its files, evaluated, and written as the whole typeset report with every section (summary,
// data, outlier decisions, the h and k charts by material and by laboratory, precision against
// level, the models of its EVAL data and the appendix of the programs' printouts). Target:
// under 1 s and 100 MB (the process's peak resident size, counter peak_MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "eval/dtm_file.h"
#include "ils/app.h"
#include "ils/study_charts.h"
#include "ils/study_input.h"
#include "study/study.h"
#include "study/study_files.h"

namespace ils {
namespace {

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
  const std::vector<std::string> args = {"ils",         "report",  base,   "-o",
                                         base + ".pdf", "--force", "--date", "2024-03-01",
                                         "--printouts"};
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
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IlsReport26x99x10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ils
