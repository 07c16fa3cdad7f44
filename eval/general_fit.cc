#include "eval/general_fit.h"

#include <array>
#include <cassert>

namespace ils {

namespace {

const std::array<GeneralKey, 3> kKeys = {{
    {GeneralStat::ReproSD, "REPRODUCIBILITY SD for ", "reproducibility SD", &EvalData::genReproSD},
    {GeneralStat::ReproR, "REPRODUCIBILITY INDEX for ", "reproducibility index",
     &EvalData::genReproR},
    {GeneralStat::MinSD, "MINIMUM SD for ", "minimum SD", &EvalData::genMinSD},
}};

}  // namespace

const GeneralKey& generalKey(GeneralStat stat) {
  const GeneralKey& k = kKeys[static_cast<size_t>(stat)];
  assert(k.stat == stat);
  return k;
}

double observedValue(const EvalData& d, GeneralStat stat, int i) {
  const size_t at = static_cast<size_t>(i);
  switch (stat) {
    case GeneralStat::ReproR:
      return d.evalReproSD[at] * kIndexFactorWide;
    case GeneralStat::MinSD:
      return d.evalMinSD[at];
    case GeneralStat::ReproSD:
      break;
  }
  return d.evalReproSD[at];
}

GeneralFit fitGeneralModel(const EvalData& d, GeneralStat stat) {
  const int n = d.evalCount;
  GeneralFit f;
  f.aC = f.bC = f.aR = f.bR = kUndefined;

  bool zeroX = false, zeroY = false, sameX = true;
  double sx = 0, sy = 0, s1x = 0, syx = 0, sxxy = 0, sxy = 0, s1y = 0;
  double firstX = 0;
  for (int i = 1; i <= n; ++i) {
    const double mean = d.evalMean[static_cast<size_t>(i)];
    const double s = observedValue(d, stat, i);
    const double x = mean * mean;
    const double y = s * s;
    if (i == 1) firstX = x;
    if (x != firstX) sameX = false;
    sx += x;
    sy += y;
    // A zero x or y makes its fit undefined; its reciprocal sums are then not needed.
    if (x == 0) {
      zeroX = true;
    } else {
      s1x += 1 / x;
      syx += y / x;
    }
    if (y == 0) {
      zeroY = true;
    } else {
      sxxy += (x * x) / y;
      sxy += x / y;
      s1y += 1 / y;
    }
  }
  const double nn = static_cast<double>(n) * n;  // wide, so no count overflows it

  if (n < 2) {
    f.cFailure = f.rFailure = kFitTooFewMaterials;
    return f;
  }

  // Weights 1/x: the normal equations A S1x + B n = Syx and A n + B Sx = Sy.
  if (zeroX) {
    f.cFailure = kFitZeroMean;
  } else if (sameX) {
    f.cFailure = kFitEqualMeans;
  } else {
    const double d1 = sx * s1x - nn;
    if (d1 > 0) {
      f.aC = signedSqrt((sx * syx - n * sy) / d1);
      f.bC = signedSqrt((sy * s1x - n * syx) / d1);
    } else {
      f.cFailure = kFitEqualMeans;
    }
  }

  // Weights 1/y: A S1y + B Sxy = n and A Sxy + B Sxxy = Sx.
  if (zeroY) {
    f.rFailure = kFitZeroValue;
  } else if (sameX) {
    f.rFailure = kFitEqualMeans;
  } else {
    const double d2 = s1y * sxxy - sxy * sxy;
    if (d2 > 0) {
      f.aR = signedSqrt((n * sxxy - sx * sxy) / d2);
      f.bR = signedSqrt((sx * s1y - n * sxy) / d2);
    } else {
      f.rFailure = kFitEqualMeans;
    }
  }
  return f;
}

}  // namespace ils
