#include "ilseval/summaries/input_display.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/console/scripted_console.h"
#include "ilseval/summaries/summaries_test_util.h"

namespace ils {
namespace {

using testing::at;
using testing::evalData;
using testing::lines;
using testing::printHeading;
using testing::runUntilScriptEnds;

const std::string kHint = "Touch any key to continue -           EN. = Entry No., IN. = Index No.";
const std::string kFinalQuestion = "Want to print input data on printer? (Y or N) ->";

// A number in "##".
std::string twoColumns(int i) { return (i < 10 ? " " : "") + std::to_string(i); }

// The screen at the key wait that follows the given keys.
Screen displayAfter(EvalData& d, std::vector<Typed> keys) {
  ScriptedConsole con(std::move(keys));
  runUntilScriptEnds([&] { displayInputData(con, d); });
  return con.screen();
}

TEST(InputDisplay, NotAvailableWithoutData) {
  EvalData d = evalData({10, 20, 30}, {1, 2, 3});
  d.dataEntered = false;
  ScriptedConsole con;
  std::string shown;
  con.onPause = [&](const Screen& s, double) { shown = s.rowTrimmed(1); };
  displayInputData(con, d);
  EXPECT_EQ(shown, "Input data is not available.");
  EXPECT_DOUBLE_EQ(con.clock(), 6);
  EXPECT_EQ(con.screen().rowTrimmed(1), "");
  EXPECT_FALSE(d.dataSorted);
}

TEST(InputDisplay, SortsAndShowsTypedData) {
  EvalData d = evalData({30, 10, 20}, {3, 0.5, 1});
  d.evalTitle = "STUDY1";
  const Screen s = displayAfter(d, {});
  EXPECT_EQ(s.rowTrimmed(1), at({{32, "Input Data for"}}));
  // Centred at 40 - (6 + 1) / 2 = 36.5, the half going to the even column.
  EXPECT_EQ(s.rowTrimmed(2), at({{36, "STUDY1"}}));
  EXPECT_EQ(s.rowTrimmed(3), "            Sample          Reproduc-      Rel. %");
  EXPECT_EQ(s.rowTrimmed(4), "IN.  EN.     Mean           ability SD       SD");
  EXPECT_EQ(s.rowTrimmed(5), std::string(78, '-'));
  EXPECT_EQ(s.rowTrimmed(6), at({{1, " 1"}, {6, " 2"}, {12, "  10.00000000"}, {28, "   0.50000000"},
                                 {44, "  5.00"}}));
  EXPECT_EQ(s.rowTrimmed(7), at({{1, " 2"}, {6, " 3"}, {12, "  20.00000000"}, {28, "   1.00000000"},
                                 {44, "  5.00"}}));
  EXPECT_EQ(s.rowTrimmed(8), at({{1, " 3"}, {6, " 1"}, {12, "  30.00000000"}, {28, "   3.00000000"},
                                 {44, " 10.00"}}));
  EXPECT_EQ(s.rowTrimmed(25), kHint);
  EXPECT_TRUE(d.dataSorted);
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 2, 3, 1}));
}

TEST(InputDisplay, TransferredDataShowTheStudyLetters) {
  EvalData d = evalData({30, 10, 20}, {3, 0.5, 1});
  d.dataEntered = false;
  d.dataTransferred = true;
  const Screen s = displayAfter(d, {});
  EXPECT_EQ(s.rowTrimmed(6), at({{1, " 1"}, {6, "  B  "}, {11, "  10.00000000"}, {28, "   0.50000000"},
                                 {44, "  5.00"}}));
  EXPECT_EQ(s.rowTrimmed(8), at({{1, " 3"}, {6, "  A  "}, {11, "  30.00000000"}, {28, "   3.00000000"},
                                 {44, " 10.00"}}));
}

TEST(InputDisplay, PagesKeepEveryRowInView) {
  std::vector<double> means, sds;
  for (int i = 1; i <= 45; ++i) {
    means.push_back(i);
    sds.push_back(i / 10.0);
  }
  // Pages of 19 rows fill the list area (rows 6 to 24) without scrolling it: 19, 19 and 7.
  const struct {
    int keys, first, last;
  } pages[] = {{0, 1, 19}, {1, 20, 38}, {2, 39, 45}};
  for (const auto& p : pages) {
    EvalData d = evalData(means, sds);
    const Screen s = displayAfter(d, std::vector<Typed>(static_cast<size_t>(p.keys), "x"));
    const int rows = p.last - p.first + 1;
    EXPECT_EQ(s.rowTrimmed(5), std::string(78, '-')) << p.keys;
    EXPECT_EQ(s.text(6, 1, 2), twoColumns(p.first)) << p.keys;
    EXPECT_EQ(s.text(5 + rows, 1, 2), twoColumns(p.last)) << p.keys;
    if (rows < 19) {
      EXPECT_EQ(s.rowTrimmed(6 + rows), "") << p.keys;
    }
    EXPECT_EQ(s.rowTrimmed(25), kHint) << p.keys;
  }
  EvalData d = evalData(means, sds);
  const Screen end = displayAfter(d, {"x", "x", "x"});
  EXPECT_EQ(end.rowTrimmed(5), at({{12, kFinalQuestion}}));
}

TEST(InputDisplay, MeanOfZeroLeavesTheRelativeSDUndefined) {
  EvalData d = evalData({0, 10, 20}, {0.5, 1, 2});
  const Screen s = displayAfter(d, {});
  EXPECT_EQ(s.rowTrimmed(6), at({{1, " 1"}, {6, " 1"}, {12, "   0.00000000"}, {28, "   0.50000000"},
                                 {44, "undefined"}}));
  EXPECT_EQ(s.rowTrimmed(7).substr(43), " 10.00");
}

TEST(InputDisplay, MinimumSDsOnRequest) {
  EvalData d = evalData({10, 20, 30}, {1, 2, 3}, {0.5, 0.8, 0.9});
  const Screen ask = displayAfter(d, {"x"});
  EXPECT_EQ(ask.rowTrimmed(1), at({{32, "Input Data for"}}));
  EXPECT_EQ(ask.rowTrimmed(2), at({{38, "ABC"}}));
  for (int r : {3, 4, 6, 25}) EXPECT_EQ(ask.rowTrimmed(r), "") << r;
  EXPECT_EQ(ask.rowTrimmed(5), "Do you want to display Minimum SD data now? (Y or N) ->");

  const Screen min = displayAfter(d, {"x", "y"});
  EXPECT_EQ(min.rowTrimmed(3), "            Sample           Minimum      Rel. %");
  EXPECT_EQ(min.rowTrimmed(4), "IN.  EN.     Mean              SD            SD");
  EXPECT_EQ(min.rowTrimmed(5), std::string(78, '-'));
  EXPECT_EQ(min.rowTrimmed(6), at({{1, " 1"}, {6, " 1"}, {12, "  10.00000000"},
                                   {28, "   0.50000000"}, {44, "  5.00"}}));
  EXPECT_EQ(min.rowTrimmed(8), at({{1, " 3"}, {6, " 3"}, {12, "  30.00000000"},
                                   {28, "   0.90000000"}, {44, "  3.00"}}));
  EXPECT_EQ(min.rowTrimmed(24), "");
  EXPECT_EQ(min.rowTrimmed(25), at({{5, "Touch any key to continue."}}));

  const Screen last = displayAfter(d, {"x", "y", "x"});
  EXPECT_EQ(last.rowTrimmed(5), at({{12, kFinalQuestion}}));

  ScriptedConsole con({"x", "y", "x", "n"});
  displayInputData(con, d);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(con.screen().rowTrimmed(5), "");
  EXPECT_EQ(con.printed().bytes, "");
}

TEST(InputDisplay, NoToMinimumSDsAsksThePrintQuestionBelow) {
  EvalData d = evalData({10, 20, 30}, {1, 2, 3}, {0.5, 0.8, 0.9});
  const Screen s = displayAfter(d, {"x", "n"});
  EXPECT_EQ(s.rowTrimmed(5), "Do you want to display Minimum SD data now? (Y or N) -> N");
  EXPECT_EQ(s.rowTrimmed(6), kFinalQuestion);

  // "Y" prints the listing, and the display ends without the final question.
  ScriptedConsole con({"x", "n", "y", "x"});
  displayInputData(con, d);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_NE(con.printed().bytes.find("SORTED DATA FROM THE ILS"), std::string::npos);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "") << r;
}

TEST(SortedData, TypedDataWithMinimumSDs) {
  EvalData d = evalData({20, 40}, {1, 2}, {0.5, 0.8});
  ScriptedConsole con({"x"});
  EXPECT_TRUE(printSortedData(con, d));
  const std::string expected =
      printHeading() +
      lines({"", at({{28, "SORTED DATA FROM THE ILS"}}), "",
             std::string("INDEX TEST    MATERIAL    ") + "    MINIMUM    " +
                 "REPRODUCIBILITY REPRODUCIBILITY",
             std::string(" NO.  MAT.      MEAN      ") + "      SD       " +
                 "      SD           INDEX, R    R(rel%)",
             std::string(80, '_'),
             // R = 2.8 as a 32-bit float times the SD; R(rel%) = 100 / mean x R.
             "  1    1   20.00000000     0.50000000     1.00000000     2.79999995   14.00",
             "  2    2   40.00000000     0.80000000     2.00000000     5.59999990   14.00",
             "\f"});
  EXPECT_EQ(con.printed().bytes, expected);
  EXPECT_EQ(con.screen().rowTrimmed(1), "");
}

TEST(SortedData, TransferredDataWithoutMinimumSDs) {
  EvalData d = evalData({0, 20}, {0.5, 1});
  d.dataEntered = false;
  d.dataTransferred = true;
  d.entryNo[1] = 3;
  d.entryNo[2] = 1;
  ScriptedConsole con({"x"});
  EXPECT_TRUE(printSortedData(con, d));
  const std::string expected =
      printHeading() +
      lines({"", at({{28, "SORTED DATA FROM THE ILS"}}), "",
             "INDEX TEST    MATERIAL    REPRODUCIBILITY REPRODUCIBILITY",
             " NO.  MAT.      MEAN            SD           INDEX, R    R(rel%)",
             std::string(80, '_'),
             // A mean of 0 leaves R(rel%) undefined.
             "  1    C       0.00000000     0.50000000     1.39999998 undefined",
             "  2    A      20.00000000     1.00000000     2.79999995   14.00", "\f"});
  EXPECT_EQ(con.printed().bytes, expected);
}


TEST(InputDisplay, TooWideMeansPushTheirRowRightAndTheWholePageStaysInView) {
  // 19 materials with means 1,000,000 + 1000 (i - 1) and SDs 50 + (i - 1).
  std::vector<double> means, sds;
  for (int i = 1; i <= 19; ++i) {
    means.push_back(1000000 + 1000 * (i - 1));
    sds.push_back(50 + (i - 1));
  }
  EvalData d = evalData(means, sds);
  const Screen s = displayAfter(d, {});
  for (int i = 1; i <= 19; ++i) {
    // The mean takes columns 12 to 28 and the SD follows it directly at column 29.
    char mean[32], sd[32];
    std::snprintf(mean, sizeof mean, "%%%d.00000000", 1000000 + 1000 * (i - 1));
    std::snprintf(sd, sizeof sd, "%13.8f", 50.0 + (i - 1));
    EXPECT_EQ(s.text(5 + i, 1, 41), at({{1, twoColumns(i)}, {6, twoColumns(i)}, {12, mean}, {29, sd}}))
        << "row of material " << i;
  }
  EXPECT_EQ(s.rowTrimmed(25), kHint);
}

TEST(InputDisplay, StudyLettersBeforeATooWideMean) {
  EvalData d = evalData({12, 50, 123456789}, {1, 2, 3});
  d.dataTransferred = true;
  const Screen s = displayAfter(d, {});
  // 3 / 123456789 in percent is 0.0000024...
  EXPECT_EQ(s.rowTrimmed(8), at({{1, " 3"}, {6, "  C  "}, {11, "% 123.45678900E+06"},
                                 {29, "   3.00000000"}, {44, "  0.00"}}));
}

}  // namespace
}  // namespace ils
