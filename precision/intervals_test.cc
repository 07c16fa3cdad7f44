#include "precision/intervals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ils::precision {
namespace {

TEST(ChiSquareInterval, FromThePublishedQuantiles) {
  // NIST/SEMATECH e-Handbook of Statistical Methods, 1.3.6.7.4: chi-square with 10 degrees
  // of freedom, 3.247 (lower 2.5 %) and 20.483 (upper 2.5 %).
  Interval i = chiSquareInterval(1.0, 10);
  ASSERT_TRUE(i.evaluated);
  EXPECT_NEAR(i.lower, std::sqrt(10 / 20.483), 1e-4);
  EXPECT_NEAR(i.upper, std::sqrt(10 / 3.247), 1e-4);
  // Scales with s.
  Interval j = chiSquareInterval(0.25, 10);
  EXPECT_NEAR(j.lower, 0.25 * i.lower, 1e-15);
  EXPECT_FALSE(chiSquareInterval(1.0, 0).evaluated);
}

TEST(ReproducibilityInterval, GraybillWang) {
  // Computed independently (Python with mpmath, 30 digits, Graybill and Wang's formulas):
  // s_r 0.5 with 20 degrees of freedom, s_d 1.5 from 11 laboratories, n-bar 2: s_R 1.11803,
  // interval 0.819697 to 1.895705.
  Interval i = reproducibilityInterval(0.5, 20, 1.5, 11, 2);
  ASSERT_TRUE(i.evaluated) << i.note;
  EXPECT_NEAR(i.lower, 0.819697, 1e-6);
  EXPECT_NEAR(i.upper, 1.895705, 1e-6);
  // With a single laboratory term (n-bar 1) it is the exact chi-square interval of s_d.
  Interval one = reproducibilityInterval(0.5, 20, 1.5, 11, 1);
  Interval exact = chiSquareInterval(1.5, 10);
  EXPECT_NEAR(one.lower, exact.lower, 1e-12);
  EXPECT_NEAR(one.upper, exact.upper, 1e-12);
  // s_d below s_r: s_L is zero and s_R = s_r; the interval holds s_r.
  Interval low = reproducibilityInterval(0.5, 20, 0.4, 11, 2);
  ASSERT_TRUE(low.evaluated);
  EXPECT_LT(low.lower, 0.5);
  EXPECT_GT(low.upper, 0.5);
  EXPECT_FALSE(reproducibilityInterval(0.5, 20, 1.5, 1, 2).evaluated);
}

}  // namespace
}  // namespace ils::precision
