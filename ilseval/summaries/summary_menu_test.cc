#include "ilseval/summaries/summary_menu.h"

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

const std::string kRule(74, '_');
const char* const kNone = "No constants have been calculated, touch any key to return to the menu.";
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every model calculated, with minimum SDs; the fit of the index by the reproducibility
// criterion left its relative part undefined.
EvalData allModels() {
  EvalData d = testing::evalData({10, 20, 30}, {1, 2, 3}, {0.5, 1, 1.5});
  d.calcMenuUsed = d.constDone = d.relDone = d.genDone = true;
  d.constReproSD = 1.5;
  d.constMinSD = 0.75;
  d.relReproFrac = 0.05;
  d.relMinFrac = 0.025;
  d.genReproSD = {0.5, 0.02, 0.6, 0.03};
  d.genReproR = {1.4, 0.056, 1.68, kNaN};
  d.genMinSD = {0.25, 0.01, 0.3, 0.015};
  return d;
}

// The screen at the key wait that follows `keys` keys.
Screen summariesAfter(EvalData d, int keys) {
  ScriptedConsole con(std::vector<Typed>(static_cast<size_t>(keys), Typed("x")));
  runUntilScriptEnds([&] { showModelSummaries(con, d); });
  return con.screen();
}

TEST(SummaryMenu, RefusedUntilTheCalculationMenuWasUsed) {
  EvalData d = allModels();
  d.calcMenuUsed = false;
  ScriptedConsole con;
  EXPECT_THROW(summaryMenu(con, d), ScriptEnded);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(5),
            "No method constants have been calculated. Please return to the Main Menu");
  EXPECT_EQ(s.rowTrimmed(6), "and use the 'calculate' option for at least one model.");
  EXPECT_EQ(s.rowTrimmed(7), "");
  EXPECT_EQ(s.rowTrimmed(8), "Touch any key to return to Main Menu.");

  ScriptedConsole key({"q"});
  summaryMenu(key, d);
  EXPECT_EQ(key.screen().rowTrimmed(5), "");
}

TEST(SummaryMenu, ShowsItsItemsAndLeavesByX) {
  EvalData d = allModels();
  ScriptedConsole con({"a", Key::Enter, "k", "x", Key::Enter});
  summaryMenu(con, d);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(d.menuTitle, "Summary Menu");

  ScriptedConsole menu;
  EXPECT_THROW(summaryMenu(menu, d), ScriptEnded);
  const Screen& s = menu.screen();
  EXPECT_EQ(s.text(5, 34, 12), "Summary Menu");
  EXPECT_NE(s.row(8).find("A)vailable constants"), std::string::npos);
  EXPECT_NE(s.row(9).find("V)iew summaries (screen)"), std::string::npos);
  EXPECT_NE(s.row(10).find("P)rint summaries (printer)"), std::string::npos);
  EXPECT_NE(s.row(11).find("X) exit to main menu"), std::string::npos);
}

TEST(Availability, SaysWhichModelCounts) {
  struct Case {
    bool constDone, reproCaution, minCaution, relDone, genDone;
    const char *constant, *relative, *general;
  };
  const Case cases[] = {
      {true, false, false, true, true, "available.", "available.", "available."},
      {true, true, false, false, false, "calculated but not valid.", "not available",
       "not available."},
      {true, false, true, false, false, "available.", "not available", "not available."},
      {false, false, false, true, false, "not available.", "available.", "not available."},
      {false, false, false, false, true, "not available.", "not available", "available."},
  };
  for (const Case& c : cases) {
    EvalData d = allModels();
    d.constDone = c.constDone;
    d.reproCaution = c.reproCaution;
    d.minCaution = c.minCaution;
    d.relDone = c.relDone;
    d.genDone = c.genDone;
    ScriptedConsole con;
    EXPECT_THROW(showAvailability(con, d), ScriptEnded);
    // The line end after the hint on the bottom row has moved the screen up by one row.
    const Screen& s = con.screen();
    EXPECT_EQ(s.rowTrimmed(5), at({{20, "AVAILABILITY OF MODEL CONSTANT SUMMARIES"}}));
    EXPECT_EQ(s.rowTrimmed(9), at({{5, std::string("Constants for the 'Constant Model' are ") +
                                           c.constant}}));
    EXPECT_EQ(s.rowTrimmed(14), at({{5, std::string("Constants for the 'Relative Model' are ") +
                                            c.relative}}));
    EXPECT_EQ(s.rowTrimmed(19), at({{5, std::string("Constants for the 'General Model' are ") +
                                            c.general}}));
    EXPECT_EQ(s.rowTrimmed(24), at({{15, "Touch any key to return to the Summary Menu."}}));
    EXPECT_EQ(s.rowTrimmed(25), "");
  }
}

TEST(Availability, NothingCalculated) {
  EvalData d = allModels();
  d.constDone = d.relDone = d.genDone = false;
  ScriptedConsole con;
  EXPECT_THROW(showAvailability(con, d), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(6), at({{20, "AVAILABILITY OF MODEL CONSTANT SUMMARIES"}}));
  EXPECT_EQ(con.screen().rowTrimmed(10), at({{5, kNone}}));
  EXPECT_EQ(con.screen().rowTrimmed(25), "");
}

TEST(ModelSummaries, ConstantScreen) {
  const Screen s = summariesAfter(allModels(), 0);
  EXPECT_EQ(s.rowTrimmed(5),
            "CONSTANT SIGMA MODEL. Precision INDEPENDENT of analyte concentration.");
  EXPECT_EQ(s.rowTrimmed(10),
            at({{10, "Variability Level           std. deviation      reproducibility (R)"}}));
  EXPECT_EQ(s.rowTrimmed(11), kRule);
  EXPECT_EQ(s.rowTrimmed(12),
            at({{1, "Between-laboratory"}, {28, "   1.50000000"}, {50, "   4.19999993"}}));
  EXPECT_EQ(s.rowTrimmed(13), at({{1, "Minimum (Instrument)"}, {28, "   0.75000000"}}));
  EXPECT_EQ(s.rowTrimmed(14), "");
  EXPECT_EQ(s.rowTrimmed(15),
            "These estimates apply only within the analyte range tested in the ILS.");
  EXPECT_EQ(s.rowTrimmed(16), "");
  EXPECT_EQ(s.rowTrimmed(17), at({{15, "Touch any key to continue."}}));
}

TEST(ModelSummaries, RelativeScreen) {
  const Screen s = summariesAfter(allModels(), 1);
  EXPECT_EQ(s.rowTrimmed(5),
            "RELATIVE SIGMA MODEL. Precision PROPORTIONAL to analyte concentration.");
  EXPECT_EQ(s.rowTrimmed(10),
            "Variability Level           std. deviation      reproducibility (R)");
  EXPECT_EQ(s.rowTrimmed(11), kRule);
  EXPECT_EQ(s.rowTrimmed(12), at({{1, "Between-laboratory"}, {32, "   5.00"}, {54, "  14.00"}}));
  EXPECT_EQ(s.rowTrimmed(13), at({{1, "Minimum (Instrument)"}, {32, "   2.50"}}));
  EXPECT_EQ(s.rowTrimmed(15),
            "These estimates apply only within the analyte range tested in the ILS.");
  EXPECT_EQ(s.rowTrimmed(17), at({{15, "Touch any key to continue."}}));
}

TEST(ModelSummaries, GeneralScreen) {
  const Screen s = summariesAfter(allModels(), 2);
  const std::string heading =
      "Variability Level        K(SD)       K(rel%SD)        K(R)        K(rel%R)";
  EXPECT_EQ(s.rowTrimmed(1), "");
  EXPECT_EQ(s.rowTrimmed(2),
            "GENERAL SIGMA MODEL. Includes a range in which precision is INDEPENDENT of,");
  EXPECT_EQ(s.rowTrimmed(3), "and a range in which it is PROPORTIONAL to, analyte concentration.");
  EXPECT_EQ(s.rowTrimmed(4),
            "This nonlinear precision model is discussed in detail in Practice M 2408.");
  EXPECT_EQ(s.rowTrimmed(7),
            "Curve fit with least-squares error minimized with respect to concentration.");
  EXPECT_EQ(s.rowTrimmed(8), "");
  EXPECT_EQ(s.rowTrimmed(9), "");
  EXPECT_EQ(s.rowTrimmed(10), heading);
  EXPECT_EQ(s.rowTrimmed(11), kRule);
  EXPECT_EQ(s.rowTrimmed(12), at({{1, "Between-labs"},
                                  {22, "   0.50000000"},
                                  {36, "   0.02000000"},
                                  {50, "   1.40000000"},
                                  {64, "   0.05600000"}}));
  EXPECT_EQ(s.rowTrimmed(13),
            at({{1, "Minimum (Instrument)"}, {22, "   0.25000000"}, {36, "   0.01000000"}}));
  EXPECT_EQ(s.rowTrimmed(16),
            "Curve fit with least-squares error minimized with respect to reproducibility.");
  EXPECT_EQ(s.rowTrimmed(18), "");
  EXPECT_EQ(s.rowTrimmed(19), heading);
  EXPECT_EQ(s.rowTrimmed(20), kRule);
  // An undefined constant reads as the model screens show it.
  EXPECT_EQ(s.rowTrimmed(21), at({{1, "Between-labs"},
                                  {22, "   0.60000000"},
                                  {36, "   0.03000000"},
                                  {50, "   1.68000000"},
                                  {64, "    undefined"}}));
  EXPECT_EQ(s.rowTrimmed(22),
            at({{1, "Minimum (Instrument)"}, {22, "   0.30000000"}, {36, "   0.01500000"}}));
  EXPECT_EQ(s.rowTrimmed(24), at({{15, "Touch any key to continue."}}));
}

TEST(ModelSummaries, TooWideConstantsPushTheRowRightAndWrapWhole) {
  EvalData d = allModels();
  d.constDone = d.relDone = false;
  d.genReproSD.aC = 1234567;
  d.genReproR.aC = 3456789.5;
  const Screen s = summariesAfter(d, 0);
  // "%" and the whole text; the next value right after it, the last one, which would reach
  // column 80, at its column on the next row, and the minimum row below both.
  EXPECT_EQ(s.rowTrimmed(12), at({{1, "Between-labs"},
                                  {22, "%1234567.00000000"},
                                  {39, "   0.02000000"},
                                  {52, "%3456789.50000000"}}));
  EXPECT_EQ(s.rowTrimmed(13), at({{64, "   0.05600000"}}));
  EXPECT_EQ(s.rowTrimmed(14),
            at({{1, "Minimum (Instrument)"}, {22, "   0.25000000"}, {36, "   0.01000000"}}));
  EXPECT_EQ(s.rowTrimmed(16),
            "Curve fit with least-squares error minimized with respect to reproducibility.");
}

TEST(ModelSummaries, OneScreenPerCountedModelThenBack) {
  // A cautioned constant model has no screen: the relative screen comes first.
  EvalData d = allModels();
  d.reproCaution = true;
  EXPECT_EQ(summariesAfter(d, 0).rowTrimmed(5),
            "RELATIVE SIGMA MODEL. Precision PROPORTIONAL to analyte concentration.");
  // Three screens, three keys, and the screen is clear again.
  ScriptedConsole con({"x", "x", "x"});
  EvalData all = allModels();
  showModelSummaries(con, all);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "") << r;
}

TEST(ModelSummaries, WithoutMinimumSDsNoMinimumRows) {
  EvalData d = allModels();
  d.hasMinSD = false;
  EXPECT_EQ(summariesAfter(d, 0).rowTrimmed(13), "");
  EXPECT_EQ(summariesAfter(d, 0).rowTrimmed(14),
            "These estimates apply only within the analyte range tested in the ILS.");
  EXPECT_EQ(summariesAfter(d, 1).rowTrimmed(13), "");
  const Screen g = summariesAfter(d, 2);
  EXPECT_EQ(g.rowTrimmed(13), "");
  EXPECT_EQ(g.rowTrimmed(22), "");
  EXPECT_EQ(g.rowTrimmed(23), at({{15, "Touch any key to continue."}}));
}

TEST(ModelSummaries, NothingCalculated) {
  EvalData d = allModels();
  d.constDone = d.relDone = d.genDone = false;
  EXPECT_EQ(summariesAfter(d, 0).rowTrimmed(10), at({{5, kNone}}));
}

TEST(PrintSummaries, EveryModelWordedForPaper) {
  EvalData d = allModels();
  ScriptedConsole con({"x"});
  EXPECT_TRUE(printModelSummaries(con, d));
  const std::string rule = kRule;
  const std::string kHead = "Variability Level        K(SD)        K(relSD)        K(R)        K(relR)";
  const std::string expected =
      printHeading() +
      lines({"", at({{27, "SUMMARY OF MODEL CONSTANTS"}}), "", "",
             "CONSTANT SIGMA MODEL. Precision INDEPENDENT of analyte concentration.", "",
             "Variability Level           std. deviation      reproducibility (R)", rule,
             at({{1, "Between-laboratory"}, {28, "   1.50000000"}, {50, "   4.19999993"}}),
             at({{1, "Minimum (Instrument)"}, {28, "   0.75000000"}}), "",
             "NOTE: These estimates apply only within the analyte range tested in the ILS.", rule,
             "", "",
             "RELATIVE SIGMA MODEL. Precision PROPORTIONAL to analyte concentration.", "",
             "Variability Level           % std. dev.(rel)    % reproducibility (R)", rule,
             at({{1, "Between-laboratory"}, {32, "   5.00"}, {54, "  14.00"}}),
             at({{1, "Minimum (Instrument)"}, {32, "   2.50"}}), "",
             "NOTE: These estimates apply only within the analyte range tested in the ILS.", rule,
             "", "",
             "GENERAL SIGMA MODEL. Includes a range in which precision is INDEPENDENT of,",
             "and a range in which it is PROPORTIONAL to, analyte concentration.",
             "This nonlinear precision model is discussed in detail in Practice M 2408.", "",
             " << Least-squares errors minimized with respect to ANALYTE CONCENTRATION. >>",
             "         ", kHead, rule,
             at({{1, "Between-labs"},
                 {22, "   0.50000000"},
                 {36, "   0.02000000"},
                 {50, "   1.40000000"},
                 {64, "   0.05600000"}}),
             at({{1, "Minimum (Instrument)"}, {22, "   0.25000000"}, {36, "   0.01000000"}}),
             rule, "",
             "    << Least-squares errors minimized with respect to REPRODUCIBILITY. >>    ",
             "         ", kHead, rule,
             at({{1, "Between-labs"},
                 {22, "   0.60000000"},
                 {36, "   0.03000000"},
                 {50, "   1.68000000"},
                 {64, "    undefined"}}),
             at({{1, "Minimum (Instrument)"}, {22, "   0.30000000"}, {36, "   0.01500000"}}),
             "", "note: These estimates apply from zero to the highest ILS analyte content.",
             rule});
  EXPECT_EQ(con.printed().bytes, expected);
  EXPECT_TRUE(con.scriptDone());
}

TEST(PrintSummaries, OnlyCountedSectionsAndNoMinimumRows) {
  EvalData d = allModels();
  d.hasMinSD = false;
  d.reproCaution = true;
  d.genDone = false;
  ScriptedConsole con({"x"});
  EXPECT_TRUE(printModelSummaries(con, d));
  const std::string expected =
      printHeading() +
      lines({"", at({{27, "SUMMARY OF MODEL CONSTANTS"}}), "", "",
             "RELATIVE SIGMA MODEL. Precision PROPORTIONAL to analyte concentration.", "",
             "Variability Level           % std. dev.(rel)    % reproducibility (R)", kRule,
             at({{1, "Between-laboratory"}, {32, "   5.00"}, {54, "  14.00"}}), "",
             "NOTE: These estimates apply only within the analyte range tested in the ILS.",
             kRule, "", ""});
  EXPECT_EQ(con.printed().bytes, expected);
}

// With no model calculated the print starts as every printout does (the request to ready the
// printer, the probe, the three heading lines), then says so on the screen and prints no more.
TEST(PrintSummaries, NothingCalculatedStartsAsEveryPrintoutThenSaysSo) {
  EvalData d = allModels();
  d.constDone = d.relDone = d.genDone = false;
  {
    ScriptedConsole con;
    EXPECT_THROW(printModelSummaries(con, d), ScriptEnded);
    EXPECT_EQ(con.screen().rowTrimmed(4),
              "Turn the printer on and position at the top of the paper.");
    EXPECT_EQ(con.screen().rowTrimmed(5), "Touch any key when ready.");
    EXPECT_EQ(con.printed().bytes, "");
  }
  {
    ScriptedConsole con({"x"});
    EXPECT_THROW(printModelSummaries(con, d), ScriptEnded);
    EXPECT_EQ(con.screen().rowTrimmed(4), "");
    EXPECT_EQ(con.screen().rowTrimmed(10), at({{5, kNone}}));
    EXPECT_EQ(con.printed().bytes, printHeading());
  }
  ScriptedConsole con({"x", "k"});
  EXPECT_TRUE(printModelSummaries(con, d));
  EXPECT_EQ(con.printed().bytes, printHeading());  // no summary, and no form feed
  EXPECT_EQ(con.printed().opens, 1);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "") << r;
}

TEST(PrintSummaries, NothingCalculatedWithThePrinterNotReadyOffersItAgain) {
  EvalData d = allModels();
  d.constDone = d.relDone = d.genDone = false;
  ScriptedConsole con({"x", "y", "k"});
  con.printed().notReadyOpens = 1;
  EXPECT_TRUE(printModelSummaries(con, d));
  EXPECT_EQ(con.printed().opens, 2);
  EXPECT_EQ(con.printed().bytes, printHeading());
}

}  // namespace
}  // namespace ils
