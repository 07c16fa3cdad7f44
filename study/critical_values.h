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
// The distribution has no closed form. It is computed by a seeded Monte Carlo simulation of
// 2^22 normal samples of size p (xoshiro256** generator, seed fixed per p, Marsaglia's polar
// normal deviates), taking the empirical alpha / 2 quantile. The result is deterministic and
// cached per (p, alpha) for the life of the process. Its sampling error (one standard error) is
// about 1e-5 for p <= 5 and up to 2e-4 near p = 10..40; it reproduces the published 4-digit
// tables to within 3e-4, which is far below the spacing that separates a verdict in practice.
// One call for a new p costs about 0.3 s (p = 10) to 1.5 s (p = 40).
double grubbsDoubleCritical(int p, double alpha);

}  // namespace ils
