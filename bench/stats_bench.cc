// Speed of the statistics engine: the preparation pass plus the statistics of every material,
// over large studies, in results per second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <random>

#include "study/material_stats.h"
#include "study/scaled_results.h"

namespace ils {
namespace {

// A study filled with results around a material-dependent level, a few cells missing; in a
// study with duplicates every material has them.
Study syntheticStudy(int mats, int labs, int reps, int dupMode) {
  Study s;
  s.matCount = static_cast<int16_t>(mats);
  s.labCount = static_cast<int16_t>(labs);
  s.repCount = static_cast<int16_t>(reps);
  s.dupMode = static_cast<DupMode>(dupMode);
  s.setUp();
  std::mt19937 gen(12345);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  for (int m = 1; m <= mats; ++m) {
    const float level = 0.5f * static_cast<float>(1 << (m % 12));
    if (s.dupMode != DupMode::None) s.matDups(m) = -1;
    for (int l = 1; l <= labs; ++l) {
      if ((l * 7 + m) % 53 == 0) continue;  // an absent cell
      const float bias = 0.02f * level * noise(gen);
      for (int k = 1; k <= reps; ++k) {
        const float v = level + bias + 0.01f * level * noise(gen);
        if (s.dupMode != DupMode::None) {
          s.dupResult(m, l, k, 1) = v;
          s.dupResult(m, l, k, 2) = v + 0.005f * level * noise(gen);
        } else {
          s.result(m, l, k) = v;
        }
      }
    }
  }
  return s;
}

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The bytes of the study's numeric tables that the pass and the statistics read and write.
double numericBytes(const Study& s) {
  return 4.0 * (s.result.raw().size() + s.scaledResult.raw().size() + s.dupResult.raw().size()) +
         8.0 * 3 * s.cellMean.raw().size() + 2.0 * 4 * s.hPct.raw().size();
}

void runStudy(benchmark::State& state, int mats, int labs, int reps, int dupMode) {
  Study s = syntheticStudy(mats, labs, reps, dupMode);
  const long before = peakKb();
  for (auto _ : state) {
    prepareScaledResults(s);
    int few = 0;
    for (int m = 1; m <= s.matCount; ++m) few += computeMaterialStats(s, m);
    benchmark::DoNotOptimize(few);
    benchmark::DoNotOptimize(s.sR.raw().data());
    benchmark::ClobberMemory();
  }
  const int64_t results = static_cast<int64_t>(mats) * labs * reps;
  state.SetItemsProcessed(state.iterations() * results);
  state.counters["results"] = static_cast<double>(results);
  // Memory: the study's numeric tables, and how much the peak resident size grew while the
  // engine ran (it allocates nothing of its own).
  state.counters["tableKiB"] = numericBytes(s) / 1024;
  state.counters["growthKiB"] = static_cast<double>(peakKb() - before);
  state.counters["results/s"] =
      benchmark::Counter(static_cast<double>(results), benchmark::Counter::kIsIterationInvariantRate);
}

// The largest study the entry screens are laid out for: 26 materials, 99 laboratories,
// 10 replicates, in each duplicates mode.
void BM_Study26x99x10(benchmark::State& state) {
  runStudy(state, 26, 99, 10, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Study26x99x10)->Arg(0)->Arg(-1)->Arg(1)->ArgName("dupMode");

// A million results: 10 materials x 10,000 laboratories x 10 replicates.
void BM_MillionResults(benchmark::State& state) {
  runStudy(state, 10, 10000, 10, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_MillionResults)->Arg(0)->Arg(-1)->ArgName("dupMode");

}  // namespace
}  // namespace ils
