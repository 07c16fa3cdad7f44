// Restricted maximum likelihood for the variance components of one material (ISO 5725-2:2019
// 8.4.6.2 and Annex B.2): the one-way random-effects model y_ij = m + B_i + e_ij with any
// n_i >= 1. Given gamma = sigma_L^2 / sigma_r^2, sigma_r^2 has a closed form; gamma >= 0 is
// found by maximising the profiled restricted likelihood. For a balanced study the estimates
// equal the analysis of variance's unless its s_L^2 is negative.
#pragma once

#include <optional>
#include <vector>

namespace ils::precision {

// What one laboratory's cell contributes: its size, mean and standard deviation (n - 1
// divisor; not used, and may be missing, where n is 1).
struct CellMoments {
  int n = 0;
  double mean = 0;
  double sd = 0;
};

struct RemlEstimate {
  double gamma = 0;   // sigma_L^2 / sigma_r^2 at the maximum (0 on the boundary)
  double sr2 = 0;     // sigma_r^2 = (W + sum w_i (y_i - m)^2) / (N - 1), W the within squares
  double sL2 = 0;     // gamma sigma_r^2
  double mean = 0;    // m = sum w_i y_i / sum w_i, w_i = n_i / (1 + n_i gamma)
  double meanSe = 0;  // its standard error, sqrt(sigma_r^2 / sum w_i)
  double sr() const;
  double sL() const;
  double sR() const;  // sqrt(sigma_L^2 + sigma_r^2)
};

// The estimates from the cells with at least one result; none for fewer than two such cells
// or without a cell of two or more results (no within-cell degrees of freedom). Where every
// cell's results are all equal, sigma_r is 0 and sigma_L^2 the variance of the cell means.
std::optional<RemlEstimate> estimateReml(const std::vector<CellMoments>& cells);

}  // namespace ils::precision
