#include "study/critical_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "study/hk_table.h"

namespace ils {
namespace {

// The programs' own table (x 100, p = 3..30, n = 2..10) is h and k at 0.5 %, each rounded to the
// nearest hundredth: every one of its 280 entries is reproduced exactly, none differs in the last
// digit.
TEST(CriticalValues, ProgramTableIsHAndKAtHalfPercentRoundedToNearest) {
  for (int p = 3; p <= 30; ++p) {
    EXPECT_EQ(std::lround(100 * mandelHCritical(p, kHkSignificance)), hCritical(p)) << "h p=" << p;
    for (int n = 2; n <= 10; ++n)
      EXPECT_EQ(std::lround(100 * mandelKCritical(p, n, kHkSignificance)), kCritical(p, n))
          << "k p=" << p << " n=" << n;
  }
}

struct Published {
  int p, n;
  double alpha, value, tolerance;
};

// h and k at 1 %: ISO 5725-2:1994 Table 6 as reproduced on metrology.wordpress.com
// ("Indicators for Mandel's h and k statistics at 1 % significance level"), every entry for
// p = 3..14 and n = 2..10. h agrees to the table's two decimals everywhere. k agrees to within
// one unit of the last decimal: 16 of its 108 entries are one unit from the rounded exact value,
// in both directions (p = 8, n = 3: 1.964 printed 1.97; p = 8, n = 2: 2.256 printed 2.25), as
// from a table of F interpolated by hand; the programs' table at 0.5 % (above) agrees exactly.
TEST(CriticalValues, HAndKAgreeWithPublishedTableAtOnePercent) {
  const double table[12][10] = {
      // h      k for n = 2 .. 10
      {1.15, 1.71, 1.64, 1.58, 1.53, 1.49, 1.46, 1.43, 1.41, 1.39},
      {1.49, 1.91, 1.77, 1.67, 1.60, 1.55, 1.51, 1.48, 1.45, 1.43},
      {1.72, 2.05, 1.85, 1.73, 1.65, 1.59, 1.55, 1.51, 1.48, 1.46},
      {1.87, 2.14, 1.90, 1.77, 1.68, 1.62, 1.57, 1.53, 1.50, 1.47},
      {1.98, 2.20, 1.94, 1.79, 1.70, 1.63, 1.58, 1.54, 1.51, 1.48},
      {2.06, 2.25, 1.97, 1.81, 1.71, 1.65, 1.59, 1.55, 1.52, 1.49},
      {2.13, 2.29, 1.99, 1.82, 1.73, 1.66, 1.60, 1.56, 1.53, 1.50},
      {2.18, 2.32, 2.00, 1.84, 1.74, 1.66, 1.61, 1.57, 1.53, 1.50},
      {2.22, 2.34, 2.01, 1.85, 1.74, 1.67, 1.62, 1.57, 1.54, 1.51},
      {2.25, 2.36, 2.02, 1.85, 1.75, 1.68, 1.62, 1.58, 1.54, 1.51},
      {2.27, 2.38, 2.03, 1.86, 1.76, 1.68, 1.63, 1.58, 1.55, 1.52},
      {2.30, 2.39, 2.04, 1.87, 1.76, 1.69, 1.63, 1.58, 1.55, 1.52},
  };
  for (int p = 3; p <= 14; ++p) {
    EXPECT_NEAR(mandelHCritical(p, 0.01), table[p - 3][0], 0.005) << "h p=" << p;
    for (int n = 2; n <= 10; ++n)
      EXPECT_NEAR(mandelKCritical(p, n, 0.01), table[p - 3][n - 1], 0.0105)
          << "k p=" << p << " n=" << n;
  }
}

// Cochran's C, upper critical values, to the printed digits.
TEST(CriticalValues, CochranAgreesWithPublishedTables) {
  const Published cases[] = {
      // 5 %: National Measurement System (UK), "Cochran test", critical values at the 95 %
      // confidence level (l data sets of n values).
      {3, 2, 0.05, 0.967, 0.0005}, {4, 3, 0.05, 0.768, 0.0005}, {10, 2, 0.05, 0.602, 0.0005},
      {10, 5, 0.05, 0.331, 0.0005}, {20, 4, 0.05, 0.221, 0.0005},
      // 1 %: Eisenhart and Solomon's table as reproduced in the University of Washington
      // biostatistics tables ("Cochran", upper 0.01 level; n - 1 degrees of freedom).
      {3, 2, 0.01, 0.9933, 0.00005}, {6, 3, 0.01, 0.7218, 0.00005}, {10, 4, 0.01, 0.4469, 0.00005},
      {20, 2, 0.01, 0.4799, 0.00005},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(cochranCritical(c.p, c.n, c.alpha), c.value, c.tolerance)
        << "p=" << c.p << " n=" << c.n << " alpha=" << c.alpha;
}

// Grubbs' single test, upper values at 5 % and 1 %: ISO 5725-2:1994 Table 5 (p = 3..14 also
// in LibreTexts Analytical Chemistry, "Appendix 07: Critical Values for Grubb's Test"), to
// within one unit of its third decimal: the formula is exact at these sizes (no two values can
// pass the critical value together), and seven of the 5 % entries are one unit from its rounded
// value (p = 8: 2.1266 printed 2.126; p = 15: 2.5483 printed 2.549; p = 3 prints the largest
// value the statistic can take, 1.1547, for 1.1543).
TEST(CriticalValues, GrubbsSingleAgreesWithPublishedTable) {
  const double table[][3] = {
      {3, 1.155, 1.155},  {4, 1.481, 1.496},  {5, 1.715, 1.764},  {6, 1.887, 1.973},
      {7, 2.020, 2.139},  {8, 2.126, 2.274},  {9, 2.215, 2.387},  {10, 2.290, 2.482},
      {11, 2.355, 2.564}, {12, 2.412, 2.636}, {13, 2.462, 2.699}, {14, 2.507, 2.755},
      {15, 2.549, 2.806}, {16, 2.585, 2.852}, {17, 2.620, 2.894}, {18, 2.651, 2.932},
      {19, 2.681, 2.968}, {20, 2.709, 3.001}, {25, 2.822, 3.135}, {30, 2.908, 3.236},
      {35, 2.979, 3.316}, {40, 3.036, 3.381},
  };
  for (const auto& row : table) {
    const int p = static_cast<int>(row[0]);
    EXPECT_NEAR(grubbsSingleCritical(p, 0.05), row[1], 0.00105) << "p=" << p;
    EXPECT_NEAR(grubbsSingleCritical(p, 0.01), row[2], 0.00105) << "p=" << p;
  }
}

// Grubbs' double test, lower values at 5 % and 1 %: ISO 5725-2:1994 Table 5, every row, to its
// four decimals. In four entries the table's last digit is one below the rounded value (p = 10
// at 5 %, 0.186452; p = 14, 15 and 30 at 1 %, 0.228086, 0.253114 and 0.498551); a direct
// simulation of 4e8 samples of 15 puts 0.0050032 +- 0.0000035 of the statistic below 0.253114
// and 0.0049904 below the table's 0.2530, so those entries are checked to 1.2 units. The 5 %
// column for p <= 9 is also Grubbs (1950), Ann. Math. Statist. 21, Table of S^2(n-1,n)/S^2,
// as reproduced at rdrr.io/cran/outliers/src/R/qgrubbs.R, which gives the 2 % and 10 % levels
// too (their 0.01 and 0.05 columns).
TEST(CriticalValues, GrubbsDoubleAgreesWithPublishedTable) {
  const double iso[][3] = {
      {4, 0.0002, 0.0000},  {5, 0.0090, 0.0018},  {6, 0.0349, 0.0116},  {7, 0.0708, 0.0308},
      {8, 0.1101, 0.0563},  {9, 0.1492, 0.0851},  {10, 0.1864, 0.1150}, {11, 0.2213, 0.1448},
      {12, 0.2537, 0.1738}, {13, 0.2836, 0.2016}, {14, 0.3112, 0.2280}, {15, 0.3367, 0.2530},
      {16, 0.3603, 0.2767}, {17, 0.3822, 0.2990}, {18, 0.4025, 0.3200}, {19, 0.4214, 0.3398},
      {20, 0.4391, 0.3585}, {21, 0.4556, 0.3761}, {22, 0.4711, 0.3927}, {23, 0.4857, 0.4085},
      {24, 0.4994, 0.4234}, {25, 0.5123, 0.4376}, {26, 0.5245, 0.4510}, {27, 0.5360, 0.4638},
      {28, 0.5470, 0.4759}, {29, 0.5574, 0.4875}, {30, 0.5672, 0.4985}, {31, 0.5766, 0.5091},
      {32, 0.5856, 0.5192}, {33, 0.5941, 0.5288}, {34, 0.6023, 0.5381}, {35, 0.6101, 0.5469},
      {36, 0.6175, 0.5554}, {37, 0.6247, 0.5636}, {38, 0.6316, 0.5714}, {39, 0.6382, 0.5789},
      {40, 0.6445, 0.5862},
  };
  auto tolerance = [](int p, double alpha) {
    const bool offByOne = (p == 10 && alpha == 0.05) || (alpha == 0.01 && (p == 14 || p == 15 || p == 30));
    return offByOne ? 0.00012 : 0.00005;
  };
  for (const auto& row : iso) {
    const int p = static_cast<int>(row[0]);
    EXPECT_NEAR(grubbsDoubleCritical(p, 0.05), row[1], tolerance(p, 0.05)) << "p=" << p;
    EXPECT_NEAR(grubbsDoubleCritical(p, 0.01), row[2], tolerance(p, 0.01)) << "p=" << p;
  }
  const Published grubbs1950[] = {
      {5, 0, 0.02, 0.0035, 0.00005}, {6, 0, 0.02, 0.0186, 0.00005}, {9, 0, 0.02, 0.1082, 0.00005},
      {5, 0, 0.10, 0.0183, 0.00005}, {7, 0, 0.10, 0.1020, 0.00005}, {9, 0, 0.10, 0.1909, 0.00005},
  };
  for (const auto& c : grubbs1950)
    EXPECT_NEAR(grubbsDoubleCritical(c.p, c.alpha), c.value, c.tolerance) << "p=" << c.p << " alpha=" << c.alpha;
}

TEST(CriticalValues, UndefinedSizesAreNaN) {
  EXPECT_TRUE(std::isnan(mandelHCritical(2, 0.005)));
  EXPECT_TRUE(std::isnan(mandelKCritical(3, 1, 0.005)));
  EXPECT_TRUE(std::isnan(cochranCritical(1, 2, 0.05)));
  EXPECT_TRUE(std::isnan(grubbsSingleCritical(2, 0.05)));
  EXPECT_TRUE(std::isnan(grubbsDoubleCritical(3, 0.05)));
  EXPECT_TRUE(std::isnan(mandelHCritical(10, 0)));
}

// Large studies, beyond the programs' table: the values keep growing slowly with p.
TEST(CriticalValues, LargeStudiesAreComputed) {
  EXPECT_GT(mandelHCritical(1000, kHkSignificance), mandelHCritical(30, kHkSignificance));
  EXPECT_LT(mandelHCritical(1000, kHkSignificance), 4.0);
  EXPECT_GT(grubbsSingleCritical(500, 0.01), grubbsSingleCritical(40, 0.01));
  EXPECT_LT(cochranCritical(500, 3, 0.01), cochranCritical(40, 3, 0.01));
  EXPECT_GT(grubbsDoubleCritical(200, 0.01), grubbsDoubleCritical(40, 0.01));
  EXPECT_LT(grubbsDoubleCritical(200, 0.01), grubbsDoubleCritical(200, 0.05));
  EXPECT_LT(grubbsDoubleCritical(200, 0.05), 1.0);
}

}  // namespace
}  // namespace ils
