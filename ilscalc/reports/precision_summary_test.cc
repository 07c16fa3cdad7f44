#include "ilscalc/reports/precision_summary.h"

#include <gtest/gtest.h>

#include "ilscalc/reports/report_test_support.h"
#include "study/material_stats.h"

namespace ils {
namespace {

using testing::headingLines;
using testing::lines;
using testing::makeTitledStudy;
using testing::spaces;

void setMaterial(Study& s, int i, int e, int labs, double mean, double sMin, double sR) {
  s.scalePower(i) = static_cast<int16_t>(e);
  s.labsUsed(i) = static_cast<int16_t>(labs);
  s.matMean(i) = mean;
  s.sMin(i) = sMin;
  s.sR(i) = sR;
}

// E = 0: mean with two decimals, spreads with four. E = 3: the mean as a whole number with a
// point, spreads with two. E = -7: mean with seven decimals, spreads in " .######### " with no
// digit before the point; its zero mean gives "undefined".
TEST(PrecisionSummary, TemplatesChosenByScalePower) {
  Study s = makeTitledStudy(3, 3, 2);
  s.statsAvailable = true;
  setMaterial(s, 1, 0, 3, 12.333333333333334, 1.1547005383792515, 1.7320508075688772);
  setMaterial(s, 2, 3, 12, 2.5, 0.01234, 0.025);
  setMaterial(s, 3, -7, 2, 0.0, 1.0, 2.0);

  ScriptedConsole con({" "});
  EXPECT_TRUE(printPrecisionSummary(con, s));

  const std::string expected =
      headingLines() +
      lines({"", "", spaces(17) + "SUMMARY of STATISTICAL DATA", "", "",
             "MATERIAL  #LABS     MEAN       s(min)      s(R)          R        R (rel)",
             "________  _____  __________  __________  __________  __________  _________",
             "",
             // R = 1.7320508 x 2.799999952 = 4.84974; R(rel) = 1.7320508 / 12.3333 x 279.99999 = 39.32
             "   A" + spaces(6) + "  3  " + "     12.33  " + "     1.1547 " + "     1.7321 " +
                 "     4.8497 " + "   39.32 %",
             // 1000 x: 2500, 12.34, 25, R = 69.9999988 -> 70.00, R(rel) = 2.7999999 -> 2.80
             "   B" + spaces(6) + " 12  " + "      2500. " + "     12.34  " + "     25.00  " +
                 "     70.00  " + "    2.80 %",
             // S = 1.0000000117E-07: s(min) .000000100, s(R) .000000200, R 5.6E-07
             "   C" + spaces(6) + "  2  " + "  0.0000000 " + " .000000100 " + " .000000200 " +
                 " .000000560 " + "undefined",
             "\f"});
  EXPECT_EQ(con.printed().bytes, expected);
  EXPECT_EQ(con.screen().rowTrimmed(1), "");
}

TEST(PrecisionSummary, DayToDayModeHasTwoLinesPerMaterial) {
  Study s = makeTitledStudy(1, 4, 2, 1);
  s.statsAvailable = true;
  setMaterial(s, 1, 1, 4, 5.0, 0.5, 2.0);
  s.sMatDay(1) = 1.0;

  ScriptedConsole con({" "});
  EXPECT_TRUE(printPrecisionSummary(con, s));

  // S = 10: mean 50.0 in "  #####.#   ", spreads with three decimals in "    ###.### ";
  // r = 10 x 2.799999952 = 28.000, R = 20 x 2.799999952 = 56.000, R(rel) = 0.4 x 279.99999 = 112.00.
  const std::string expected =
      headingLines() +
      lines({"", "", spaces(17) + "SUMMARY of STATISTICAL DATA", "", "",
             "MATERIAL  #LABS     MEAN       s(min)      s(r)/r      s(R)/R     /R(rel)",
             "--------  -----  ----------  ----------  ----------  ----------  ---------",
             "",
             "   A" + spaces(6) + "  4  " + "     50.0   " + "      5.000 " + "     10.000 " +
                 "     20.000 ",
             spaces(39) + "     28.000 " + "     56.000 " + "  112.00 %",
             "\f"});
  EXPECT_EQ(con.printed().bytes, expected);
}

// Statistics the data cannot give (one laboratory: no s(R); none: nothing at all) print as
// "undefined" in their columns.
TEST(PrecisionSummary, UndefinedStatistics) {
  Study s = makeTitledStudy(2, 3, 2);
  s.statsAvailable = true;
  setMaterial(s, 1, 0, 1, 12.5, 0.25, kMissingValue);
  setMaterial(s, 2, 0, 0, kMissingValue, kMissingValue, kMissingValue);

  ScriptedConsole con({" "});
  EXPECT_TRUE(printPrecisionSummary(con, s));

  const std::vector<std::string> out = testing::printedLines(con.printed().bytes);
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out[11], "   A" + spaces(6) + "  1  " + "     12.50  " + "     0.2500 " +
                         "  undefined " + "  undefined " + "undefined");
  EXPECT_EQ(out[12], "   B" + spaces(6) + "  0  " + "  undefined " + "  undefined " +
                         "  undefined " + "  undefined " + "undefined");
  EXPECT_EQ(out[13], "\f");
}

TEST(PrecisionSummary, RefusesWithoutStatistics) {
  Study s = makeTitledStudy(1, 3, 2);
  testing::WatchedConsole con;
  EXPECT_TRUE(printPrecisionSummary(con, s));
  EXPECT_EQ(con.printed().bytes, "");
  ASSERT_EQ(con.pausedRow4.size(), 1u);
  EXPECT_EQ(con.pausedRow4[0],
            "No statistics are available. Return to the Main Menu to calculate them.");
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

}  // namespace
}  // namespace ils
