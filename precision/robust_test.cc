#include "precision/robust.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ils::precision {
namespace {

// Twelve laboratories' results of the worked example of Algorithm A in S. Subramanian, "The
// Algorithm A in Detail" (2025, after ISO 5725-5:1998 6.2 and ISO 13528:2015 Annex C), which
// prints the start (x* 1.510, s* 0.3559) and the first two updates (1.475, 0.4072; 1.460,
// 0.4486). Its limit, 1.453 and 0.4961, was computed independently (Python, from the
// standard's formulas): there the values cut stay the same from one update to the next.
const std::vector<double> kTwelve = {1.69, 0.74, 2.05, 1.14, 2.19, 1.39,
                                     1.52, 1.50, 1.58, 0.80, 1.21, 1.63};

TEST(AlgorithmA, ReproducesThePrintedSteps) {
  AlgorithmAResult a = algorithmA(kTwelve);
  ASSERT_TRUE(a.evaluated) << a.note;
  ASSERT_GE(a.steps.size(), 3u);
  const double printed[3][2] = {{1.510, 0.3559}, {1.475, 0.4072}, {1.460, 0.4486}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a.steps[i].location, printed[i][0], 0.0005) << "step " << i;
    EXPECT_NEAR(a.steps[i].scale, printed[i][1], 0.00005) << "step " << i;
  }
  EXPECT_NEAR(a.mean, 1.4533, 0.00005);
  EXPECT_NEAR(a.sd, 0.4961, 0.00005);
  // The stopping rule: the last two steps agree to the third figure of s*, the two before
  // them do not.
  const size_t n = a.steps.size();
  EXPECT_EQ(std::round(a.steps[n - 1].scale * 1000), std::round(a.steps[n - 2].scale * 1000));
  EXPECT_NE(std::round(a.steps[n - 2].scale * 1000), std::round(a.steps[n - 3].scale * 1000));
}

TEST(AlgorithmA, AnOutlierBarelyMovesTheRobustMean) {
  std::vector<double> v = kTwelve;
  v[4] = 219.0;  // a decimal point slipped
  AlgorithmAResult a = algorithmA(v);
  ASSERT_TRUE(a.evaluated);
  EXPECT_NEAR(a.mean, 1.4533, 0.05);
  EXPECT_LT(a.sd, 0.6);
}

TEST(AlgorithmA, RefusesWhatItCannotEstimate) {
  EXPECT_FALSE(algorithmA({1.0}).evaluated);
  AlgorithmAResult same = algorithmA({2.0, 2.0, 2.0, 2.5});
  EXPECT_FALSE(same.evaluated);
  EXPECT_NE(same.note.find("equal"), std::string::npos);
}

TEST(AlgorithmS, FactorsAreTheStandardsTable) {
  // ISO 5725-5:1998 (and ISO 13528:2005 Table C.1): eta and xi for 1 to 10 degrees of
  // freedom as printed. The factors are computed from the chi-square distribution (the
  // standard's derivation); two printed xi differ in the last digit (1.024 and 1.017 where the
  // derivation gives 1.0234 and 1.0164), hence the tolerance on xi.
  const double table[10][2] = {{1.645, 1.097}, {1.517, 1.054}, {1.444, 1.039}, {1.395, 1.032},
                               {1.359, 1.027}, {1.332, 1.024}, {1.310, 1.021}, {1.292, 1.019},
                               {1.277, 1.018}, {1.264, 1.017}};
  for (int df = 1; df <= 10; ++df) {
    AlgorithmSFactors f = algorithmSFactors(df);
    EXPECT_NEAR(f.eta, table[df - 1][0], 0.0005) << df;
    EXPECT_NEAR(f.xi, table[df - 1][1], 0.0007) << df;
  }
}

TEST(AlgorithmS, CutsALargeStandardDeviation) {
  // Ten cells of two results: one SD far out. Computed independently (Python, the formulas of
  // ISO 5725-5 6.3 with eta 1.645 and xi 1.097 for one degree of freedom): the updates give
  // 0.1369, 0.1433, 0.1453, 0.14598, 0.14619, and the rule stops at the fifth (0.146 twice);
  // the limit would be 0.1463.
  const std::vector<double> sds = {0.10, 0.12, 0.08, 0.15, 0.11, 0.09, 0.13, 0.10, 0.14, 0.90};
  AlgorithmSResult s = algorithmS(sds, 1);
  ASSERT_TRUE(s.evaluated) << s.note;
  EXPECT_NEAR(s.steps.front().scale, 0.115, 1e-12);  // the median
  EXPECT_NEAR(s.sd, 0.14619, 0.000005);
  EXPECT_EQ(s.steps.size(), 6u);
  EXPECT_FALSE(algorithmS({}, 1).evaluated);
  EXPECT_FALSE(algorithmS({0.0, 0.0, 0.1}, 1).evaluated);
}

TEST(RobustPrecision, FollowsFromBothAlgorithms) {
  // Balanced: s_L^2 = s*^2 - s_r^2 / n.
  std::vector<RobustCell> cells;
  const std::vector<double> sds = {0.10, 0.12, 0.08, 0.15, 0.11, 0.09, 0.13, 0.10, 0.14, 0.90,
                                   0.12, 0.11};
  for (size_t i = 0; i < kTwelve.size(); ++i) cells.push_back({kTwelve[i], sds[i], 3});
  RobustPrecision r = robustPrecision(cells);
  ASSERT_TRUE(r.evaluated) << r.note;
  EXPECT_EQ(r.p, 12);
  EXPECT_EQ(r.sds.df, 2);
  EXPECT_DOUBLE_EQ(r.mean, r.means.mean);
  EXPECT_DOUBLE_EQ(r.sr, r.sds.sd);
  EXPECT_NEAR(r.sL * r.sL, r.means.sd * r.means.sd - r.sr * r.sr / 3, 1e-12);
  EXPECT_NEAR(r.sR * r.sR, r.sL * r.sL + r.sr * r.sr, 1e-12);

  // Cells with one result count for the means only; without any repeated result there is
  // no s_r.
  std::vector<RobustCell> single;
  for (double m : kTwelve) single.push_back({m, std::nan(""), 1});
  RobustPrecision none = robustPrecision(single);
  EXPECT_FALSE(none.evaluated);
  EXPECT_TRUE(none.means.evaluated);
  EXPECT_NE(none.note.find("Algorithm S"), std::string::npos);
}

}  // namespace
}  // namespace ils::precision
