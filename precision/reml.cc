#include "precision/reml.h"

#include <cmath>
#include <cstddef>

namespace ils::precision {

double RemlEstimate::sr() const { return std::sqrt(sr2); }
double RemlEstimate::sL() const { return std::sqrt(sL2); }
double RemlEstimate::sR() const { return std::sqrt(sL2 + sr2); }

namespace {

// The restricted log-likelihood with sigma_r^2 profiled out, up to a constant and a factor
// -1/2: L(g) = -(N - 1) log Q(g) - sum log(1 + n_i g) - log S(g), with w_i = n_i / (1 + n_i g),
// S = sum w_i, m = sum w_i y_i / S and Q = W + sum w_i (y_i - m)^2. Its derivative is
// L'(g) = (N - 1) sum w_i^2 (y_i - m)^2 / Q - S + sum w_i^2 / S.
struct Profile {
  const std::vector<CellMoments>& cells;
  double within = 0;  // W = sum (n_i - 1) s_i^2
  double results = 0; // N

  struct Point {
    double logLik = 0, slope = 0, q = 0, s = 0, mean = 0;
  };

  Point at(double g) const {
    Point pt;
    double wy = 0, w2 = 0, logDet = 0;
    for (const CellMoments& c : cells) {
      const double w = c.n / (1 + c.n * g);
      pt.s += w;
      wy += w * c.mean;
      w2 += w * w;
      logDet += std::log1p(c.n * g);
    }
    pt.mean = wy / pt.s;
    double between = 0, between2 = 0;
    for (const CellMoments& c : cells) {
      const double w = c.n / (1 + c.n * g);
      const double d = c.mean - pt.mean;
      between += w * d * d;
      between2 += w * w * d * d;
    }
    pt.q = within + between;
    pt.logLik = -(results - 1) * std::log(pt.q) - logDet - std::log(pt.s);
    pt.slope = (results - 1) * between2 / pt.q - pt.s + w2 / pt.s;
    return pt;
  }
};

RemlEstimate finish(const Profile& f, double g) {
  const Profile::Point pt = f.at(g);
  RemlEstimate e;
  e.gamma = g;
  e.sr2 = pt.q / (f.results - 1);
  e.sL2 = g * e.sr2;
  e.mean = pt.mean;
  e.meanSe = std::sqrt(e.sr2 / pt.s);
  return e;
}

}  // namespace

std::optional<RemlEstimate> estimateReml(const std::vector<CellMoments>& all) {
  std::vector<CellMoments> cells;
  double within = 0, results = 0, df = 0;
  for (const CellMoments& c : all) {
    if (c.n < 1) continue;
    cells.push_back(c);
    results += c.n;
    if (c.n >= 2) {
      within += (c.n - 1) * c.sd * c.sd;
      df += c.n - 1;
    }
  }
  const size_t p = cells.size();
  if (p < 2 || df == 0) return std::nullopt;

  if (within == 0) {
    // No spread within any cell: the likelihood grows without bound as sigma_r goes to 0, and
    // what remains is the variance of the cell means.
    double sum = 0;
    for (const CellMoments& c : cells) sum += c.mean;
    RemlEstimate e;
    e.mean = sum / static_cast<double>(p);
    double squares = 0;
    for (const CellMoments& c : cells) squares += (c.mean - e.mean) * (c.mean - e.mean);
    e.sL2 = squares / static_cast<double>(p - 1);
    e.meanSe = std::sqrt(e.sL2 / static_cast<double>(p));
    e.gamma = e.sL2 > 0 ? HUGE_VAL : 0;
    return e;
  }

  const Profile f{cells, within, results};
  // gamma on a grid of eight steps a decade from 1e-10 to 1e10 (and 0) finds the highest
  // maximum; the root of the slope between the grid points beside it gives it to the last bit.
  std::vector<double> grid{0};
  for (int k = -80; k <= 80; ++k) grid.push_back(std::pow(10.0, k / 8.0));
  size_t best = 0;
  double bestLik = f.at(0).logLik;
  for (size_t i = 1; i < grid.size(); ++i) {
    const double lik = f.at(grid[i]).logLik;
    if (lik > bestLik) {
      bestLik = lik;
      best = i;
    }
  }
  double lo = grid[best == 0 ? 0 : best - 1];
  double hi = grid[best + 1 < grid.size() ? best + 1 : best];
  if (f.at(lo).slope <= 0) return finish(f, lo);  // the boundary gamma = 0 (or a flat start)
  if (f.at(hi).slope >= 0) return finish(f, hi);  // beyond the grid: sigma_r^2 negligible
  for (int i = 0; i < 200 && hi - lo > 0; ++i) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    if (f.at(mid).slope > 0)
      lo = mid;
    else
      hi = mid;
  }
  return finish(f, lo + (hi - lo) / 2);
}

}  // namespace ils::precision
