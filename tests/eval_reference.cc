#include "tests/eval_reference.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ils::reference {

namespace {

double signedRoot(double v) { return v < 0 ? -std::sqrt(-v) : std::sqrt(v); }

double rms(const std::array<double, EvalFigures::n>& v) {
  double sum = 0;
  for (double x : v) sum += x * x;
  return std::sqrt(sum / EvalFigures::n);
}

// Least-squares straight line of y on x: slope, r-square, residual SD, and whether the slope
// is positive beyond the one-sided 95 % critical value of t for n - 2 = 3 degrees of freedom.
void regression(const std::array<double, EvalFigures::n>& x,
                const std::array<double, EvalFigures::n>& y, double& rsq, double& se,
                bool& caution) {
  const int n = EvalFigures::n;
  const double xm = std::accumulate(x.begin(), x.end(), 0.0) / n;
  const double ym = std::accumulate(y.begin(), y.end(), 0.0) / n;
  double qx = 0, qy = 0, qxy = 0;
  for (int i = 0; i < n; ++i) {
    qx += (x[i] - xm) * (x[i] - xm);
    qy += (y[i] - ym) * (y[i] - ym);
    qxy += (x[i] - xm) * (y[i] - ym);
  }
  const double b = qxy / qx;
  rsq = b * b * qx / qy;
  const double residual = (qy - b * b * qx) / (n - 2);
  se = std::sqrt(residual);
  caution = b / std::sqrt(residual / qx) > 2.353;
}

// s = sqrt(A + B C^2) fitted to (C, s) as the line y = A + B x in x = C^2, y = s^2, by least
// squares with each squared residual weighted by 1 / x, and again by 1 / y: the solutions of
// the two normal equations of each weighting.
EvalFigures::Fit generalFit(const std::array<double, EvalFigures::n>& c,
                            const std::array<double, EvalFigures::n>& s) {
  const int n = EvalFigures::n;
  double w = 0, wx = 0, wy = 0, wxx = 0, wxy = 0;
  auto solve = [&](double& a, double& b) {
    // sum w (y - A - B x) = 0 and sum w x (y - A - B x) = 0
    const double det = w * wxx - wx * wx;
    a = signedRoot((wy * wxx - wx * wxy) / det);
    b = signedRoot((w * wxy - wx * wy) / det);
  };
  EvalFigures::Fit f;
  for (int pass = 0; pass < 2; ++pass) {
    w = wx = wy = wxx = wxy = 0;
    for (int i = 0; i < n; ++i) {
      const double x = c[i] * c[i], y = s[i] * s[i];
      const double weight = pass == 0 ? 1 / x : 1 / y;
      w += weight;
      wx += weight * x;
      wy += weight * y;
      wxx += weight * x * x;
      wxy += weight * x * y;
    }
    if (pass == 0) {
      solve(f.aC, f.bC);
    } else {
      solve(f.aR, f.bR);
    }
  }
  return f;
}

}  // namespace

double modelValue(double c, double a, double b) { return std::sqrt(a * a + c * b * c * b); }

EvalFigures evalFigures() {
  EvalFigures e;
  std::array<MaterialFigures, kMats> f;
  for (int m = 0; m < kMats; ++m) f[m] = figures(m);
  for (int i = 0; i < kMats; ++i) e.material[i] = i;
  std::sort(e.material.begin(), e.material.end(),
            [&](int a, int b) { return f[a].mean < f[b].mean; });
  std::array<double, EvalFigures::n> relR{}, relM{}, indexR{};
  const double factor = static_cast<double>(2.8f);
  for (int i = 0; i < kMats; ++i) {
    const MaterialFigures& m = f[e.material[i]];
    e.mean[i] = m.mean;
    e.reproSD[i] = m.sR;
    e.minSD[i] = m.sMin;
    relR[i] = m.sR / m.mean;
    relM[i] = m.sMin / m.mean;
    indexR[i] = m.sR * factor;
  }
  e.constRepro = rms(e.reproSD);
  e.constMin = rms(e.minSD);
  regression(e.mean, e.reproSD, e.reproRsq, e.reproSE, e.reproCaution);
  regression(e.mean, e.minSD, e.minRsq, e.minSE, e.minCaution);
  e.relRepro = rms(relR);
  e.relMin = rms(relM);
  e.reproSDFit = generalFit(e.mean, e.reproSD);
  e.reproRFit = generalFit(e.mean, indexR);
  e.minSDFit = generalFit(e.mean, e.minSD);
  return e;
}

}  // namespace ils::reference
