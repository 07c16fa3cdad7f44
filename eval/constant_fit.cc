#include "eval/constant_fit.h"

#include <array>
#include <vector>

namespace ils {

float tCritical(int df) {
  static constexpr std::array<float, 11> kTable = {6.314f, 2.92f,  2.353f, 2.132f, 2.015f, 1.943f,
                                                   1.895f, 1.86f,  1.833f, 1.812f, 1.75f};
  if (df < 1) return std::numeric_limits<float>::quiet_NaN();
  if (df <= static_cast<int>(kTable.size())) return kTable[static_cast<size_t>(df - 1)];
  // The Cornish-Fisher expansion of the t quantile around the normal one (z for 95 %).
  const double z = 1.6448536269514722;
  const double z2 = z * z, z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2;
  const double v = df;
  const double g1 = (z3 + z) / 4;
  const double g2 = (5 * z5 + 16 * z3 + 3 * z) / 96;
  const double g3 = (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / 384;
  const double g4 = (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / 92160;
  return static_cast<float>(z + g1 / v + g2 / (v * v) + g3 / (v * v * v) + g4 / (v * v * v * v));
}

namespace {

bool allEqual(const std::vector<double>& v, int n) {
  for (int i = 2; i <= n; ++i) {
    if (v[static_cast<size_t>(i)] != v[1]) return false;
  }
  return true;
}

}  // namespace

SlopeRegression slopeRegression(const EvalData& d, RegressedSD which) {
  SlopeRegression r;
  const int n = d.evalCount;
  const std::vector<double>& x = d.evalMean;
  const std::vector<double>& y = which == RegressedSD::Min ? d.evalMinSD : d.evalReproSD;
  r.df = n - 2;
  r.critical = tCritical(r.df);
  if (n < 3) {
    r.failure = kTestTooFewMaterials;
    return r;
  }
  if (allEqual(x, n)) {
    r.failure = kTestEqualMeans;
    return r;
  }

  double sx = 0, sy = 0, sxy = 0, sxx2 = 0;
  for (int i = 1; i <= n; ++i) {
    const double xi = x[static_cast<size_t>(i)], yi = y[static_cast<size_t>(i)];
    sx += xi;
    sy += yi;
    sxy += xi * yi;
    sxx2 += xi * xi;
  }
  const double divisor = n * sxx2 - sx * sx;
  const double xm = sx / n, ym = sy / n;
  double qx = 0, qy = 0;
  for (int i = 1; i <= n; ++i) {
    const double dx = x[static_cast<size_t>(i)] - xm, dy = y[static_cast<size_t>(i)] - ym;
    qx += dx * dx;
    qy += dy * dy;
  }
  const double vx = qx / (n - 1), vy = qy / (n - 1);
  // Means that differ by less than the arithmetic resolves leave no slope either.
  if (!(divisor > 0) || !(vx > 0)) {
    r.failure = kTestEqualMeans;
    return r;
  }

  if (allEqual(y, n) || !(vy > 0)) {
    // The same SD for every material: no slope and no residual; r-square is 0/0.
    r.slope = 0;
    r.residualVariance = 0;
    return r;
  }

  const double b = (n * sxy - sx * sy) / divisor;
  r.slope = b;
  r.rSquare = b * b * vx / vy;
  // A perfect straight line can give an r-square a rounding step above 1; its residual
  // variance is 0, not a negative number whose signed root would turn the sign of t.
  double resid = (n - 1) * (1 - r.rSquare) / (n - 2) * vy;
  if (resid < 0) resid = 0;
  r.residualVariance = resid;
  const double slopeSE = signedSqrt(resid / ((n - 1) * vx));
  if (slopeSE > 0) {
    r.t = b / slopeSE;
  } else {
    r.t = b > 0 ? std::numeric_limits<double>::infinity()
          : b < 0 ? -std::numeric_limits<double>::infinity()
                  : kUndefined;
  }
  r.caution = r.critical < r.t;
  return r;
}

ConstantModelResult computeConstantModel(EvalData& d) {
  ConstantModelResult out;
  const int n = d.evalCount;
  double sr = 0, sm = 0;
  for (int i = 1; i <= n; ++i) {
    sr += d.evalReproSD[static_cast<size_t>(i)] * d.evalReproSD[static_cast<size_t>(i)];
    if (d.hasMinSD) sm += d.evalMinSD[static_cast<size_t>(i)] * d.evalMinSD[static_cast<size_t>(i)];
  }
  d.constReproSD = n > 0 ? signedSqrt(sr / n) : kUndefined;
  out.repro = slopeRegression(d, RegressedSD::Repro);
  d.reproCaution = out.repro.caution;
  d.constReproRsq = out.repro.rSquare;
  d.constReproSE = signedSqrt(out.repro.residualVariance);
  d.reproTestFailure = out.repro.failure;
  if (d.hasMinSD) {
    d.constMinSD = n > 0 ? signedSqrt(sm / n) : kUndefined;
    out.min = slopeRegression(d, RegressedSD::Min);
    d.minCaution = out.min.caution;
    d.constMinRsq = out.min.rSquare;
    d.constMinSE = signedSqrt(out.min.residualVariance);
    d.minTestFailure = out.min.failure;
  }
  return out;
}

}  // namespace ils
