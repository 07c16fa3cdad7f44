#include "eval/relative_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eval/model_math.h"
#include "eval/model_test_data.h"

namespace ils {
namespace {

using testing::makeEvalData;

TEST(RelativeModel, ProportionalSDsGiveOneRatio) {
  EvalData d = makeEvalData({10, 20, 40}, {1, 2, 4}, {0.5, 1, 2});
  computeRelativeModel(d);
  ASSERT_EQ(d.relReproRatio.size(), 4u);
  for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(d.relReproRatio[i], 0.1);
  EXPECT_DOUBLE_EQ(d.relReproFrac, 0.1);
  EXPECT_DOUBLE_EQ(d.relMinFrac, 0.05);
}

TEST(RelativeModel, RootMeanSquareOfTheRatios) {
  EvalData d = makeEvalData({10, 10, 10}, {1, 2, 2});
  computeRelativeModel(d);
  EXPECT_NEAR(d.relReproFrac, std::sqrt(0.09 / 3), 1e-15);  // 0.17320508
}

TEST(RelativeModel, RatioArraysAreRecreatedAndMinimumKeptWithout) {
  EvalData d = makeEvalData({10, 20, 40}, {1, 2, 4});
  d.relReproRatio.assign(10, 9.0);
  d.relMinFrac = 0.25;
  computeRelativeModel(d);
  EXPECT_EQ(d.relReproRatio.size(), 4u);
  EXPECT_EQ(d.relReproRatio[0], 0);
  EXPECT_EQ(d.relMinFrac, 0.25);
}

TEST(RelativeModel, MeanOfZeroLeavesTheFractionUndefined) {
  EvalData d = makeEvalData({0, 20, 40}, {1, 2, 4}, {1, 1, 1});
  computeRelativeModel(d);
  EXPECT_FALSE(isDefined(d.relReproRatio[1]));
  EXPECT_DOUBLE_EQ(d.relReproRatio[2], 0.1);
  EXPECT_FALSE(isDefined(d.relReproFrac));
  EXPECT_FALSE(isDefined(d.relMinFrac));

  EvalData none = makeEvalData({}, {});
  computeRelativeModel(none);
  EXPECT_FALSE(isDefined(none.relReproFrac));
}

}  // namespace
}  // namespace ils
