#include "precision/estimate_uncertainty.h"

#include <algorithm>
#include <cmath>

#include "precision/result_table.h"

namespace ils::precision {

namespace {
// The two-sided 95 % point of the normal distribution the standard rounds to 1.96.
constexpr double kZ = 1.96;
}  // namespace

double repeatabilityUncertainty(int p, double n) {
  if (p < 1 || !(n > 1)) return kMissing;
  return kZ * std::sqrt(1 / (2 * p * (n - 1)));
}

double reproducibilityUncertainty(int p, double n, double gamma) {
  if (p < 2 || !(n >= 1) || !(gamma >= 1) || std::isinf(gamma)) return kMissing;
  const double g2 = gamma * gamma;
  const double a = 1 + n * (g2 - 1);
  return kZ * std::sqrt((p * a * a + (n - 1) * (p - 1)) / (2 * g2 * g2 * n * n * (p - 1) * p));
}

EstimateUncertainty estimateUncertainty(int p, double srDf, double nBar, double sr, double sR) {
  EstimateUncertainty u{kMissing, kMissing};
  if (srDf > 0) u.ar = kZ / std::sqrt(2 * srDf);
  if (!isMissing(sr) && !isMissing(sR) && sr > 0 && !isMissing(nBar))
    u.aR = reproducibilityUncertainty(p, nBar, std::max(1.0, sR / sr));
  return u;
}

}  // namespace ils::precision
