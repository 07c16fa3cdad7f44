#include "precision/robust.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>

namespace ils::precision {

namespace {

// Updates past which an iteration is taken as stuck (the stopping rule is met long before on
// any real data).
constexpr int kMaxUpdates = 1000;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The standard's stopping rule: the two values agree when rounded to the third significant
// figure of `scale` (the later scale).
bool sameToThirdFigure(double before, double after, double scale) {
  if (!(scale > 0)) return before == after;
  const double unit = std::pow(10.0, std::floor(std::log10(scale)) - 2);
  return std::round(before / unit) == std::round(after / unit);
}

}  // namespace

AlgorithmAResult algorithmA(const std::vector<double>& values) {
  AlgorithmAResult out;
  const size_t p = values.size();
  if (p < 2) {
    out.note = "needs at least two laboratories";
    return out;
  }
  double x = median(values);
  std::vector<double> dev;
  dev.reserve(p);
  for (double v : values) dev.push_back(std::fabs(v - x));
  double s = 1.483 * median(dev);
  out.steps.push_back({x, s});
  if (!(s > 0)) {
    out.note = "more than half of the cell means are equal";
    return out;
  }
  std::vector<double> clipped(p);
  for (int update = 0; update < kMaxUpdates; ++update) {
    const double delta = 1.5 * s;
    double sum = 0;
    for (size_t i = 0; i < p; ++i) {
      clipped[i] = std::clamp(values[i], x - delta, x + delta);
      sum += clipped[i];
    }
    const double xNew = sum / static_cast<double>(p);
    double ss = 0;
    for (double c : clipped) ss += (c - xNew) * (c - xNew);
    const double sNew = 1.134 * std::sqrt(ss / static_cast<double>(p - 1));
    out.steps.push_back({xNew, sNew});
    const bool done = sameToThirdFigure(s, sNew, sNew) && sameToThirdFigure(x, xNew, sNew);
    x = xNew;
    s = sNew;
    if (done) break;
  }
  out.evaluated = true;
  out.mean = x;
  out.sd = s;
  return out;
}

AlgorithmSFactors algorithmSFactors(double df) {
  AlgorithmSFactors f;
  if (!(df > 0)) return f;
  boost::math::chi_squared chi(df), chi2(df + 2);
  const double limit = boost::math::quantile(chi, 0.90);  // eta^2 df
  f.eta = std::sqrt(limit / df);
  // With w^2 / sigma^2 distributed as chi2(df) / df, E[min(w^2, eta^2 sigma^2)] / sigma^2 is
  // P(chi2(df + 2) < limit) + eta^2 P(chi2(df) > limit); xi makes the limit of the iteration
  // sigma itself.
  const double e = boost::math::cdf(chi2, limit) + f.eta * f.eta * boost::math::cdf(complement(chi, limit));
  f.xi = 1 / std::sqrt(e);
  return f;
}

AlgorithmSResult algorithmS(const std::vector<double>& sds, double df) {
  AlgorithmSResult out;
  out.df = df;
  if (sds.empty()) {
    out.note = "needs a laboratory with at least two results";
    return out;
  }
  if (!(df > 0)) {
    out.note = "needs standard deviations with at least one degree of freedom";
    return out;
  }
  out.factors = algorithmSFactors(df);
  double w = median(sds);
  out.steps.push_back({0, w});
  if (!(w > 0)) {
    out.note = "more than half of the cell standard deviations are zero";
    return out;
  }
  const double p = static_cast<double>(sds.size());
  for (int update = 0; update < kMaxUpdates; ++update) {
    const double psi = out.factors.eta * w;
    double ss = 0;
    for (double v : sds) {
      const double c = std::min(v, psi);
      ss += c * c;
    }
    const double wNew = out.factors.xi * std::sqrt(ss / p);
    out.steps.push_back({0, wNew});
    const bool done = sameToThirdFigure(w, wNew, wNew);
    w = wNew;
    if (done) break;
  }
  out.evaluated = true;
  out.sd = w;
  return out;
}

RobustPrecision robustPrecision(const std::vector<RobustCell>& cells) {
  RobustPrecision out;
  std::vector<double> means, sds;
  std::vector<int> dfs;
  double inverseN = 0;
  for (const RobustCell& c : cells) {
    if (c.n < 1 || !std::isfinite(c.mean)) continue;
    means.push_back(c.mean);
    inverseN += 1.0 / c.n;
    if (c.n >= 2 && std::isfinite(c.sd)) {
      sds.push_back(c.sd);
      dfs.push_back(c.n - 1);
    }
  }
  out.p = static_cast<int>(means.size());
  out.means = algorithmA(means);
  double df = 0;
  if (!dfs.empty()) {
    std::sort(dfs.begin(), dfs.end());
    const size_t k = dfs.size();
    df = k % 2 == 1 ? dfs[k / 2] : std::floor((dfs[k / 2 - 1] + dfs[k / 2]) / 2.0);
  }
  out.sds = algorithmS(sds, df);
  if (!out.means.evaluated) {
    out.note = "Algorithm A: " + out.means.note;
    return out;
  }
  if (!out.sds.evaluated) {
    out.note = "Algorithm S: " + out.sds.note;
    return out;
  }
  out.evaluated = true;
  out.mean = out.means.mean;
  out.sr = out.sds.sd;
  const double share = out.sr * out.sr * inverseN / static_cast<double>(out.p);
  out.sL = std::sqrt(std::max(0.0, out.means.sd * out.means.sd - share));
  out.sR = std::sqrt(out.sL * out.sL + out.sr * out.sr);
  return out;
}

}  // namespace ils::precision
