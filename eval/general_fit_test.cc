#include "eval/general_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eval/model_test_data.h"

namespace ils {
namespace {

using testing::Line;
using testing::makeEvalData;
using testing::weightedLine;

double sgnRoot(double v) { return v < 0 ? -std::sqrt(-v) : std::sqrt(v); }

void expectAgreesWithWeightedLines(const EvalData& d, GeneralStat stat) {
  std::vector<double> x, y, wx, wy;
  for (int i = 1; i <= d.evalCount; ++i) {
    const double s = stat == GeneralStat::MinSD    ? d.evalMinSD[i]
                     : stat == GeneralStat::ReproR ? d.evalReproSD[i] * 2.799999952316284
                                       : d.evalReproSD[i];
    x.push_back(d.evalMean[i] * d.evalMean[i]);
    y.push_back(s * s);
    wx.push_back(1 / x.back());
    wy.push_back(1 / y.back());
  }
  const Line c = weightedLine(x, y, wx), r = weightedLine(x, y, wy);
  const GeneralFit f = fitGeneralModel(d, stat);
  EXPECT_EQ(f.cFailure, kFitMade);
  EXPECT_EQ(f.rFailure, kFitMade);
  EXPECT_NEAR(f.aC, sgnRoot(c.a), 1e-9 * std::fabs(f.aC) + 1e-12) << static_cast<int>(stat);
  EXPECT_NEAR(f.bC, sgnRoot(c.b), 1e-9 * std::fabs(f.bC) + 1e-12) << static_cast<int>(stat);
  EXPECT_NEAR(f.aR, sgnRoot(r.a), 1e-9 * std::fabs(f.aR) + 1e-12) << static_cast<int>(stat);
  EXPECT_NEAR(f.bR, sgnRoot(r.b), 1e-9 * std::fabs(f.bR) + 1e-12) << static_cast<int>(stat);
}

const std::vector<double> kExactMeans = {5, 10, 25, 50, 100};

EvalData exactModelData() {
  std::vector<double> sds;
  for (double m : kExactMeans) sds.push_back(modelSD(m, 0.5, 0.02));
  return makeEvalData(kExactMeans, sds);
}

TEST(ModelSD, SquaresItsConstants) {
  EXPECT_DOUBLE_EQ(modelSD(25, 0.5, 0.02), std::sqrt(0.5));
  EXPECT_EQ(modelSD(25, -0.5, 0.02), modelSD(25, 0.5, 0.02));
  EXPECT_EQ(modelSD(25, 0.5, -0.02), modelSD(25, 0.5, 0.02));
  EXPECT_EQ(modelSD(0, 0, 0), 0);
}

TEST(SignedSqrt, KeepsTheSign) {
  EXPECT_EQ(signedSqrt(2.25), 1.5);
  EXPECT_EQ(signedSqrt(-2.25), -1.5);
  EXPECT_EQ(signedSqrt(0), 0);
  EXPECT_FALSE(isDefined(signedSqrt(kUndefined)));
}

TEST(GeneralFit, ExactModelDataGiveItsConstantsBack) {
  EvalData d = exactModelData();
  GeneralFit f = fitGeneralModel(d, GeneralStat::ReproSD);
  EXPECT_NEAR(f.aC, 0.5, 1e-12);
  EXPECT_NEAR(f.bC, 0.02, 1e-14);
  EXPECT_NEAR(f.aR, 0.5, 1e-12);
  EXPECT_NEAR(f.bR, 0.02, 1e-14);
  EXPECT_NEAR(f.aC / f.bC, 25, 1e-9);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(modelSD(d.evalMean[i], f.aC, f.bC), d.evalReproSD[i], 1e-12);
    EXPECT_NEAR(modelSD(d.evalMean[i], f.aR, f.bR), d.evalReproSD[i], 1e-12);
  }
}

TEST(GeneralFit, IndexFitScalesByTheIndexFactor) {
  EvalData d = exactModelData();
  GeneralFit sd = fitGeneralModel(d, GeneralStat::ReproSD);
  GeneralFit r = fitGeneralModel(d, GeneralStat::ReproR);
  const double k = 2.799999952316284;
  EXPECT_NEAR(r.aC, k * sd.aC, 1e-12);
  EXPECT_NEAR(r.bC, k * sd.bC, 1e-14);
  EXPECT_NEAR(r.aR, k * sd.aR, 1e-12);
  EXPECT_NEAR(r.bR, k * sd.bR, 1e-14);
  EXPECT_NEAR(r.aC, 1.399999976, 1e-9);  // prints as 1.39999998
  EXPECT_NEAR(observedValue(d, GeneralStat::ReproR, 3), k * d.evalReproSD[3], 1e-15);
}

TEST(GeneralFit, NegativeConstantShowsItsSign) {
  // s^2 = -0.5 + 0.01 C^2 exactly: A is negative.
  std::vector<double> means = {10, 20, 30, 40}, sds;
  for (double m : means) sds.push_back(std::sqrt(-0.5 + 0.01 * m * m));
  GeneralFit f = fitGeneralModel(makeEvalData(means, sds), GeneralStat::ReproSD);
  EXPECT_NEAR(f.aC, -std::sqrt(0.5), 1e-10);
  EXPECT_NEAR(f.bC, 0.1, 1e-12);
  EXPECT_NEAR(f.aR, -std::sqrt(0.5), 1e-10);
  // The model squares the constant, so the fitted values ignore the sign.
  EXPECT_NEAR(modelSD(30, f.aC, f.bC), std::sqrt(0.5 + 9), 1e-9);
}

TEST(GeneralFit, AgreesWithIndependentWeightedLeastSquares) {
  // A five-material data set: means, reproducibility and minimum SDs.
  EvalData d = makeEvalData({0.84, 3.27, 11.6, 38.2, 96.5}, {0.061, 0.133, 0.41, 1.07, 2.95},
                            {0.031, 0.07, 0.18, 0.52, 1.2});
  for (GeneralStat stat : {GeneralStat::ReproSD, GeneralStat::ReproR, GeneralStat::MinSD}) {
    expectAgreesWithWeightedLines(d, stat);
  }
  // A noisier set, with a negative constant among the fits.
  EvalData e = makeEvalData({2, 4.5, 9, 13, 20, 31, 47}, {0.9, 0.7, 1.1, 1.0, 1.6, 2.4, 3.1});
  expectAgreesWithWeightedLines(e, GeneralStat::ReproSD);
  // Two materials: the fit passes through both.
  EvalData two = makeEvalData({10, 40}, {1, 3});
  expectAgreesWithWeightedLines(two, GeneralStat::ReproSD);
}

TEST(GeneralFit, MinimumKeyFitsTheMinimumSDs) {
  std::vector<double> mins;
  for (double m : kExactMeans) mins.push_back(modelSD(m, 0.2, 0.01));
  EvalData d = makeEvalData(kExactMeans, {1, 1.3, 1.1, 2, 3}, mins);
  GeneralFit f = fitGeneralModel(d, GeneralStat::MinSD);
  EXPECT_NEAR(f.aC, 0.2, 1e-12);
  EXPECT_NEAR(f.bR, 0.01, 1e-14);
}

TEST(GeneralFit, ZeroDivisorsLeaveAFitUndefined) {
  struct Case {
    std::vector<double> means, sds;
    int16_t cFailure, rFailure;
  };
  const std::vector<Case> cases = {
      {{0, 10, 20}, {0.5, 0.6, 0.9}, kFitZeroMean, kFitMade},
      {{5, 10, 20}, {0.5, 0, 0.9}, kFitMade, kFitZeroValue},
      {{0, 10, 20}, {0.5, 0, 0.9}, kFitZeroMean, kFitZeroValue},
      {{10, 10, 10}, {0.5, 0.6, 0.9}, kFitEqualMeans, kFitEqualMeans},
      {{-10, 10, 10}, {0.5, 0.6, 0.9}, kFitEqualMeans, kFitEqualMeans},  // equal squares
      {{10}, {0.5}, kFitTooFewMaterials, kFitTooFewMaterials},
      {{}, {}, kFitTooFewMaterials, kFitTooFewMaterials},
  };
  for (const Case& c : cases) {
    GeneralFit f = fitGeneralModel(makeEvalData(c.means, c.sds), GeneralStat::ReproSD);
    EXPECT_EQ(f.cFailure, c.cFailure) << c.means.size();
    EXPECT_EQ(f.rFailure, c.rFailure) << c.means.size();
    EXPECT_EQ(isDefined(f.aC), c.cFailure == kFitMade);
    EXPECT_EQ(isDefined(f.bC), c.cFailure == kFitMade);
    EXPECT_EQ(isDefined(f.aR), c.rFailure == kFitMade);
    EXPECT_EQ(isDefined(f.bR), c.rFailure == kFitMade);
  }
  // The defined fit of a data set with a mean of 0 is the weighted line through all of them.
  EvalData d = makeEvalData({0, 10, 20}, {0.5, 0.6, 0.9});
  std::vector<double> x = {0, 100, 400}, y = {0.25, 0.36, 0.81}, w = {4, 1 / 0.36, 1 / 0.81};
  Line r = weightedLine(x, y, w);
  GeneralFit f = fitGeneralModel(d, GeneralStat::ReproSD);
  EXPECT_NEAR(f.aR, sgnRoot(r.a), 1e-12);
  EXPECT_NEAR(f.bR, sgnRoot(r.b), 1e-12);
}

}  // namespace
}  // namespace ils
