#include "study/outlier_tests.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>

#include "study/critical_values.h"

namespace ils {

namespace {

Verdict upper(double stat, double c5, double c1) {
  if (stat > c1) return Verdict::kOutlier;
  if (stat > c5) return Verdict::kStraggler;
  return Verdict::kNone;
}

Verdict lower(double stat, double c5, double c1) {
  if (stat < c1) return Verdict::kOutlier;
  if (stat < c5) return Verdict::kStraggler;
  return Verdict::kNone;
}

OutlierTest refused(std::string why) {
  OutlierTest t;
  t.note = std::move(why);
  return t;
}

double sumSquares(const std::vector<double>& x, size_t from, size_t to) {
  double s = 0;
  for (size_t i = from; i < to; ++i) s += x[i];
  const double m = s / static_cast<double>(to - from);
  double q = 0;
  for (size_t i = from; i < to; ++i) q += (x[i] - m) * (x[i] - m);
  return q;
}

OutlierTest cochran(const std::vector<ScreeningCell>& cells, int& nUsed) {
  const int p = static_cast<int>(cells.size());
  if (p < 2) return refused("Cochran's test needs at least 2 laboratories");
  std::map<int, int> counts;
  for (const auto& c : cells) {
    if (c.replicates < 2)
      return refused("Cochran's test needs at least 2 results in every cell (laboratory " +
                     std::to_string(c.lab) + " has " + std::to_string(c.replicates) + ")");
    ++counts[c.replicates];
  }
  int n = 0, most = 0;
  for (auto [count, cellsWith] : counts)
    if (cellsWith > most) most = cellsWith, n = count;
  nUsed = n;
  for (const auto& c : cells)
    if (std::abs(c.replicates - n) > 1)
      return refused("Cochran's test needs nearly equal replicate counts (laboratory " +
                     std::to_string(c.lab) + " has " + std::to_string(c.replicates) +
                     " results, most cells " + std::to_string(n) + ")");
  double total = 0, largest = -1;
  int lab = 0;
  for (const auto& c : cells) {
    const double v = c.sd * c.sd;
    total += v;
    if (v > largest) largest = v, lab = c.lab;
  }
  if (total <= 0) return refused("Cochran's test is undefined: every cell variance is zero");
  OutlierTest t;
  t.evaluated = true;
  if (counts.size() > 1)
    t.note = "replicate counts differ; n = " + std::to_string(n) +
             " (most cells) is used and the test is approximate";
  t.labs = {lab};
  t.statistic = largest / total;
  t.critical5 = cochranCritical(p, n, 0.05);
  t.critical1 = cochranCritical(p, n, 0.01);
  t.verdict = upper(t.statistic, t.critical5, t.critical1);
  return t;
}

}  // namespace

const char* verdictMark(Verdict v) {
  switch (v) {
    case Verdict::kStraggler:
      return "*";
    case Verdict::kOutlier:
      return "**";
    case Verdict::kNone:
      break;
  }
  return "";
}

MaterialScreening screenMaterial(const std::vector<ScreeningCell>& cells) {
  MaterialScreening r;
  const int p = static_cast<int>(cells.size());
  r.labs = p;
  r.cochran = cochran(cells, r.replicates);

  // Cell means in ascending order, with their laboratories.
  std::vector<size_t> order(cells.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return cells[a].mean < cells[b].mean; });
  std::vector<double> x;
  for (size_t i : order) x.push_back(cells[i].mean);
  const double s0 = p >= 2 ? sumSquares(x, 0, x.size()) : 0;

  if (p < 3) {
    r.grubbsHigh = r.grubbsLow = refused("Grubbs' test needs at least 3 laboratories");
  } else if (s0 <= 0) {
    r.grubbsHigh = r.grubbsLow = refused("Grubbs' test is undefined: every cell mean is equal");
  } else {
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / p;
    const double s = std::sqrt(s0 / (p - 1));
    const double c5 = grubbsSingleCritical(p, 0.05), c1 = grubbsSingleCritical(p, 0.01);
    auto single = [&](double stat, int lab) {
      OutlierTest t;
      t.evaluated = true;
      t.labs = {lab};
      t.statistic = stat;
      t.critical5 = c5;
      t.critical1 = c1;
      t.verdict = upper(stat, c5, c1);
      return t;
    };
    r.grubbsHigh = single((x.back() - mean) / s, cells[order.back()].lab);
    r.grubbsLow = single((mean - x.front()) / s, cells[order.front()].lab);
  }

  if (p < 4) {
    r.doubleHigh = r.doubleLow = refused("Grubbs' double test needs at least 4 laboratories");
  } else if (s0 <= 0) {
    r.doubleHigh = r.doubleLow = refused("Grubbs' double test is undefined: every cell mean is equal");
  } else {
    const double c5 = grubbsDoubleCritical(p, 0.05), c1 = grubbsDoubleCritical(p, 0.01);
    auto pair = [&](double rest, int labA, int labB) {
      OutlierTest t;
      t.evaluated = true;
      t.labs = {labA, labB};
      t.statistic = rest / s0;
      t.critical5 = c5;
      t.critical1 = c1;
      t.verdict = lower(t.statistic, c5, c1);
      return t;
    };
    const size_t n = x.size();
    r.doubleHigh = pair(sumSquares(x, 0, n - 2), cells[order[n - 1]].lab, cells[order[n - 2]].lab);
    r.doubleLow = pair(sumSquares(x, 2, n), cells[order[0]].lab, cells[order[1]].lab);
  }
  return r;
}

}  // namespace ils
