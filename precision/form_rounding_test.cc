#include "precision/form_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ils::precision {
namespace {

double meanOf(std::initializer_list<double> values) {
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

TEST(FormRounding, RoundsAsAFormRecords) {
  struct Case {
    double value;
    int decimals;
    double want;
  };
  const Case cases[] = {
      // Cell means of ISO 5725-2 Example C.1 that fall on a half of the third decimal:
      // laboratory 5 at level 2 (4.99 / 4) and laboratory 1 at levels 1 and 3.
      {meanOf({1.31, 1.22, 1.22, 1.24}), 3, 1.248},
      {meanOf({0.71, 0.71, 0.70, 0.71}), 3, 0.708},
      {meanOf({1.68, 1.70, 1.68, 1.69}), 3, 1.688},
      {0.6904999, 3, 0.690},
      {0.69, 3, 0.69},
      {-1.2475, 3, -1.248},  // halves away from zero
      {-0.0004, 3, -0.0},
      {2.5, 0, 3},
      {1234.5678, 2, 1234.57},
      {0.0152753, 4, 0.0153},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundToDecimals(c.value, c.decimals), c.want) << c.value << " to " << c.decimals;
  }
}

TEST(FormRounding, LeavesWhatItCannotRound) {
  EXPECT_TRUE(std::isnan(roundToDecimals(std::numeric_limits<double>::quiet_NaN(), 3)));
  EXPECT_EQ(roundToDecimals(1.23456, -1), 1.23456);
  EXPECT_EQ(roundToDecimals(1.23456, kMaxFormDecimals + 1), 1.23456);
}

}  // namespace
}  // namespace ils::precision
