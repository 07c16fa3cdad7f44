// How far the estimates s_r and s_R may lie from sigma_r and sigma_R, at about 95 %: ISO
// 5725-2:2019 Annex A (ISO 5725-1:1994 6.3). s_r is expected within sigma_r (1 +- A_r) and s_R
// within sigma_R (1 +- A_R). The figures serve to plan how many laboratories a study needs;
// they are not a confidence interval of the study's own estimates.
#pragma once

namespace ils::precision {

// The note every output that gives A_r and A_R carries with them.
inline constexpr const char* kEstimateUncertaintyNote =
    "A(r), A(R): with about 95 % probability s(r) lies within sigma(r) (1 +- A(r)) and "
    "s(R) within sigma(R) (1 +- A(R)); ISO 5725-2 gives them to plan the number of "
    "laboratories.";

// A_r = 1.96 sqrt(1 / (2 p (n - 1))), p laboratories of n results each; missing unless
// p >= 1 and n > 1.
double repeatabilityUncertainty(int p, double n);

// A_R = 1.96 sqrt((p (1 + n (gamma^2 - 1))^2 + (n - 1)(p - 1)) / (2 gamma^4 n^2 (p - 1) p)),
// gamma = sigma_R / sigma_r; missing unless p >= 2, n >= 1 and gamma >= 1.
double reproducibilityUncertainty(int p, double n, double gamma);

// A_r and A_R of one material of a study: A_r from the degrees of freedom of s_r,
// 1.96 / sqrt(2 srDf) (p (n - 1) with equal replicates), A_R with n-bar for n and gamma =
// s_R / s_r. Each is missing where its inputs do not allow it (no within-cell degrees of
// freedom, s_r = 0, fewer than two laboratories).
struct EstimateUncertainty {
  double ar;
  double aR;
};
EstimateUncertainty estimateUncertainty(int p, double srDf, double nBar, double sr, double sR);

}  // namespace ils::precision
