// How fast `ils serve` answers an exclusion: the review state excludes a laboratory and takes it
// back, each time evaluating every material again (the page's figures, verdicts and charts
// follow from that evaluation), on a 26 x 99 x 10 study and on a table of 1,000,000 results
// (10 materials x 10,000 laboratories x 10 replicates). Targets: 50 ms and 1 s per change.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "common/platform/files.h"
#include "ils/serve/review_page.h"
#include "ils/serve/review_state.h"

namespace ils::cli {
namespace {

precision::ResultTable generatedTable(int materials, int labs, int replicates) {
  precision::ResultTable t;
  t.title = "generated";
  t.source = "generated";
  std::mt19937 gen(2024);
  std::normal_distribution<double> noise(0.0, 1.0);
  char code[16];
  for (int l = 1; l <= labs; ++l) {
    std::snprintf(code, sizeof code, "L%05d", l);
    t.laboratories.push_back(code);
  }
  for (int m = 0; m < materials; ++m) t.materials.push_back("M" + std::to_string(m + 1));
  for (int k = 1; k <= replicates; ++k) t.replicates.push_back(std::to_string(k));
  t.rows.reserve(static_cast<size_t>(materials) * labs * replicates);
  uint32_t line = 2;
  for (int m = 0; m < materials; ++m) {
    const double level = 0.5 * (1 << (m % 20 + 1));
    for (int l = 0; l < labs; ++l) {
      const double bias = 0.02 * noise(gen);
      for (int k = 0; k < replicates; ++k) {
        t.rows.push_back({static_cast<uint32_t>(l), static_cast<uint32_t>(m),
                          static_cast<uint32_t>(k), 0, level * (1.0 + bias + 0.01 * noise(gen)),
                          line++});
      }
    }
  }
  return t;
}

// Each iteration is one change. `fresh`: every iteration excludes one more laboratory, so each
// evaluation meets a number of laboratories it has not met before and computes its critical
// values anew (the cost of a reviewer's first exclusions); otherwise one laboratory is excluded
// and taken back in turn (critical values already known).
void changeOnce(benchmark::State& state, int materials, int labs, int replicates, bool fresh) {
  DiskFileSystem files;
  auto review = ReviewState::open(generatedTable(materials, labs, replicates), {}, files, "");
  if (!review) {
    state.SkipWithError(review.message().c_str());
    return;
  }
  char code[16];
  int next = 2;
  bool excluded = false;
  for (auto _ : state) {
    std::snprintf(code, sizeof code, "L%05d", fresh ? next++ : 2);
    const precision::Exclusion lab{code, "", "", "benchmark"};
    const Status s = !fresh && excluded ? (*review)->remove(lab) : (*review)->add(lab);
    if (!s) {
      state.SkipWithError(s.message().c_str());
      return;
    }
    excluded = !excluded;
  }
}

void BM_ServeExclusion_26x99x10(benchmark::State& state) { changeOnce(state, 26, 99, 10, false); }
BENCHMARK(BM_ServeExclusion_26x99x10)->Unit(benchmark::kMillisecond);
void BM_ServeExclusion_26x99x10_NewLabCount(benchmark::State& state) {
  changeOnce(state, 26, 99, 10, true);
}
BENCHMARK(BM_ServeExclusion_26x99x10_NewLabCount)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ServeExclusion_Million(benchmark::State& state) { changeOnce(state, 10, 10000, 10, false); }
BENCHMARK(BM_ServeExclusion_Million)->Unit(benchmark::kMillisecond)->Iterations(6);
void BM_ServeExclusion_Million_NewLabCount(benchmark::State& state) {
  changeOnce(state, 10, 10000, 10, true);
}
BENCHMARK(BM_ServeExclusion_Million_NewLabCount)->Unit(benchmark::kMillisecond)->Iterations(3);

// The page's content after a change, for the 26 x 99 x 10 study (every result a button).
void BM_ServeContent_26x99x10(benchmark::State& state) {
  DiskFileSystem files;
  auto review = ReviewState::open(generatedTable(26, 99, 10), {}, files, "");
  if (!review) {
    state.SkipWithError(review.message().c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize((*review)->read([](const ReviewView& v) { return reviewContent(v); }));
  }
}
BENCHMARK(BM_ServeContent_26x99x10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ils::cli
