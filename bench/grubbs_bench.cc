// The first-use cost of the critical values of Grubbs' double test for 99 laboratories at 5 %
// and 1 %: what the first screening of a material that size pays before the values are cached.
// A fresh process has empty caches, so each iteration runs this program again with
// ILS_BENCH_GRUBBS_FIRST_USE set to the laboratory count; that run computes the two values,
// writes the seconds they took to its standard output and exits before the benchmarks start.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "study/critical_values.h"

extern char** environ;

namespace ils {
namespace {

constexpr const char* kChildVariable = "ILS_BENCH_GRUBBS_FIRST_USE";

// In the run started for one measurement: compute, report, exit.
[[maybe_unused]] const bool kChildRun = [] {
  const char* p = std::getenv(kChildVariable);
  if (p == nullptr) return false;
  const int labs = std::atoi(p);
  const auto start = std::chrono::steady_clock::now();
  const double five = grubbsDoubleCritical(labs, 0.05);
  const double one = grubbsDoubleCritical(labs, 0.01);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!std::isfinite(five) || !std::isfinite(one)) std::_Exit(1);
  std::printf("%.9f\n", took.count());
  std::fflush(stdout);
  std::_Exit(0);
}();

// Seconds the first use took in a fresh run of this program; negative when the run failed.
double firstUseSeconds(int labs) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.push_back(std::string(kChildVariable) + "=" + std::to_string(labs));
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buf[64];
  while (spawned == 0) {
    const ssize_t got = read(fds[0], buf, sizeof buf);
    if (got <= 0) break;
    out.append(buf, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return out.empty() ? -1 : std::strtod(out.c_str(), nullptr);
}

void BM_GrubbsDoubleCriticalFirstUse(benchmark::State& state) {
  const int labs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const double seconds = firstUseSeconds(labs);
    if (seconds < 0) {
      state.SkipWithError("the measuring run failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_GrubbsDoubleCriticalFirstUse)
    ->Arg(99)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ils
