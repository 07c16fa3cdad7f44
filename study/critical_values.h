// Critical values of the consistency and outlier statistics of an interlaboratory study, for any
// number p of laboratories and n of replicates, from the t and F distributions.
//
// Every function returns NaN when p or n is below the smallest size its statistic is defined for
// (noted per function) or alpha is not in (0, 0.5).
#pragma once

namespace ils {

// The significance level of the h and k flags: the programs' table of critical values is h and k
// at 0.5 % (flag 1 at 87 % of the critical value, flag 2 at it).
inline constexpr double kHkSignificance = 0.005;

// Mandel's h: (p - 1) t / sqrt(p (t^2 + p - 2)), t the two-sided alpha point of Student's t with
// p - 2 degrees of freedom. p >= 3.
double mandelHCritical(int p, double alpha);

// Mandel's k: sqrt(p / (1 + (p - 1) / F)), F the upper alpha point of F with n - 1 and
// (p - 1)(n - 1) degrees of freedom. p >= 2, n >= 2.
double mandelKCritical(int p, int n, double alpha);

// Cochran's C (largest cell variance over their sum), upper critical value
// 1 / (1 + (p - 1) / F), F the upper alpha / p point of F with n - 1 and (p - 1)(n - 1) degrees
// of freedom. p >= 2, n >= 2.
double cochranCritical(int p, int n, double alpha);

// Grubbs' single-outlier statistic (x_max - mean) / s or (mean - x_min) / s, upper critical value
// (p - 1) / sqrt(p) * sqrt(t^2 / (p - 2 + t^2)), t the upper alpha / (2p) point of Student's t
// with p - 2 degrees of freedom (the two-sided levels of the published tables). p >= 3.
double grubbsSingleCritical(int p, double alpha);

// Grubbs' double-outlier statistic s^2(p-1,p) / s0^2 (the sum of squares of the cell means
// without the two highest, or the two lowest, over that of all p), LOWER critical value: the
// alpha / 2 point of its distribution for one side (the published tables split alpha between the
// two sides, as for the single test). p >= 4, alpha in (0, 0.25].
//
// The distribution has no closed form; it is computed by numerical integration, without
// sampling: the law of the largest studentized deviation of p - 2 normal values by a recursion
// in the sample size (each step a Student's t integral on a grid of 512 steps), then the
// probability of the two highest as a two-fold integral over that law and an angle (Gauss-
// Legendre), solved for the level. The values are accurate to about 2e-6, cached per
// (p, alpha), and take some 10 ms for p = 10 and 60 ms for p = 40 on first use.
double grubbsDoubleCritical(int p, double alpha);

}  // namespace ils
