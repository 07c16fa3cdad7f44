// 95 % confidence intervals for the precision standard deviations. s_r: the exact chi-square
// interval with the pooled degrees of freedom. s_R: Graybill and Wang's modified large-sample
// interval (J. Amer. Statist. Assoc. 75 (1980) 869) for s_R^2 = s_d^2 / n-bar +
// (1 - 1 / n-bar) s_r^2, the between-laboratory mean square s_d^2 with p - 1 degrees of
// freedom. Pure functions of plain numbers.
#pragma once

#include <string>

namespace ils::precision {

// The confidence level every interval is given at.
inline constexpr double kIntervalLevel = 0.95;

struct Interval {
  bool evaluated = false;
  std::string note;  // why not, when not evaluated
  double lower = 0, upper = 0;
};

// s * sqrt(df / chi2(1 - alpha/2; df)) to s * sqrt(df / chi2(alpha/2; df)).
Interval chiSquareInterval(double s, double df, double level = kIntervalLevel);

// The interval of s_R from s_r (with srDf degrees of freedom), s_d (the square root of the
// between-laboratory mean square, sum n_i (mean_i - mean)^2 / (p - 1)), p and n-bar. Where s_d
// is below s_r (s_L taken as zero), s_d is taken equal to s_r, as the estimate s_R = s_r does.
Interval reproducibilityInterval(double sr, double srDf, double sd, int p, double nBar,
                                 double level = kIntervalLevel);

}  // namespace ils::precision
