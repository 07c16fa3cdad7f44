#include "precision/consistency.h"

#include <cmath>
#include <map>

#include "study/critical_values.h"

namespace ils::precision {

namespace {

// The programs flag at 87 % of the 0.5 % critical value.
constexpr double kNearCritical = 0.87;

bool retained(const Cell& c) { return !c.excluded && c.n > 0; }

CriticalPair pairOf(CriticalSet set, double programs, double iso5, double iso1) {
  CriticalPair c;
  if (set == CriticalSet::kPrograms) {
    if (std::isnan(programs)) return c;
    c.level1 = kNearCritical * programs;
    c.level2 = programs;
  } else {
    if (std::isnan(iso5) || std::isnan(iso1)) return c;
    c.level1 = iso5;
    c.level2 = iso1;
  }
  return c;
}

}  // namespace

int typicalReplicates(const std::vector<Cell>& cells) {
  std::map<int, int> counts;
  for (const Cell& c : cells)
    if (retained(c) && c.n >= 2) ++counts[c.n];
  int n = 0, most = 0;
  for (auto [count, cellsWith] : counts)
    if (cellsWith > most) most = cellsWith, n = count;
  return n;
}

CriticalPair hCriticalPair(CriticalSet set, int p) {
  if (p < 3) return {};
  return pairOf(set, set == CriticalSet::kPrograms ? mandelHCritical(p, kHkSignificance) : 0,
                set == CriticalSet::kIso ? mandelHCritical(p, 0.05) : 0,
                set == CriticalSet::kIso ? mandelHCritical(p, 0.01) : 0);
}

CriticalPair kCriticalPair(CriticalSet set, int p, int n) {
  if (p < 2 || n < 2) return {};
  return pairOf(set, set == CriticalSet::kPrograms ? mandelKCritical(p, n, kHkSignificance) : 0,
                set == CriticalSet::kIso ? mandelKCritical(p, n, 0.05) : 0,
                set == CriticalSet::kIso ? mandelKCritical(p, n, 0.01) : 0);
}

int flagOf(CriticalSet set, double v, const CriticalPair& c) {
  if (isMissing(v) || isMissing(c.level1) || isMissing(c.level2)) return -1;
  const double a = std::fabs(v);
  if (set == CriticalSet::kPrograms) return a >= c.level2 ? 2 : a >= c.level1 ? 1 : 0;
  return a > c.level2 ? 2 : a > c.level1 ? 1 : 0;
}

void consistency(MaterialEvaluation& m, CriticalSet set) {
  m.replicatesUsed = typicalReplicates(m.cells);
  double spread = kMissing;  // the standard deviation of the cell means about the general mean
  if (m.p >= 2) {
    double q = 0;
    for (const Cell& c : m.cells)
      if (retained(c)) q += (c.mean - m.mean) * (c.mean - m.mean);
    spread = std::sqrt(q / (m.p - 1));
  }
  const CriticalPair hc = hCriticalPair(set, m.p);
  const CriticalPair kc = kCriticalPair(set, m.p, m.replicatesUsed);
  m.hCritical1 = hc.level1;
  m.hCritical2 = hc.level2;
  m.kCritical1 = kc.level1;
  m.kCritical2 = kc.level2;
  const bool tooFew = m.p < 3;
  for (Cell& c : m.cells) {
    c.h = c.k = kMissing;
    c.hFlag = c.kFlag = -1;
    if (!retained(c)) continue;
    if (!isMissing(spread) && spread > 0) c.h = (c.mean - m.mean) / spread;
    if (c.n >= 2 && !isMissing(m.sWithin) && m.sWithin > 0) c.k = c.sd / m.sWithin;
    if (tooFew) continue;
    c.hFlag = flagOf(set, c.h, hc);
    c.kFlag = flagOf(set, c.k, kc);
  }
}

}  // namespace ils::precision
