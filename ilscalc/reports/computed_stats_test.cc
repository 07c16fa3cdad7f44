// The h and k tables and the precision summary of a study whose statistics come from the
// engine, checked against values computed independently from the results below.
#include <gtest/gtest.h>

#include "ilscalc/reports/hk_tables.h"
#include "ilscalc/reports/precision_summary.h"
#include "ilscalc/reports/report_test_support.h"
#include "study/material_stats.h"
#include "study/scaled_results.h"

namespace ils {
namespace {

using testing::headingLines;
using testing::lines;
using testing::spaces;

// Material A: six laboratories, scale 10^0. Laboratory 4 lies high (100h = 196 against the
// critical 192), laboratory 2 spreads widely (100k = 220, at least 87 % of 222).
// Material B: two laboratories only, scale 10^1, so h and k are not evaluated.
Study computedStudy() {
  Study s = testing::makeTitledStudy(2, 6, 2);
  const float a[6][2] = {{10.1f, 10.3f}, {9.6f, 10.6f},  {10.2f, 10.2f},
                         {10.9f, 11.3f}, {10.1f, 10.1f}, {10.3f, 10.5f}};
  for (int l = 1; l <= 6; ++l)
    for (int k = 1; k <= 2; ++k) s.result(1, l, k) = a[l - 1][k - 1];
  const float b[2][2] = {{250.2f, 251.0f}, {249.0f, 248.6f}};
  for (int l = 1; l <= 2; ++l)
    for (int k = 1; k <= 2; ++k) s.result(2, l, k) = b[l - 1][k - 1];
  prepareScaledResults(s);
  computeMaterialStats(s, 1);
  computeMaterialStats(s, 2);
  return s;
}

TEST(ComputedStats, HKTables) {
  Study s = computedStudy();
  ScriptedConsole con({" "});
  EXPECT_TRUE(printHKTables(con, s));
  const std::string dash = " - - - ";
  EXPECT_EQ(con.printed().bytes,
            headingLines() +
                lines({spaces(9) + "h and k Statistics - tabulated as 100h and 100k.",
                       "   Flags: x___* is >= the critical value (CV),  ___* is >= 87% of CV.",
                       "*********  h Statistic -- the between-lab consistency statistic.  *********",
                       "LAB            MATERIAL", "No.   A      B",
                       " 1  -39  " + dash, " 2  -65  " + dash, " 3  -39  " + dash,
                       " 4x 196* " + dash, " 5  -65  " + dash, " 6   13  " + dash,
                       "CV  192  " + dash, "",
                       "*********  k Statistic -- the within-lab consistency statistic.  *********",
                       "LAB            MATERIAL", "No.   A      B",
                       " 1   44  " + dash, " 2  220* " + dash, " 3    0  " + dash,
                       " 4   88  " + dash, " 5    0  " + dash, " 6   44  " + dash,
                       "CV  222  " + dash, "\f"}));
}

TEST(ComputedStats, PrecisionSummary) {
  Study s = computedStudy();
  ScriptedConsole con({" "});
  EXPECT_TRUE(printPrecisionSummary(con, s));
  const std::vector<std::string> out = testing::printedLines(con.printed().bytes);
  ASSERT_EQ(out.size(), 14u);
  // A: mean 10.35, s(min) 0.32146, s(R) 0.44572, R 1.24802, R(rel) 12.058 %.
  EXPECT_EQ(out[11], "   A" + spaces(6) + "  6  " + "     10.35  " + "     0.3215 " +
                         "     0.4457 " + "     1.2480 " + "   12.06 %");
  // B: mean 249.70, s(min) 0.44721, s(R) 1.31149, R 3.67217, R(rel) 1.4706 %.
  EXPECT_EQ(out[12], "   B" + spaces(6) + "  2  " + "    249.7   " + "      0.447 " +
                         "      1.311 " + "      3.672 " + "    1.47 %");
}

}  // namespace
}  // namespace ils
