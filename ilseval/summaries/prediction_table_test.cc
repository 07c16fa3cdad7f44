#include "ilseval/summaries/prediction_table.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/console/scripted_console.h"
#include "ilseval/summaries/summaries_test_util.h"

namespace ils {
namespace {

using testing::at;
using testing::lines;
using testing::printHeading;
using testing::runUntilScriptEnds;

const std::string kCountPrompt = "How many analyte levels (10 max) do you wish in the table? -";

EvalData fitted() {
  EvalData d = testing::evalData({50, 5, 100, 10, 25}, {1, 0.5, 2, 0.6, 1});
  d.genDone = true;
  d.genReproR = {0.5, 0.02, 0.4, 0.025};
  // The other fits must not be used.
  d.genReproSD = {9, 9, 9, 9};
  return d;
}

Screen tableAfter(EvalData d, std::vector<Typed> keys) {
  ScriptedConsole con(std::move(keys));
  runUntilScriptEnds([&] { predictionTable(con, d); });
  return con.screen();
}

TEST(PredictionTable, NeedsTheGeneralModel) {
  EvalData d = fitted();
  d.genDone = false;
  const Screen s = tableAfter(d, {});
  EXPECT_EQ(s.rowTrimmed(4), "No constants have been calculated for the General Model. Use the");
  EXPECT_EQ(s.rowTrimmed(5),
            "general model option on the Calculate Menu to provide the constants.");
  EXPECT_EQ(s.rowTrimmed(6), "Press any key to return to the main menu");

  ScriptedConsole con({"x"});
  predictionTable(con, d);
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

TEST(PredictionTable, AsksForTheLevelsBelowTheRange) {
  const Screen s = tableAfter(fitted(), {"2", Key::Enter, "100", Key::Enter, "5", Key::Enter});
  EXPECT_EQ(s.rowTrimmed(2), at({{13, "Preparing a table of predicted reproducibility indices:"}}));
  EXPECT_EQ(s.rowTrimmed(3), "");
  EXPECT_EQ(s.rowTrimmed(4), "");
  EXPECT_EQ(s.rowTrimmed(5), "The ILS analyte content ranges from    5.00000000 to  100.00000000");
  EXPECT_EQ(s.rowTrimmed(6), "");
  EXPECT_EQ(s.rowTrimmed(7), kCountPrompt + " 2");
  EXPECT_EQ(s.rowTrimmed(8), "");
  EXPECT_EQ(s.rowTrimmed(9), "Enter the levels in increasing analyte content:");
  EXPECT_EQ(s.rowTrimmed(10), " 1 - 100");
  EXPECT_EQ(s.rowTrimmed(11), " 2 - 5");
  EXPECT_EQ(s.rowTrimmed(12), "");
  EXPECT_EQ(s.rowTrimmed(13), "Are these values satisfactory? (Y or N) ->");
}

TEST(PredictionTable, CountsOutsideOneToTenAreAskedAgain) {
  const Screen s = tableAfter(fitted(), {"0", Key::Enter, "11", Key::Enter, "-3", Key::Enter, "1",
                                         Key::Enter, "7", Key::Enter});
  EXPECT_EQ(s.rowTrimmed(7), kCountPrompt + " 0");
  EXPECT_EQ(s.rowTrimmed(8), kCountPrompt + " 11");
  EXPECT_EQ(s.rowTrimmed(9), kCountPrompt + " -3");
  EXPECT_EQ(s.rowTrimmed(10), kCountPrompt + " 1");
  EXPECT_EQ(s.rowTrimmed(12), "Enter the levels in increasing analyte content:");
  EXPECT_EQ(s.rowTrimmed(13), " 1 - 7");
}

TEST(PredictionTable, RefusedLevelShowsItsNumberAgain) {
  const Screen s = tableAfter(fitted(), {"1", Key::Enter, "abc", Key::Enter});
  EXPECT_EQ(s.rowTrimmed(10), " 1 - abc");
  EXPECT_EQ(s.rowTrimmed(11), "Redo from start");
  EXPECT_EQ(s.rowTrimmed(12), " 1 -");
}

TEST(PredictionTable, NoClearsTheEntryAreaAndAsksAgain) {
  const Screen s = tableAfter(fitted(), {"1", Key::Enter, "7", Key::Enter, "n"});
  EXPECT_EQ(s.rowTrimmed(2), at({{13, "Preparing a table of predicted reproducibility indices:"}}));
  EXPECT_EQ(s.rowTrimmed(5), "The ILS analyte content ranges from    5.00000000 to  100.00000000");
  EXPECT_EQ(s.rowTrimmed(6), kCountPrompt);
  for (int r = 7; r <= 25; ++r) EXPECT_EQ(s.rowTrimmed(r), "") << r;
}

TEST(PredictionTable, TableInTheOrderTyped) {
  const Screen s =
      tableAfter(fitted(), {"2", Key::Enter, "100", Key::Enter, "5", Key::Enter, "y"});
  EXPECT_EQ(s.rowTrimmed(3), at({{24, "PREDICTED REPRODUCIBILITY INDEX"}}));
  EXPECT_EQ(s.rowTrimmed(4), "");
  EXPECT_EQ(s.rowTrimmed(5), at({{10, "Reproducibility Index Symbols:"}}));
  EXPECT_EQ(s.rowTrimmed(6), at({{10, "R(c) = error minimized relative to Concentration"}}));
  EXPECT_EQ(s.rowTrimmed(7), at({{10, "R(r) = error minimized relative to Reproducibility"}}));
  EXPECT_EQ(s.rowTrimmed(8), "");
  EXPECT_EQ(s.rowTrimmed(9),
            at({{12, "Analyte Content"}, {31, "Predicted R(c)"}, {50, "Predicted R(r)"}}));
  EXPECT_EQ(s.rowTrimmed(10), at({{12, std::string(52, '_')}}));
  // R(c) = sqrt(0.5^2 + (100 x 0.02)^2) = sqrt(4.25); R(r) = sqrt(0.4^2 + (100 x 0.025)^2).
  EXPECT_EQ(s.rowTrimmed(11),
            at({{12, " 100.00000000"}, {31, "   2.06155281"}, {50, "   2.53179778"}}));
  EXPECT_EQ(s.rowTrimmed(12),
            at({{12, "   5.00000000"}, {31, "   0.50990195"}, {50, "   0.41907637"}}));
  EXPECT_EQ(s.rowTrimmed(13), "");
  EXPECT_EQ(s.rowTrimmed(14), "Do you want to print this table on the printer? (Y or N) ->");
}

TEST(PredictionTable, UndefinedFitShowsUndefined) {
  EvalData d = fitted();
  d.genReproR.aR = std::numeric_limits<double>::quiet_NaN();
  const Screen s = tableAfter(d, {"1", Key::Enter, "7", Key::Enter, "y"});
  EXPECT_EQ(s.rowTrimmed(11),
            at({{12, "   7.00000000"}, {31, "   0.51923020"}, {50, "    undefined"}}));
}

TEST(PredictionTable, PrintsOnRequest) {
  EvalData d = fitted();
  ScriptedConsole con({"1", Key::Enter, "7", Key::Enter, "y", "y", "x"});
  predictionTable(con, d);
  EXPECT_TRUE(con.scriptDone());
  const std::string expected =
      printHeading() +
      lines({at({{24, "PREDICTED REPRODUCIBILITY INDEX"}}), "",
             at({{10, "Reproducibility Index Symbols:"}}),
             at({{10, "R(c) = error minimized relative to Concentration"}}),
             at({{10, "R(r) = error minimized relative to Reproducibility"}}), "",
             at({{12, "Analyte Content"}, {31, "Predicted R(c)"}, {50, "Predicted R(r)"}}),
             at({{12, std::string(52, '_')}}),
             at({{12, "   7.00000000"}, {31, "   0.51923020"}, {50, "   0.43660623"}}), "\f"});
  EXPECT_EQ(con.printed().bytes, expected);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "") << r;

  ScriptedConsole no({"1", Key::Enter, "7", Key::Enter, "y", "n"});
  predictionTable(no, d);
  EXPECT_EQ(no.printed().bytes, "");
}

}  // namespace
}  // namespace ils
