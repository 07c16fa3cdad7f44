#include "study/critical_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace ils {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool levelOk(double alpha) { return alpha > 0 && alpha < 0.5; }

double tUpper(double df, double a) {
  return boost::math::quantile(boost::math::complement(boost::math::students_t(df), a));
}

double fUpper(double df1, double df2, double a) {
  return boost::math::quantile(boost::math::complement(boost::math::fisher_f(df1, df2), a));
}

// xoshiro256** seeded through splitmix64: a fixed, portable stream, so the simulated critical
// values are the same on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) {
    for (auto& v : s_) v = splitmix(seed);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double normal() {
    if (hasSpare_) {
      hasSpare_ = false;
      return spare_;
    }
    double a, b, q;
    do {
      a = 2 * uniform() - 1;
      b = 2 * uniform() - 1;
      q = a * a + b * b;
    } while (q >= 1 || q == 0);
    const double f = std::sqrt(-2 * std::log(q) / q);
    spare_ = b * f;
    hasSpare_ = true;
    return a * f;
  }

 private:
  static uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t next() {
    const uint64_t r = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return r;
  }
  uint64_t s_[4];
  bool hasSpare_ = false;
  double spare_ = 0;
};

constexpr long kDraws = 1L << 22;

// The lowest sixteenth of the simulated ratios for one p, sorted, so that every level up to
// 12.5 % is one lookup and a cached p holds 1 MB.
constexpr long kKept = kDraws / 16;

const std::vector<float>& doubleRatios(int p) {
  static std::mutex mu;
  static std::map<int, std::vector<float>> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(p);
  if (it != cache.end()) return it->second;
  Rng rng(0x5725000ULL + static_cast<uint64_t>(p));
  std::vector<float> r(kDraws);
  std::vector<double> x(p);
  for (long i = 0; i < kDraws; ++i) {
    double sum = 0;
    for (double& v : x) {
      v = rng.normal();
      sum += v;
    }
    const double mean = sum / p;
    double ss = 0;
    for (double v : x) ss += (v - mean) * (v - mean);
    int a = 0, b = 1;
    if (x[b] > x[a]) std::swap(a, b);
    for (int j = 2; j < p; ++j) {
      if (x[j] > x[a]) {
        b = a;
        a = j;
      } else if (x[j] > x[b]) {
        b = j;
      }
    }
    const double restMean = (sum - x[a] - x[b]) / (p - 2);
    double rest = 0;
    for (int j = 0; j < p; ++j)
      if (j != a && j != b) rest += (x[j] - restMean) * (x[j] - restMean);
    r[i] = static_cast<float>(rest / ss);
  }
  std::nth_element(r.begin(), r.begin() + kKept, r.end());
  r.resize(kKept);
  r.shrink_to_fit();
  std::sort(r.begin(), r.end());
  return cache.emplace(p, std::move(r)).first->second;
}

}  // namespace

double mandelHCritical(int p, double alpha) {
  if (p < 3 || !levelOk(alpha)) return kNaN;
  const double t = tUpper(p - 2, alpha / 2);
  return (p - 1) * t / std::sqrt(p * (t * t + p - 2));
}

double mandelKCritical(int p, int n, double alpha) {
  if (p < 2 || n < 2 || !levelOk(alpha)) return kNaN;
  const double f = fUpper(n - 1, (p - 1.0) * (n - 1), alpha);
  return std::sqrt(p / (1 + (p - 1) / f));
}

double cochranCritical(int p, int n, double alpha) {
  if (p < 2 || n < 2 || !levelOk(alpha)) return kNaN;
  const double f = fUpper(n - 1, (p - 1.0) * (n - 1), alpha / p);
  return 1 / (1 + (p - 1) / f);
}

double grubbsSingleCritical(int p, double alpha) {
  if (p < 3 || !levelOk(alpha)) return kNaN;
  const double t = tUpper(p - 2, alpha / (2.0 * p));
  return (p - 1) / std::sqrt(static_cast<double>(p)) * std::sqrt(t * t / (p - 2 + t * t));
}

double grubbsDoubleCritical(int p, double alpha) {
  if (p < 4 || !(alpha > 0 && alpha <= 0.25)) return kNaN;
  const std::vector<float>& r = doubleRatios(p);
  const long k = std::clamp(static_cast<long>(std::lround(alpha / 2 * kDraws)), 1L, kKept) - 1;
  return r[static_cast<size_t>(k)];
}

}  // namespace ils
