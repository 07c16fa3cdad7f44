#include "study/critical_values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/tools/roots.hpp>

namespace ils {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool levelOk(double alpha) { return alpha > 0 && alpha < 0.5; }

// A quantile is computed once per arguments: a study of 10,000 laboratories takes some 5 ms for
// each, and every evaluation of every material asks for the same few again (ils serve evaluates
// at each change). The arguments are the sizes of the studies met, so the cache stays small.
template <class Compute>
double remembered(double a, double b, double c, Compute compute) {
  static std::mutex mu;
  static std::map<std::tuple<double, double, double>, double> cache;
  const auto key = std::make_tuple(a, b, c);
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  const double value = compute();
  std::lock_guard<std::mutex> lock(mu);
  cache.emplace(key, value);
  return value;
}

double tUpper(double df, double a) {
  return remembered(df, 0, a, [&] {
    return boost::math::quantile(boost::math::complement(boost::math::students_t(df), a));
  });
}

double fUpper(double df1, double df2, double a) {
  return remembered(df1, df2, a, [&] {
    return boost::math::quantile(boost::math::complement(boost::math::fisher_f(df1, df2), a));
  });
}

// The law of M_m, the largest deviation from the mean over the root of the sum of squared
// deviations, in a normal sample of m, as its distribution function on a uniform grid of
// [lo, hi] (the least and the greatest value M_m can take). M_2 is the constant 1/sqrt(2).
//
// The recursion in m: the largest of m values is one of them, z, above the other m - 1, whose
// mean, sum of squares S'^2 and largest deviation ratio M' are independent. With e = z minus
// their mean, z is the largest when e > S' M', and its deviation ratio exceeds x when
// e > S' kappa(x), kappa(x) = x / sqrt(a (a - x^2)), a = (m - 1) / m. e / S' is a scaled
// Student's t with m - 2 degrees of freedom, so
//   P(M_m > x) = m E[g(max(M', kappa(x)))],  g(u) = P(t_{m-2} > c u),  c = sqrt(a (m - 2)),
// and, integrating by parts over the law of M' = M_{m-1},
//   E[g(max(M', k))] = g(hi') + c * integral from max(k, lo') to hi' of f_t(c u) F'(u) du
// for k < hi', and g(k) beyond (only one value can deviate that far).
constexpr int kLawSteps = 512;

struct MaxDeviationLaw {
  double lo = 0, hi = 0;
  std::vector<double> cdf;  // kLawSteps + 1 values; empty for the constant M_2
};

MaxDeviationLaw maxDeviationLaw(int m) {
  MaxDeviationLaw law;
  law.lo = law.hi = std::sqrt(0.5);
  std::vector<double> tail(kLawSteps + 1), w(kLawSteps + 1);
  for (int j = 3; j <= m; ++j) {
    const double a = (j - 1.0) / j, nu = j - 2.0, c = std::sqrt(a * nu);
    const boost::math::students_t t(nu);
    const double tNorm =
        std::exp(std::lgamma((nu + 1) / 2) - std::lgamma(nu / 2)) / std::sqrt(nu * std::numbers::pi);
    auto tDensity = [&](double x) { return tNorm * std::pow(1 + x * x / nu, -(nu + 1) / 2); };
    auto g = [&](double u) { return boost::math::cdf(boost::math::complement(t, c * u)); };

    // tail[k] = c * integral from node k of the previous law to its top of f_t(c u) F'(u) du.
    const bool constant = law.cdf.empty();
    const double step = (law.hi - law.lo) / kLawSteps;
    if (!constant) {
      for (int k = 0; k <= kLawSteps; ++k) w[k] = c * tDensity(c * (law.lo + k * step)) * law.cdf[k];
      tail[kLawSteps] = 0;
      for (int k = kLawSteps - 1; k >= 0; --k) tail[k] = tail[k + 1] + step * (w[k] + w[k + 1]) / 2;
    }
    const double gTop = g(law.hi);

    MaxDeviationLaw next;
    next.lo = 1 / std::sqrt(j * (j - 1.0));
    next.hi = std::sqrt(a);
    next.cdf.resize(kLawSteps + 1);
    for (int i = 0; i < kLawSteps; ++i) {
      const double x = next.lo + i * (next.hi - next.lo) / kLawSteps;
      const double kappa = x / std::sqrt(a * (a - x * x));
      double e;
      if (kappa >= law.hi) {
        e = g(kappa);
      } else if (constant) {
        e = gTop;
      } else {
        const double u = (std::max(kappa, law.lo) - law.lo) / step;
        const int k = std::min(kLawSteps - 1, static_cast<int>(u));
        e = gTop + tail[k] + (u - k) * (tail[k + 1] - tail[k]);
      }
      next.cdf[i] = std::clamp(1 - j * e, 0.0, 1.0);
    }
    next.cdf[kLawSteps] = 1;
    law = std::move(next);
  }
  return law;
}

// P(statistic <= r) for the two highest of p normal values. With y the other m = p - 2 values
// (mean ybar, sum of squares S^2, a chi-square with m - 1 degrees of freedom) and the pair's
// mean and difference: d = difference, delta = pair mean - ybar, the total sum of squares is
// S^2 + rho^2 with rho^2 = d^2 / 2 + (2m / p) delta^2 a chi-square with 2 degrees of freedom,
// and the pair is the highest when delta - |d| / 2 > S M_m. In polar form, (delta / sigma,
// d / sqrt(2)) = rho (cos theta, sin theta), sigma^2 = p / (2m), the second condition reads
// S / rho < b(theta) / M_m, b = sigma cos theta - |sin theta| / sqrt(2), and the first
// (statistic <= r) S / rho < sqrt(r / (1 - r)). As P(S^2 <= q rho^2) = (q / (1 + q))^((m-1)/2),
//   P = C(p, 2) / pi * E over M_m of the integral over theta in [0, theta0] (where b > 0) of
//       H(min(r / (1 - r), b(theta)^2 / M^2)),  H(q) = (q / (1 + q))^((m - 1) / 2).
double doublePairProbability(int p, const MaxDeviationLaw& law, double r) {
  const int m = p - 2;
  const double half = (m - 1) / 2.0, ratio = r / (1 - r), root = std::sqrt(ratio);
  const double sigma = std::sqrt(p / (2.0 * m)), radius = std::sqrt(sigma * sigma + 0.5);
  const double phase = std::atan2(std::sqrt(0.5), sigma), theta0 = std::numbers::pi / 2 - phase;
  const double whenRatio = std::pow(r, half);  // H(r / (1 - r))
  // b(theta) = radius cos(theta + phase) falls from sigma to 0 over [0, theta0]; below theta1
  // the ratio bound is the smaller one.
  auto overTheta = [&](double M) {
    const double theta1 = M * root >= sigma ? 0 : std::acos(M * root / radius) - phase;
    auto h = [&](double theta) {
      const double b = radius * std::cos(theta + phase), q = b * b / (M * M);
      return std::pow(q / (1 + q), half);
    };
    return whenRatio * theta1 + boost::math::quadrature::gauss<double, 30>::integrate(h, theta1, theta0);
  };
  double e;
  if (law.cdf.empty()) {
    e = overTheta(law.hi);
  } else {
    const double step = (law.hi - law.lo) / kLawSteps;
    e = overTheta(law.lo) * law.cdf[0];
    for (int k = 0; k < kLawSteps; ++k)
      e += overTheta(law.lo + (k + 0.5) * step) * (law.cdf[k + 1] - law.cdf[k]);
  }
  return p * (p - 1) / 2.0 / std::numbers::pi * e;
}

const MaxDeviationLaw& cachedLaw(int m) {
  static std::mutex mu;
  static std::map<int, MaxDeviationLaw> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(m);
  if (it == cache.end()) it = cache.emplace(m, maxDeviationLaw(m)).first;
  return it->second;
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
  static std::mutex mu;
  static std::map<std::pair<int, double>, double> cache;
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = cache.find({p, alpha});
    if (it != cache.end()) return it->second;
  }
  const MaxDeviationLaw& law = cachedLaw(p - 2);
  auto excess = [&](double r) { return doublePairProbability(p, law, r) - alpha / 2; };
  boost::uintmax_t iterations = 200;
  const auto [lo, hi] = boost::math::tools::toms748_solve(
      excess, 1e-300, 1 - 1e-12, boost::math::tools::eps_tolerance<double>(44), iterations);
  const double value = (lo + hi) / 2;
  std::lock_guard<std::mutex> lock(mu);
  cache.emplace(std::make_pair(p, alpha), value);
  return value;
}

}  // namespace ils
