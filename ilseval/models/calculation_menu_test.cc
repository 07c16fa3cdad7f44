#include "ilseval/models/calculation_menu.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"
#include "eval/model_test_data.h"

namespace ils {
namespace {

using testing::makeEvalData;

EvalData sortedData() {
  return makeEvalData({10, 20, 30, 40, 50}, {1.1, 1.9, 3.2, 3.9, 5.0});
}

TEST(CalculationMenu, RefusesWithoutData) {
  EvalData d;
  ScriptedConsole con;
  EXPECT_THROW(calculationMenu(con, d), ScriptEnded);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(1),
            "The program contains no ILS data to calculate.  Touch any key to return to");
  EXPECT_EQ(s.rowTrimmed(2), "the main menu.  If you wish to transfer statistics from a previous ILS");
  EXPECT_EQ(s.rowTrimmed(3),
            "data file, exit, restart this program and enter the path and filename to");
  EXPECT_EQ(s.rowTrimmed(4),
            "transfer that data.  You may also enter data manually from the keyboard.");
  ScriptedConsole back({"x"});
  calculationMenu(back, d);
  EXPECT_EQ(back.screen().rowTrimmed(1), "");
  EXPECT_FALSE(d.calcMenuUsed);
}

TEST(CalculationMenu, RefusesUnsortedData) {
  EvalData d = sortedData();
  d.dataSorted = false;
  d.dataEntered = false;
  d.dataTransferred = true;
  ScriptedConsole con;
  EXPECT_THROW(calculationMenu(con, d), ScriptEnded);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(1), "The input statistical data should be arranged in order of increasing");
  EXPECT_EQ(s.rowTrimmed(2), "analyte content of the materials. Touch any key to return to the");
  EXPECT_EQ(s.rowTrimmed(3),
            "Main Menu. Select the Display option to sort and display the data. The");
  EXPECT_EQ(s.rowTrimmed(4),
            "trends exhibited in the statistics help you select the correct model.");
  ScriptedConsole back({"x"});
  calculationMenu(back, d);
  EXPECT_FALSE(d.calcMenuUsed);
}

TEST(CalculationMenu, MenuAndLeavingIt) {
  EvalData d = sortedData();
  ScriptedConsole con;
  EXPECT_THROW(calculationMenu(con, d), ScriptEnded);
  const Screen& s = con.screen();
  EXPECT_EQ(s.text(5, 32, 16), "Calculation Menu");
  EXPECT_EQ(s.text(8, 28, 21), "H)elp to select model");
  EXPECT_EQ(s.text(9, 28, 15), "C)onstant model");
  EXPECT_EQ(s.text(10, 28, 15), "R)elative model");
  EXPECT_EQ(s.text(11, 28, 25), "G)eneral analytical model");
  EXPECT_EQ(s.text(12, 28, 20), "X) exit to main menu");
  EXPECT_EQ(s.text(14, 28, 19), " H  C  R  G  X  -> ");
  EXPECT_EQ(d.menuTitle, "Calculation Menu");

  ScriptedConsole leave({"x", Key::Enter});
  calculationMenu(leave, d);
  EXPECT_TRUE(d.calcMenuUsed);
  EXPECT_FALSE(d.constDone);
  EXPECT_EQ(leave.screen().rowTrimmed(5), "");
}

TEST(CalculationMenu, HelpScreen) {
  EvalData d = sortedData();
  ScriptedConsole con({"h", Key::Enter});
  EXPECT_THROW(calculationMenu(con, d), ScriptEnded);
  const std::vector<std::string> want = {
      "",
      "",
      "            CHOOSE STATISTICAL CALCULATIONS BASED ON ILS DATA",
      "",
      "Use the DISPLAY option on the Main Menu to see trends in statistics.",
      "CAUTION: If the statistical data does not EXHIBIT clear trend patterns,",
      "  DO NOT USE THESE CALCULATIONS. The results would be meaningless.",
      "",
      "",
      "     WITH DATA ARRANGED ACCORDING TO INCREASING ANALYTE CONTENT:",
      "",
      "Case 1. SDs may vary somewhat and do not trend toward larger values at high",
      "        analyte concentrations. Use the 'Constant Model' calculations.",
      "",
      "Case 2. SDs increase more or less regularly, but RELATIVE SDs tend to remain",
      "        more or less constant (look especially at low concentrations.)",
      "        Use the 'Relative Model' calculations.",
      "",
      "Case 3. SDs may vary but are relatively constant at low analyte levels while",
      "        increasing with increasing analyte. RELATIVE SDs are highest at low",
      "        analyte levels, decreasing to lower values at higher levels.",
      "        Use the 'General Analytical Model' calculations.",
      "",
      "",
      "              Touch any key to return to menu -",
  };
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), want[r - 1]) << r;

  // A key returns to the menu; the help ran no model.
  ScriptedConsole back({"h", Key::Enter, "x", "x", Key::Enter});
  calculationMenu(back, d);
  EXPECT_TRUE(d.calcMenuUsed);
  EXPECT_FALSE(d.constDone || d.relDone || d.genDone);
}

TEST(CalculationMenu, RunsEachModelAndReturnsToTheMenu) {
  EvalData d = sortedData();
  // Constant: one key. Relative (5 rows, no minimum SDs): one key. General: four keys.
  ScriptedConsole con({"c", Key::Enter, " ", "r", Key::Enter, " ", "g", Key::Enter, " ", " ", " ",
                       " ", "x", Key::Enter});
  calculationMenu(con, d);
  EXPECT_TRUE(d.constDone);
  EXPECT_TRUE(d.relDone);
  EXPECT_TRUE(d.genDone);
  EXPECT_TRUE(d.calcMenuUsed);
  EXPECT_TRUE(d.reproCaution);
  EXPECT_NEAR(d.relReproFrac, 0.10199, 1e-5);

  // Models in any order and again: each run replaces its constants.
  d.evalReproSD[5] = 2.5;
  ScriptedConsole again({"g", Key::Enter, " ", " ", " ", " ", "x", Key::Enter});
  const double before = d.genReproSD.bC;
  calculationMenu(again, d);
  EXPECT_NE(d.genReproSD.bC, before);
}

}  // namespace
}  // namespace ils
