#include "precision/supplement.h"

#include <cmath>

namespace ils::precision {

namespace {

// Duplicates change what s_r and s_R are made of; the intervals and the robust figures here
// are those of single results per replicate.
bool hasDuplicates(const MaterialEvaluation& m) { return m.hasDuplicates; }

}  // namespace

RobustPrecision robustOf(const MaterialEvaluation& m) {
  if (hasDuplicates(m)) {
    RobustPrecision none;
    none.note = "not given for duplicate results";
    return none;
  }
  std::vector<RobustCell> cells;
  for (const Cell& c : m.cells) {
    if (c.excluded || c.n < 1 || isMissing(c.mean)) continue;
    cells.push_back({c.mean, c.sd, c.n});
  }
  return robustPrecision(cells);
}

double percentDifference(double robust, double classical) {
  if (isMissing(robust) || isMissing(classical) || classical == 0) return kMissing;
  return 100 * (robust - classical) / classical;
}

Interval srIntervalOf(const MaterialEvaluation& m) {
  if (hasDuplicates(m)) {
    Interval none;
    none.note = "not given for duplicate results";
    return none;
  }
  return chiSquareInterval(m.sr, m.srDf);
}

Interval sRIntervalOf(const MaterialEvaluation& m) {
  if (hasDuplicates(m)) {
    Interval none;
    none.note = "not given for duplicate results";
    return none;
  }
  return reproducibilityInterval(m.sr, m.srDf, m.sd, m.p, m.nBar);
}

HorRat horratOf(const MaterialEvaluation& m, double factor) {
  return horrat(m.mean, m.rsdR, factor);
}

LevelRelationships relationshipsOf(const Evaluation& e, bool reproducibility) {
  std::vector<LevelPoint> pts;
  for (const MaterialEvaluation& m : e.materials) {
    const double s = reproducibility ? m.sR : m.sr;
    if (!isMissing(m.mean) && !isMissing(s)) pts.push_back({m.mean, s});
  }
  return fitLevelRelationships(pts);
}

}  // namespace ils::precision
