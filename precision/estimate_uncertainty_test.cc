#include "precision/estimate_uncertainty.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "precision/result_table.h"

namespace ils::precision {
namespace {

std::string three(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// The sizes of the standard's table (ISO 5725-1:1994 Table 1, ISO 5725-2:2019 Table A.1):
// A_r for n = 2, 3, 4, then A_R for gamma = 1, 2 and 5, each for n = 2, 3, 4, by the number of
// laboratories p. The values are the formulas evaluated separately in double precision, to
// three decimals (the table prints two).
TEST(EstimateUncertainty, TableA1) {
  struct Row {
    int p;
    const char* values[12];
  };
  const Row table[] = {
      {5, {"0.620", "0.438", "0.358", "0.465", "0.372", "0.319", "0.611", "0.582", "0.567", "0.679", "0.675", "0.672"}},
      {10, {"0.438", "0.310", "0.253", "0.318", "0.258", "0.222", "0.408", "0.388", "0.378", "0.453", "0.450", "0.448"}},
      {15, {"0.358", "0.253", "0.207", "0.258", "0.209", "0.181", "0.327", "0.312", "0.303", "0.363", "0.361", "0.359"}},
      {20, {"0.310", "0.219", "0.179", "0.222", "0.180", "0.156", "0.281", "0.267", "0.261", "0.312", "0.310", "0.308"}},
      {25, {"0.277", "0.196", "0.160", "0.198", "0.161", "0.139", "0.250", "0.238", "0.232", "0.277", "0.275", "0.274"}},
      {30, {"0.253", "0.179", "0.146", "0.180", "0.147", "0.127", "0.227", "0.217", "0.211", "0.252", "0.251", "0.250"}},
      {35, {"0.234", "0.166", "0.135", "0.167", "0.136", "0.118", "0.210", "0.200", "0.195", "0.233", "0.231", "0.231"}},
      {40, {"0.219", "0.155", "0.127", "0.156", "0.127", "0.110", "0.196", "0.187", "0.182", "0.218", "0.216", "0.215"}},
  };
  const double gammas[] = {1, 2, 5};
  for (const Row& row : table) {
    SCOPED_TRACE(row.p);
    for (int n = 2; n <= 4; ++n) {
      EXPECT_EQ(three(repeatabilityUncertainty(row.p, n)), row.values[n - 2]) << "A_r n=" << n;
      for (int g = 0; g < 3; ++g)
        EXPECT_EQ(three(reproducibilityUncertainty(row.p, n, gammas[g])), row.values[3 + 3 * g + n - 2])
            << "A_R n=" << n << " gamma=" << gammas[g];
    }
  }
}

// For a study: A_r from the degrees of freedom of s_r, which is p (n - 1) for equal
// replicates, and A_R with n-bar and s_R / s_r; missing where the figures do not allow it.
TEST(EstimateUncertainty, ForAMaterial) {
  const EstimateUncertainty u = estimateUncertainty(10, 10, 2, 1.0, 2.0);
  EXPECT_DOUBLE_EQ(u.ar, repeatabilityUncertainty(10, 2));
  EXPECT_DOUBLE_EQ(u.aR, reproducibilityUncertainty(10, 2, 2));
  EXPECT_TRUE(isMissing(estimateUncertainty(10, 0, 1, kMissing, 2.0).ar));
  EXPECT_TRUE(isMissing(estimateUncertainty(10, 10, 2, 0.0, 0.0).aR));
  EXPECT_TRUE(isMissing(estimateUncertainty(1, 3, kMissing, 1.0, 1.0).aR));
  EXPECT_TRUE(isMissing(repeatabilityUncertainty(5, 1)));
  EXPECT_TRUE(isMissing(reproducibilityUncertainty(5, 2, 0.5)));
}

}  // namespace
}  // namespace ils::precision
