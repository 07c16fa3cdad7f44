#include "ilseval/models/relative_model.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"
#include "eval/model_test_data.h"

namespace ils {
namespace {

using testing::makeEvalData;

const char* const kHint = "    Touch any key to continue.    EN = order data originally entered.";

// n materials with mean 10 i, SD i (ratio 0.1) and entry numbers in reverse.
EvalData proportional(int n, bool withMin = false) {
  std::vector<double> means, sds, mins;
  for (int i = 1; i <= n; ++i) {
    means.push_back(10.0 * i);
    sds.push_back(i);
    mins.push_back(0.5 * i);
  }
  EvalData d = makeEvalData(means, sds, withMin ? mins : std::vector<double>{});
  for (int i = 1; i <= n; ++i) d.entryNo[i] = static_cast<int16_t>(n + 1 - i);
  return d;
}

TEST(RelativeModelScreen, HeaderAndRows) {
  EvalData d = makeEvalData({10, 20, 40}, {1, 2, 4});
  d.entryNo[1] = 3;
  d.entryNo[3] = 1;
  ScriptedConsole con;
  EXPECT_THROW(relativeModel(con, d), ScriptEnded);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(1), "");
  EXPECT_EQ(s.rowTrimmed(2), "  ESTIMATES OF THE RELATIVE Standard Deviations");
  // 10 % for the relative SD, 10 x 2.79999995 = 28.00 % for the relative R.
  EXPECT_EQ(s.rowTrimmed(3), "Between-lab Relative SD, %:   10.00 %;      Relative R, %:   28.00 %");
  EXPECT_EQ(s.rowTrimmed(4), "  EN.    ILS mean       ILS SD         Calc. SD");
  EXPECT_EQ(s.rowTrimmed(5), "   3    10.00000000     1.00000000     1.00000000");
  EXPECT_EQ(s.rowTrimmed(6), "   2    20.00000000     2.00000000     2.00000000");
  EXPECT_EQ(s.rowTrimmed(7), "   1    40.00000000     4.00000000     4.00000000");
  EXPECT_EQ(s.rowTrimmed(8), "");
  EXPECT_EQ(s.rowTrimmed(25), kHint);
  EXPECT_EQ(s.regionTop(), 5);
  EXPECT_EQ(s.regionBottom(), 24);
}

TEST(RelativeModelScreen, FirstPageHoldsNineteenRowsLaterPagesTwenty) {
  EvalData d = proportional(45);
  {
    ScriptedConsole con;  // stops at the first key wait
    EXPECT_THROW(relativeModel(con, d), ScriptEnded);
    EXPECT_EQ(con.screen().rowTrimmed(5), "  45    10.00000000     1.00000000     1.00000000");
    EXPECT_EQ(con.screen().rowTrimmed(23), "  27   190.00000000    19.00000000    19.00000000");
    EXPECT_EQ(con.screen().rowTrimmed(24), "");
  }
  {
    ScriptedConsole con({"x"});
    EXPECT_THROW(relativeModel(con, d), ScriptEnded);
    EXPECT_EQ(con.screen().rowTrimmed(5), "  26   200.00000000    20.00000000    20.00000000");
    EXPECT_EQ(con.screen().rowTrimmed(24), "   7   390.00000000    39.00000000    39.00000000");
    EXPECT_EQ(con.screen().rowTrimmed(4), "  EN.    ILS mean       ILS SD         Calc. SD");
  }
  {
    ScriptedConsole con({"x", "x"});
    EXPECT_THROW(relativeModel(con, d), ScriptEnded);
    EXPECT_EQ(con.screen().rowTrimmed(5), "   6   400.00000000    40.00000000    40.00000000");
    EXPECT_EQ(con.screen().rowTrimmed(10), "   1   450.00000000    45.00000000    45.00000000");
    EXPECT_EQ(con.screen().rowTrimmed(11), "");
  }
}

TEST(RelativeModelScreen, NineteenRowsNeedNoWaitInsideTheList) {
  EvalData d = proportional(19);
  ScriptedConsole con({"x"});  // the one key ends the list
  relativeModel(con, d);
  EXPECT_TRUE(d.relDone);
  EvalData twenty = proportional(20);
  ScriptedConsole con2({"x"});  // a key for the page break, none for the end
  EXPECT_THROW(relativeModel(con2, twenty), ScriptEnded);
  EXPECT_EQ(con2.screen().rowTrimmed(5), "   1   200.00000000    20.00000000    20.00000000");
  EXPECT_FALSE(twenty.relDone);
}

TEST(RelativeModelScreen, MinimumListFollows) {
  EvalData d = proportional(3, true);
  ScriptedConsole con({"x"});
  EXPECT_THROW(relativeModel(con, d), ScriptEnded);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(2), "  ESTIMATES OF THE RELATIVE Standard Deviations");
  EXPECT_EQ(s.rowTrimmed(3), "Minimum Relative SD, %:    5.00 %");
  EXPECT_EQ(s.rowTrimmed(4), "  EN.     ILS mean       ILS SD         Calc. SD");
  EXPECT_EQ(s.rowTrimmed(5), "   3    10.00000000     0.50000000     0.50000000");
  EXPECT_EQ(s.rowTrimmed(7), "   1    30.00000000     1.50000000     1.50000000");
  EXPECT_EQ(s.rowTrimmed(8), "");
  EXPECT_EQ(s.rowTrimmed(25), kHint);

  ScriptedConsole done({"x", "x"});
  relativeModel(done, d);
  EXPECT_EQ(done.screen().regionTop(), 1);
  EXPECT_EQ(done.screen().regionBottom(), 25);
  EXPECT_EQ(done.screen().rowTrimmed(25), "");
  EXPECT_TRUE(d.relDone);
}

TEST(RelativeModelScreen, RootMeanSquarePercent) {
  EvalData d = makeEvalData({10, 10, 10}, {1, 2, 2});
  ScriptedConsole con;
  EXPECT_THROW(relativeModel(con, d), ScriptEnded);
  // sqrt(0.09 / 3) = 0.17320508: 17.32 %, and 17.32 x 2.79999995 = 48.50 %.
  EXPECT_EQ(con.screen().rowTrimmed(3),
            "Between-lab Relative SD, %:   17.32 %;      Relative R, %:   48.50 %");
  EXPECT_EQ(con.screen().rowTrimmed(5), "   1    10.00000000     1.00000000     1.73205081");
}

TEST(RelativeModelScreen, MeanOfZeroShowsUndefined) {
  EvalData d = makeEvalData({0, 20, 40}, {1, 2, 4});
  ScriptedConsole con;
  EXPECT_THROW(relativeModel(con, d), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(3),
            "Between-lab Relative SD, %: undefined;      Relative R, %: undefined");
  EXPECT_EQ(con.screen().rowTrimmed(5), "   1     0.00000000     1.00000000      undefined");
  EXPECT_EQ(con.screen().rowTrimmed(6), "   2    20.00000000     2.00000000      undefined");
}

}  // namespace
}  // namespace ils
