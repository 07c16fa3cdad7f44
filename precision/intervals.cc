#include "precision/intervals.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>

namespace ils::precision {

namespace {

// chi2 quantile at probability q with df degrees of freedom.
double chi2(double q, double df) {
  return boost::math::quantile(boost::math::chi_squared(df), q);
}

}  // namespace

Interval chiSquareInterval(double s, double df, double level) {
  Interval out;
  if (!std::isfinite(s) || s < 0) {
    out.note = "no standard deviation";
    return out;
  }
  if (!(df > 0)) {
    out.note = "no degrees of freedom";
    return out;
  }
  const double alpha = 1 - level;
  out.lower = s * std::sqrt(df / chi2(1 - alpha / 2, df));
  out.upper = s * std::sqrt(df / chi2(alpha / 2, df));
  out.evaluated = true;
  return out;
}

Interval reproducibilityInterval(double sr, double srDf, double sd, int p, double nBar,
                                 double level) {
  Interval out;
  if (!std::isfinite(sr) || !std::isfinite(sd) || sr < 0 || sd < 0) {
    out.note = "no s_r or s_d";
    return out;
  }
  if (!(srDf > 0) || p < 2 || !(nBar >= 1)) {
    out.note = "needs two laboratories and repeated results";
    return out;
  }
  const double alpha = 1 - level;
  const double msL = std::max(sd * sd, sr * sr), msR = sr * sr;
  const double dfL = p - 1;
  const double c1 = 1 / nBar, c2 = 1 - 1 / nBar;
  const double theta = c1 * msL + c2 * msR;
  // G_i = 1 - df_i / chi2(1 - alpha/2; df_i), H_i = df_i / chi2(alpha/2; df_i) - 1.
  const double gL = 1 - dfL / chi2(1 - alpha / 2, dfL), hL = dfL / chi2(alpha / 2, dfL) - 1;
  const double gR = 1 - srDf / chi2(1 - alpha / 2, srDf), hR = srDf / chi2(alpha / 2, srDf) - 1;
  const double low = theta - std::sqrt(std::pow(gL * c1 * msL, 2) + std::pow(gR * c2 * msR, 2));
  const double high = theta + std::sqrt(std::pow(hL * c1 * msL, 2) + std::pow(hR * c2 * msR, 2));
  out.lower = std::sqrt(std::max(0.0, low));
  out.upper = std::sqrt(high);
  out.evaluated = true;
  return out;
}

}  // namespace ils::precision
