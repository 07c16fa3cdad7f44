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
  const char* what;
  int p, n;
  double alpha, value, tolerance;
};

double computed(const Published& c) {
  const std::string w = c.what;
  if (w == "h") return mandelHCritical(c.p, c.alpha);
  if (w == "k") return mandelKCritical(c.p, c.n, c.alpha);
  if (w == "C") return cochranCritical(c.p, c.n, c.alpha);
  if (w == "G") return grubbsSingleCritical(c.p, c.alpha);
  return grubbsDoubleCritical(c.p, c.alpha);
}

// Published tables, each value to its printed digits (tolerance half a unit of the last digit),
// except Grubbs' double test, whose simulated values carry the sampling error stated in
// critical_values.h.
TEST(CriticalValues, AgreeWithPublishedTables) {
  const Published cases[] = {
      // h and k at 1 %: ISO 5725-2:1994 Table 6, as reproduced on metrology.wordpress.com
      // ("Indicators for Mandel's h and k statistics at 1 % significance level").
      {"h", 3, 0, 0.01, 1.15, 0.005},  {"h", 5, 0, 0.01, 1.72, 0.005},
      {"h", 10, 0, 0.01, 2.18, 0.005}, {"h", 14, 0, 0.01, 2.30, 0.005},
      {"k", 3, 2, 0.01, 1.71, 0.005},  {"k", 3, 10, 0.01, 1.39, 0.005},
      {"k", 6, 4, 0.01, 1.77, 0.005},  {"k", 10, 2, 0.01, 2.32, 0.005},
      {"k", 14, 5, 0.01, 1.76, 0.005}, {"k", 8, 4, 0.01, 1.81, 0.005},
      // h and k at 0.5 %: the programs' table (checked in full above) for two sizes beyond 10.
      {"h", 20, 0, 0.005, 2.56, 0.005}, {"k", 20, 3, 0.005, 2.21, 0.005},
      // Cochran at 5 %: National Measurement System (UK), "Cochran test", critical values at
      // the 95 % confidence level (l data sets of n values).
      {"C", 3, 2, 0.05, 0.967, 0.0005}, {"C", 4, 3, 0.05, 0.768, 0.0005},
      {"C", 10, 2, 0.05, 0.602, 0.0005}, {"C", 10, 5, 0.05, 0.331, 0.0005},
      {"C", 20, 4, 0.05, 0.221, 0.0005},
      // Cochran at 1 %: Eisenhart and Solomon's table as reproduced in the University of
      // Washington biostatistics tables ("Cochran", upper 0.01 level; n - 1 degrees of freedom).
      {"C", 3, 2, 0.01, 0.9933, 0.00005}, {"C", 6, 3, 0.01, 0.7218, 0.00005},
      {"C", 10, 4, 0.01, 0.4469, 0.00005}, {"C", 20, 2, 0.01, 0.4799, 0.00005},
      // Grubbs' single test: ISO 5725-2 Table 5 as reproduced in LibreTexts Analytical
      // Chemistry, "Appendix 07: Critical Values for Grubb's Test" (5 % and 1 %).
      {"G", 4, 0, 0.05, 1.481, 0.0005}, {"G", 5, 0, 0.05, 1.715, 0.0005},
      {"G", 4, 0, 0.01, 1.496, 0.0005}, {"G", 6, 0, 0.01, 1.973, 0.0005},
      {"G", 10, 0, 0.05, 2.290, 0.0005}, {"G", 10, 0, 0.01, 2.482, 0.0005},
      {"G", 14, 0, 0.05, 2.507, 0.0005}, {"G", 13, 0, 0.01, 2.699, 0.0005},
      // Grubbs' double test, lower values: ISO 5725-2:1994 Table 5.
      {"D", 5, 0, 0.05, 0.0090, 0.0003}, {"D", 5, 0, 0.01, 0.0018, 0.0003},
      {"D", 6, 0, 0.05, 0.0349, 0.0003}, {"D", 6, 0, 0.01, 0.0116, 0.0003},
      {"D", 8, 0, 0.05, 0.1101, 0.0004}, {"D", 8, 0, 0.01, 0.0563, 0.0004},
      {"D", 10, 0, 0.05, 0.1864, 0.0005}, {"D", 10, 0, 0.01, 0.1150, 0.0005},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(computed(c), c.value, c.tolerance) << c.what << " p=" << c.p << " n=" << c.n
                                                   << " alpha=" << c.alpha;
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
}

}  // namespace
}  // namespace ils
