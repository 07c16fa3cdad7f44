#include "eval/constant_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eval/model_test_data.h"

namespace ils {
namespace {

constexpr RegressedSD kRepro = RegressedSD::Repro;
constexpr RegressedSD kMin = RegressedSD::Min;

using testing::makeEvalData;

const std::vector<double> kMeans = {10, 20, 30, 40, 50};

TEST(SlopeRegression, RisingSDsRaiseTheCaution) {
  EvalData d = makeEvalData(kMeans, {1.1, 1.9, 3.2, 3.9, 5.0});
  SlopeRegression r = slopeRegression(d, kRepro);
  EXPECT_EQ(r.failure, kTestMade);
  EXPECT_NEAR(r.slope, 0.098, 1e-12);
  EXPECT_NEAR(r.rSquare, 0.99338, 5e-6);
  EXPECT_NEAR(r.t, 21.2, 0.05);
  EXPECT_EQ(r.df, 3);
  EXPECT_EQ(r.critical, 2.353f);
  EXPECT_TRUE(r.caution);
}

TEST(SlopeRegression, FallingOrFlatSDsRaiseNone) {
  SlopeRegression falling =
      slopeRegression(makeEvalData(kMeans, {5.0, 3.9, 3.2, 1.9, 1.1}), kRepro);
  EXPECT_NEAR(falling.t, -21.2, 0.05);
  EXPECT_FALSE(falling.caution);
  SlopeRegression flat = slopeRegression(makeEvalData(kMeans, {2.0, 2.1, 1.9, 2.2, 2.0}), kRepro);
  EXPECT_NEAR(flat.t, 0.243, 5e-4);
  EXPECT_FALSE(flat.caution);
}

TEST(SlopeRegression, KindTwoUsesTheMinimumSDs) {
  EvalData d = makeEvalData(kMeans, {2.0, 2.1, 1.9, 2.2, 2.0}, {1.1, 1.9, 3.2, 3.9, 5.0});
  EXPECT_FALSE(slopeRegression(d, kRepro).caution);
  EXPECT_TRUE(slopeRegression(d, kMin).caution);
  EXPECT_NEAR(slopeRegression(d, kMin).slope, 0.098, 1e-12);
}

TEST(TCritical, TableThenTheQuantileBeyondIt) {
  EXPECT_EQ(tCritical(1), 6.314f);
  EXPECT_EQ(tCritical(2), 2.92f);
  EXPECT_EQ(tCritical(8), 1.86f);
  EXPECT_EQ(tCritical(11), 1.75f);
  // One-sided 95 % points of Student's t from the printed tables.
  const std::vector<std::pair<int, double>> beyond = {
      {12, 1.7823}, {13, 1.7709}, {15, 1.7531}, {20, 1.7247},
      {30, 1.6973}, {60, 1.6706}, {120, 1.6577}, {10000, 1.6450}};
  for (auto [df, t] : beyond) EXPECT_NEAR(tCritical(df), t, 1e-4) << df;
  EXPECT_TRUE(std::isnan(tCritical(0)));
  EXPECT_TRUE(std::isnan(tCritical(-1)));
}

TEST(SlopeRegression, DegreesOfFreedomPickTheCriticalValue) {
  // Three materials: df 1. These SDs rise (t about 3.4) but not past 6.314.
  SlopeRegression three = slopeRegression(makeEvalData({10, 20, 30}, {1.0, 1.5, 3.0}), kRepro);
  EXPECT_EQ(three.df, 1);
  EXPECT_EQ(three.critical, 6.314f);
  EXPECT_GT(three.t, 2.92);
  EXPECT_FALSE(three.caution);

  std::vector<double> means, sds;
  for (int i = 1; i <= 14; ++i) {
    means.push_back(10.0 * i);
    sds.push_back(2.0 + (i % 3) * 0.1);
  }
  EvalData fourteen = makeEvalData(means, sds);
  fourteen.evalCount = 13;
  EXPECT_EQ(slopeRegression(fourteen, kRepro).df, 11);
  EXPECT_EQ(slopeRegression(fourteen, kRepro).critical, 1.75f);
  fourteen.evalCount = 14;
  EXPECT_EQ(slopeRegression(fourteen, kRepro).df, 12);
  EXPECT_NEAR(slopeRegression(fourteen, kRepro).critical, 1.7823, 1e-4);
}

TEST(SlopeRegression, ZeroDivisorsLeaveTheTestUndefined) {
  // Every mean the same: no slope.
  SlopeRegression same = slopeRegression(makeEvalData({25, 25, 25}, {1, 2, 3}), kRepro);
  EXPECT_EQ(same.failure, kTestEqualMeans);
  EXPECT_FALSE(isDefined(same.rSquare));
  EXPECT_FALSE(isDefined(same.residualVariance));
  EXPECT_FALSE(same.caution);
  // The same mean written by different arithmetic still counts as one mean.
  SlopeRegression same01 =
      slopeRegression(makeEvalData({0.1, 0.1, 0.1, 0.1}, {1, 2, 3, 4}), kRepro);
  EXPECT_EQ(same01.failure, kTestEqualMeans);

  // Fewer than three materials: no residual degrees of freedom.
  for (int n : {0, 1, 2}) {
    EvalData d = makeEvalData({10, 20, 30}, {1, 2, 4});
    d.evalCount = static_cast<int16_t>(n);
    SlopeRegression r = slopeRegression(d, kRepro);
    EXPECT_EQ(r.failure, kTestTooFewMaterials) << n;
    EXPECT_FALSE(isDefined(r.rSquare)) << n;
    EXPECT_FALSE(r.caution) << n;
  }

  // Every SD the same: no slope, no residual, and r-square is 0/0.
  SlopeRegression flat =
      slopeRegression(makeEvalData({10, 20, 30, 40}, {0.7, 0.7, 0.7, 0.7}), kRepro);
  EXPECT_EQ(flat.failure, kTestMade);
  EXPECT_EQ(flat.slope, 0);
  EXPECT_FALSE(isDefined(flat.rSquare));
  EXPECT_EQ(flat.residualVariance, 0);
  EXPECT_FALSE(flat.caution);
}

TEST(SlopeRegression, PerfectStraightLineKeepsTheSignOfTheSlope) {
  // SDs exactly proportional to the means: no residual at all.
  std::vector<double> means = {0.3, 0.7, 1.1, 1.9, 2.3, 3.7, 4.1};
  std::vector<double> rising, falling;
  for (double m : means) {
    rising.push_back(0.1 * m);
    falling.push_back(1.0 - 0.1 * m);
  }
  SlopeRegression up = slopeRegression(makeEvalData(means, rising), kRepro);
  EXPECT_GE(up.residualVariance, 0);
  EXPECT_LT(up.residualVariance, 1e-20);
  EXPECT_NEAR(up.rSquare, 1, 1e-12);
  EXPECT_TRUE(up.caution);
  SlopeRegression down = slopeRegression(makeEvalData(means, falling), kRepro);
  EXPECT_GE(down.residualVariance, 0);
  EXPECT_FALSE(down.caution);
}

TEST(ConstantModel, RootMeanSquareAndRegressionResults) {
  EvalData d = makeEvalData({10, 20, 30}, {3, 4, 0});
  computeConstantModel(d);
  EXPECT_NEAR(d.constReproSD, std::sqrt(25.0 / 3), 1e-15);  // 2.88675135
  EXPECT_EQ(d.reproTestFailure, kTestMade);

  EvalData w = makeEvalData(kMeans, {1.1, 1.9, 3.2, 3.9, 5.0}, {2.0, 2.1, 1.9, 2.2, 2.0});
  ConstantModelResult r = computeConstantModel(w);
  EXPECT_TRUE(w.reproCaution);
  EXPECT_FALSE(w.minCaution);
  EXPECT_EQ(w.constReproRsq, r.repro.rSquare);
  EXPECT_NEAR(w.constReproSE, std::sqrt(r.repro.residualVariance), 1e-15);
  // Independently: the residual SD of the straight-line fit, sqrt(SSE / (n - 2)).
  const double b = 0.098, a = 15.1 / 5 - b * 30;
  double sse = 0;
  for (int i = 1; i <= 5; ++i) sse += std::pow(w.evalReproSD[i] - a - b * w.evalMean[i], 2);
  EXPECT_NEAR(w.constReproSE, std::sqrt(sse / 3), 1e-12);
  EXPECT_NEAR(w.constMinSD, std::sqrt((4.0 + 4.41 + 3.61 + 4.84 + 4.0) / 5), 1e-15);
}

TEST(ConstantModel, WithoutMinimumSDsTheirMembersKeepTheirValues) {
  EvalData d = makeEvalData(kMeans, {1.1, 1.9, 3.2, 3.9, 5.0});
  d.constMinSD = 7;
  d.constMinRsq = 0.5;
  d.minCaution = true;
  computeConstantModel(d);
  EXPECT_EQ(d.constMinSD, 7);
  EXPECT_EQ(d.constMinRsq, 0.5);
  EXPECT_TRUE(d.minCaution);
}

TEST(ConstantModel, UndefinedCasesAreMarked) {
  EvalData none = makeEvalData({}, {});
  computeConstantModel(none);
  EXPECT_FALSE(isDefined(none.constReproSD));
  EXPECT_EQ(none.reproTestFailure, kTestTooFewMaterials);

  EvalData two = makeEvalData({10, 20}, {3, 4});
  two.reproCaution = true;  // from an earlier run
  computeConstantModel(two);
  EXPECT_NEAR(two.constReproSD, std::sqrt(12.5), 1e-15);
  EXPECT_EQ(two.reproTestFailure, kTestTooFewMaterials);
  EXPECT_FALSE(two.reproCaution);
  EXPECT_FALSE(isDefined(two.constReproRsq));
  EXPECT_FALSE(isDefined(two.constReproSE));
}

}  // namespace
}  // namespace ils
