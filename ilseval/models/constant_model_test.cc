#include "ilseval/models/constant_model.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"
#include "eval/model_test_data.h"

namespace ils {
namespace {

using testing::makeEvalData;

const std::vector<double> kMeans = {10, 20, 30, 40, 50};
const std::vector<double> kRising = {1.1, 1.9, 3.2, 3.9, 5.0};
const std::vector<double> kFlat = {2.0, 2.1, 1.9, 2.2, 2.0};
const std::vector<double> kRisingMin = {0.5, 0.9, 1.6, 2.0, 2.5};

const char* const kNote[] = {
    "If caution statements appear above, the statistics given below may be",
    "meaningless.  NOTE WELL!!  The absence of a caution statement does NOT",
    "imply that these estimates provide the best available summary of the",
    "ILS statistics over the concentration range covered by the study.",
};
const char* const kHeading = "Type        Standard Deviation  Predictive Index    Stat,'r-square'";
const char* const kRegression =
    "Regression analysis suggests that, at the 95 % confidence level, your data";
const char* const kRange = "may not be estimated properly over the concentration range of the ILS";

// Runs the screen up to its key wait, leaving it on the console for inspection.
void runUntilKey(ScriptedConsole& con, EvalData& d) {
  EXPECT_THROW(constantModel(con, d), ScriptEnded);
}

// The rows from `first`, trimmed, compared with the lines given.
void expectRows(const ScriptedConsole& con, int first, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(con.screen().rowTrimmed(first + static_cast<int>(i)), lines[i]) << "row " << first + i;
  }
}

TEST(ConstantModelScreen, RisingReproducibilityShowsTheCautionAndEstimates) {
  EvalData d = makeEvalData(kMeans, kRising);
  ScriptedConsole con;
  runUntilKey(con, d);
  expectRows(con, 1,
             {"", "CAUTION!", kRegression, kRange,
              "by a single value for the REPRODUCIBILITY standard deviation.", "", kNote[0],
              kNote[1], kNote[2], kNote[3], "",
              "   ESTIMATES OF THE ILS STATISTICS (Independent of concentration)", "", kHeading,
              // RMS 3.32475563, times 2.79999995 is 9.30931561, r-square 0.99338022.
              "Between-lab      3.32475563          9.30931561       0.99338022", ""});
  EXPECT_EQ(con.screen().rowTrimmed(25), std::string(19, ' ') + "Touch any key to continue");
  EXPECT_FALSE(d.constDone);  // set only when the screen is left
}

TEST(ConstantModelScreen, LeavingSetsTheDoneFlagAndClears) {
  EvalData d = makeEvalData(kMeans, kRising);
  ScriptedConsole con({"x"});
  constantModel(con, d);
  EXPECT_TRUE(d.constDone);
  EXPECT_TRUE(d.reproCaution);
  EXPECT_EQ(con.screen().rowTrimmed(1), "");
  EXPECT_EQ(con.screen().rowTrimmed(25), "");
}

TEST(ConstantModelScreen, BothCautionsShareOneHeading) {
  EvalData d = makeEvalData(kMeans, kRising, kRisingMin);
  ScriptedConsole con;
  runUntilKey(con, d);
  expectRows(con, 1,
             {"", "CAUTION!", kRegression, kRange,
              "by a single value for the REPRODUCIBILITY standard deviation.", "", kRegression,
              kRange, "by a single value for the MINIMUM standard deviation.", "", kNote[0]});
  // RMS of the minimum SDs 1.66553295, r-square 0.99274809; no index column.
  EXPECT_EQ(con.screen().rowTrimmed(20),
            "Minimum          1.66553295                           0.99274809");
}

TEST(ConstantModelScreen, MinimumCautionAloneHasItsOwnHeading) {
  EvalData d = makeEvalData(kMeans, kFlat, kRisingMin);
  ScriptedConsole con;
  runUntilKey(con, d);
  expectRows(con, 1,
             {"", "CAUTION!", kRegression, kRange,
              "by a single value for the MINIMUM standard deviation.", "", kNote[0]});
  // Flat SDs: RMS 2.04254743, index 5.71913270, r-square 0.01923077.
  EXPECT_EQ(con.screen().rowTrimmed(15),
            "Between-lab      2.04254743          5.71913270       0.01923077");
}

TEST(ConstantModelScreen, NoCautionWithoutMinimumSDs) {
  EvalData d = makeEvalData(kMeans, kFlat);
  ScriptedConsole con;
  runUntilKey(con, d);
  expectRows(con, 1, {"", kNote[0]});
  EXPECT_EQ(con.screen().rowTrimmed(10).substr(0, 11), "Between-lab");
  EXPECT_EQ(con.screen().rowTrimmed(11), "");
}

TEST(ConstantModelScreen, UndefinedRegressionIsShownAsSuch) {
  // Two materials (after deletions): the SD is defined, the regression test is not.
  EvalData d = makeEvalData({10, 20}, {3, 4}, {1, 1});
  ScriptedConsole con;
  runUntilKey(con, d);
  expectRows(con, 1,
             {"", "NOTE: No regression test is possible with fewer than three test materials.", "",
              kNote[0]});
  // RMS sqrt(12.5) = 3.53553391, index 9.89949477.
  EXPECT_EQ(con.screen().rowTrimmed(12),
            "Between-lab      3.53553391          9.89949477        undefined");
  EXPECT_EQ(con.screen().rowTrimmed(13),
            "Minimum          1.00000000                            undefined");

  EvalData same = makeEvalData({25, 25, 25}, {1, 2, 3});
  ScriptedConsole con2;
  runUntilKey(con2, same);
  EXPECT_EQ(con2.screen().rowTrimmed(2),
            "NOTE: No regression test is possible when every material has the same mean.");

  EvalData none = makeEvalData({}, {});
  ScriptedConsole con3;
  runUntilKey(con3, none);
  EXPECT_EQ(con3.screen().rowTrimmed(12),
            "Between-lab       undefined           undefined        undefined");
}

}  // namespace
}  // namespace ils
