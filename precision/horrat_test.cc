#include "precision/horrat.h"

#include <gtest/gtest.h>

namespace ils::precision {
namespace {

TEST(Horwitz, PredictsThePublishedValues) {
  // Horwitz, Kamps and Boyer, J. Assoc. Off. Anal. Chem. 63 (1980) 1344, the table of
  // predicted RSD_R (%) by concentration: 10 % 2.8, 1 % 4, 0.1 % 5.7, 100 ppm 8, 10 ppm 11,
  // 1 ppm 16. Below 1.2e-7 Thompson (Analyst 125 (2000) 385) sets 22 % (Horwitz: 22.6 at
  // 0.1 ppm, 45 at 1 ppb); above 0.138 C^-0.5 % (1 at 100 %, Horwitz 2).
  struct Case {
    double c, prsd, tolerance;
  };
  const Case cases[] = {{1e-1, 2.8, 0.05}, {1e-2, 4.0, 0.05}, {1e-3, 5.7, 0.05},
                        {1e-4, 8.0, 0.05}, {1e-5, 11.3, 0.05}, {1e-6, 16.0, 0.05},
                        {1e-7, 22, 1e-12}, {1e-9, 22, 1e-12}, {1.0, 1.0, 1e-12},
                        {0.25, 2.0, 1e-12}};
  for (const Case& c : cases) EXPECT_NEAR(predictedRsdR(c.c), c.prsd, c.tolerance) << c.c;
  EXPECT_EQ(horwitzRange(1e-8), HorwitzRange::kLow);
  EXPECT_EQ(horwitzRange(1e-3), HorwitzRange::kHorwitz);
  EXPECT_EQ(horwitzRange(0.5), HorwitzRange::kHigh);
  // The three pieces meet: 22 % at 1.2e-7 within 0.1 %, and at 0.138.
  EXPECT_NEAR(predictedRsdR(1.2e-7 * 1.0001), 22, 0.1);
  EXPECT_NEAR(predictedRsdR(0.138), predictedRsdR(0.1381), 0.01);
}

TEST(HorRat, FromTheUnitAndFlaggedOutsideHalfToTwo) {
  struct Case {
    const char* unit;
    double mean, rsdR, horrat;
    bool flagged;
  };
  // 1 mg/kg is 1e-6: PRSD_R 16.0 %; 10 g/100 g is 0.1: 2.83 %; 50 ug/kg 5e-8: 22 %.
  const Case cases[] = {{"mg/kg", 1.0, 16.0, 1.0, false},  {"g/100 g", 10, 8.49, 3.0, true},
                        {"µg/kg", 50, 9.9, 0.45, true},     {"ug/kg", 50, 33, 1.5, false},
                        {"MG/L", 1.0, 30.0, 1.875, false},    {"%", 10, 1.2, 0.424, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    auto factor = massFractionFactor(c.unit);
    ASSERT_TRUE(factor.has_value());
    HorRat h = horrat(c.mean, c.rsdR, *factor);
    ASSERT_TRUE(h.evaluated) << h.note;
    EXPECT_NEAR(h.value, c.horrat, 0.005);
    EXPECT_EQ(h.flagged, c.flagged);
  }
  EXPECT_FALSE(massFractionFactor("furlong").has_value());
  EXPECT_FALSE(horrat(0, 5, 1e-6).evaluated);
  EXPECT_FALSE(horrat(200, 5, 1e-2).evaluated);  // 200 % is not a mass fraction
}

}  // namespace
}  // namespace ils::precision
