#include "study/scaled_results.h"

#include <gtest/gtest.h>

#include "study/material_stats.h"
#include "tests/study_fixture.h"

namespace ils {
namespace {

using testing::makeStudy;

TEST(ScaledResults, ExponentFromTheLargestResult) {
  struct Case {
    float largest;
    int16_t e;
  };
  // 0.1: ln(0.1) x 0.4342945 lies just below -1.
  const Case cases[] = {{1000, 2}, {999, 1}, {12.34f, 0}, {5, -1}, {0.5f, -2}, {0.1f, -3}};
  for (const Case& c : cases) {
    Study s = makeStudy(1, 2, 2);
    s.result(1, 1, 1) = c.largest / 4;
    s.result(1, 1, 2) = c.largest;
    s.result(1, 2, 1) = c.largest / 2;
    s.result(1, 2, 2) = 0;
    prepareScaledResults(s);
    EXPECT_EQ(s.scalePower(1), c.e) << c.largest;
    EXPECT_EQ(s.scaledResult(1, 1, 2), static_cast<float>(powerOfTen(-c.e) * c.largest));
  }
  Study s = makeStudy(1, 1, 2);
  s.result(1, 1, 1) = 1000;
  s.result(1, 1, 2) = 250;
  prepareScaledResults(s);
  EXPECT_EQ(s.scaledResult(1, 1, 1), 10.0f);
  EXPECT_EQ(s.scaledResult(1, 1, 2), 2.5f);
}

TEST(ScaledResults, NegativeAndZeroMaterials) {
  Study s = makeStudy(2, 1, 3);
  for (int k = 1; k <= 3; ++k) {
    s.result(1, 1, k) = -250.0f / k;
    s.result(2, 1, k) = 0;
  }
  prepareScaledResults(s);
  EXPECT_EQ(s.scalePower(1), 1);
  EXPECT_EQ(s.scaledResult(1, 1, 1), -25.0f);
  EXPECT_EQ(s.scalePower(2), 0);
}

TEST(ScaledResults, MissingResultsArePassedOver) {
  // Material B lacks laboratory 1 and C laboratory 2; their exponents still come from all
  // results they have. D has none and keeps the exponent of C.
  Study s = makeStudy(4, 3, 2);
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 2; ++k) {
      s.result(1, l, k) = 5;
      if (l != 1) s.result(2, l, k) = 400;
      if (l != 2) s.result(3, l, k) = l == 3 ? 3000 : 20;
    }
  prepareScaledResults(s);
  EXPECT_EQ(s.scalePower(1), -1);
  EXPECT_EQ(s.scalePower(2), 1);
  EXPECT_EQ(s.scalePower(3), 2);
  EXPECT_EQ(s.scalePower(4), 2);
  EXPECT_EQ(s.scaledResult(3, 3, 1), 30.0f);
  // Missing results are scaled too; the statistics recognise them from result.
  EXPECT_EQ(s.scaledResult(2, 1, 1), static_cast<float>(0.1 * kMissingValue));
  EXPECT_EQ(s.result(2, 1, 1), kMissingValue);
}

TEST(ScaledResults, FirstMaterialWithoutResultsGetsZero) {
  Study s = makeStudy(2, 1, 2);
  s.result(2, 1, 1) = s.result(2, 1, 2) = 50;
  prepareScaledResults(s);
  EXPECT_EQ(s.scalePower(1), 0);
  EXPECT_EQ(s.scalePower(2), 0);
}

TEST(ScaledResults, DuplicatesAreAveraged) {
  Study s = makeStudy(2, 2, 2, -1);
  s.matDups(1) = -1;
  const float pairs[2][2][2] = {{{101, 102}, {200, 201}}, {{150, 151}, {kMissingValue, 0}}};
  for (int l = 1; l <= 2; ++l)
    for (int k = 1; k <= 2; ++k)
      for (int d = 1; d <= 2; ++d) s.dupResult(1, l, k, d) = pairs[l - 1][k - 1][d - 1];
  s.result(2, 1, 1) = 7;  // material B has no duplicates: its results stay as entered
  prepareScaledResults(s);
  EXPECT_EQ(s.result(1, 1, 1), 101.5f);
  EXPECT_EQ(s.result(1, 1, 2), 200.5f);
  EXPECT_EQ(s.result(1, 2, 2), kMissingValue);
  EXPECT_EQ(s.scalePower(1), 1);  // largest average 200.5
  EXPECT_EQ(s.scaledResult(1, 1, 2), 20.05f);
  EXPECT_EQ(s.result(2, 1, 1), 7.0f);
  EXPECT_EQ(s.scalePower(2), -1);
}

// A pair whose first duplicate is missing is a missing result, also for the exponent: its
// second duplicate (400, E = 1) and the average of the pair with the marker (about 500000,
// E = 4) are both left out, so E comes from the complete pair alone (20.5, E = 0).
TEST(ScaledResults, PairWithoutItsFirstDuplicateIsMissingInTheScan) {
  Study s = makeStudy(1, 1, 2, -1);
  s.matDups(1) = -1;
  s.dupResult(1, 1, 1, 1) = 20;
  s.dupResult(1, 1, 1, 2) = 21;
  s.dupResult(1, 1, 2, 1) = kMissingValue;
  s.dupResult(1, 1, 2, 2) = 400;
  prepareScaledResults(s);
  EXPECT_EQ(s.scalePower(1), 0);
  EXPECT_EQ(s.result(1, 1, 1), 20.5f);
  EXPECT_EQ(s.result(1, 1, 2), kMissingValue);
  EXPECT_EQ(s.scaledResult(1, 1, 2), kMissingValue);
}

TEST(ScaledResults, PowerOfTenIsExactWhereDoublesAllow) {
  EXPECT_EQ(powerOfTen(0), 1.0);
  EXPECT_EQ(powerOfTen(22), 1e22);
  EXPECT_EQ(powerOfTen(-2), 0.01);
  EXPECT_EQ(powerOfTen(-22), 1e-22);
  EXPECT_EQ(static_cast<float>(powerOfTen(-2)), 0.01f);
}

}  // namespace
}  // namespace ils
