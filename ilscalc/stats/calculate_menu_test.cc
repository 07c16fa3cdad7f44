#include "ilscalc/stats/calculate_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console/scripted_console.h"
#include "ilscalc/main_menu.h"
#include "ilscalc/shell/study_io.h"
#include "study/material_stats.h"
#include "study/scaled_results.h"
#include "tests/study_fixture.h"

namespace ils {
namespace {

// Materials A (worked example, three laboratories) and B (laboratories 1 and 2 only);
// a third material, when asked for, has no data.
Study exampleStudy(int mats = 2) {
  Study s = testing::makeStoredStudy(mats, 3, 2);
  s.matDescription(1) = "Low-alloy steel, sample number 1";
  const float a[3][2] = {{10, 12}, {11, 13}, {14, 14}};
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 2; ++k) s.result(1, l, k) = a[l - 1][k - 1];
  if (mats >= 2) {
    s.matDescription(2) = "Cast iron";
    s.result(2, 1, 1) = 500;
    s.result(2, 1, 2) = 520;
    s.result(2, 2, 1) = 510;
    s.result(2, 2, 2) = 530;
  }
  s.dataEntered = true;
  return s;
}

void run(ScriptedConsole& con, Study& s) {
  try {
    calculateMenu(con, s);
  } catch (const ScriptEnded&) {
  }
}

int countLines(const std::string& bytes) {
  int n = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) n += bytes[i] == '\r' && bytes[i + 1] == '\n';
  return n;
}

TEST(CalculateMenu, RefusesWithoutData) {
  Study s = exampleStudy();
  s.dataEntered = false;
  ScriptedConsole con;
  calculateMenu(con, s);
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "No ILS data has been entered into this program. Input data.");
  EXPECT_EQ(con.clock(), 4);
  EXPECT_FALSE(s.statsAvailable);
}

TEST(CalculateMenu, ListsMaterialsAndScalesOnEntry) {
  Study s = exampleStudy(3);
  ScriptedConsole con;
  run(con, s);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(2), "MATERIAL    DESCRIPTION");
  EXPECT_EQ(sc.rowTrimmed(3), "   A       Low-alloy steel, sample n");
  EXPECT_EQ(sc.rowTrimmed(4), "   B       Cast iron");
  EXPECT_EQ(sc.rowTrimmed(5), "   C");
  EXPECT_EQ(sc.rowTrimmed(6), std::string(79, '-'));
  EXPECT_EQ(sc.rowTrimmed(8), "Materials for which complete data is available:");
  EXPECT_EQ(sc.rowTrimmed(10), "   A   B");  // C has no data
  EXPECT_EQ(sc.rowTrimmed(11), "Touch any key for the statistics menu.");
  EXPECT_EQ(s.scalePower(2), 1);
  EXPECT_EQ(s.scaledResult(2, 1, 1), 50.0f);
}

TEST(CalculateMenu, TooManyForTheListShowsTheNotice) {
  Study s;
  s.matCount = 1;
  s.labCount = 16;
  s.repCount = 2;
  s.setUp();
  s.result(1, 1, 1) = 1;
  s.dataEntered = true;
  ScriptedConsole con;
  run(con, s);
  EXPECT_EQ(con.screen().rowTrimmed(3), "You have specified more than 15 labs or test materials.");
  EXPECT_EQ(con.screen().rowTrimmed(8), std::string(79, '-'));
}

TEST(CalculateMenu, NoMaterialWithData) {
  Study s = exampleStudy(1);
  for (int l = 1; l <= 3; ++l) s.result(1, l, 1) = kMissingValue;
  ScriptedConsole con;
  run(con, s);
  EXPECT_EQ(con.screen().rowTrimmed(8), "None of the materials has enough data.");
  EXPECT_EQ(con.screen().rowTrimmed(9), "Exit to the main menu to enter the ILS data.");
}

TEST(CalculateMenu, FewLabsNotice) {
  Study s = exampleStudy();
  prepareScaledResults(s);
  ScriptedConsole con;
  computeMaterialStats(con, s, 2);  // B has two laboratories
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "         Too few labs to use the 'h' and 'k' statistics for material B");
  EXPECT_EQ(con.screen().cursorRow(), 5);
  EXPECT_EQ(con.beeps(), 2);
  EXPECT_EQ(con.clock(), 5);
  EXPECT_EQ(s.hFlag(2, 1), -1);

  ScriptedConsole cut({duringPause("x")});
  computeMaterialStats(cut, s, 2);
  EXPECT_EQ(cut.clock(), 0);
  EXPECT_EQ(cut.waitKey(), "x");  // the key stays for the next read

  ScriptedConsole quiet;
  computeMaterialStats(quiet, s, 1);
  EXPECT_EQ(quiet.beeps(), 0);
  EXPECT_EQ(quiet.screen().rowTrimmed(4), "");
}

TEST(CalculateMenu, AllMaterialsThenStore) {
  ScriptedConsole go({" ", "a", Key::Enter});
  Study t = exampleStudy(3);
  // Statistics of an earlier calculation of C, whose data have since gone.
  t.labsUsed(3) = 3;
  t.matMean(3) = 42;
  t.sR(3) = 7;
  run(go, t);
  EXPECT_EQ(t.labsUsed(3), 0);
  EXPECT_TRUE(isMissingValue(t.matMean(3)));
  EXPECT_TRUE(isMissingValue(t.sR(3)));
  EXPECT_EQ(go.screen().rowTrimmed(2), "Statistical calculations done for materials  A B");
  EXPECT_EQ(go.screen().rowTrimmed(3),
            "Do you wish to view the results for a material on the screen? (Y or N) ->");
  EXPECT_EQ(go.clock(), 5 + 2);  // the notice for B and "Data not now available" for C
  EXPECT_TRUE(t.statsAvailable);
  EXPECT_TRUE(t.statsChanged);
  EXPECT_EQ(t.labsUsed(2), 2);
  EXPECT_EQ(t.hPct(1, 3), 109);

  ScriptedConsole store({" ", "a", Key::Enter, "n", "x", Key::Enter, "y"});
  Study u = exampleStudy(3);
  calculateMenu(store, u);
  EXPECT_TRUE(store.scriptDone());
  const std::optional<std::string> sta = store.memFiles().read(u.staFile);
  ASSERT_TRUE(sta.has_value());
  EXPECT_EQ(countLines(*sta), 3 * (2 + 3 * (2 + 2)));
  EXPECT_EQ(*sta, staBytes(u));
  EXPECT_FALSE(u.statsChanged);
}

TEST(CalculateMenu, AllMaterialsThenViewOne) {
  Study s = exampleStudy();
  ScriptedConsole con({" ", "a", Key::Enter, "y", "a", "n"});
  run(con, s);
  // Back from the statistics of A, the screen is clear but for the next question.
  EXPECT_EQ(con.screen().rowTrimmed(1),
            "Do you wish to see results for another material? (Y or N) ->");

  ScriptedConsole view({" ", "a", Key::Enter, "y", "q", "a"});
  Study t = exampleStudy();
  run(view, t);
  EXPECT_EQ(view.beeps(), 2 + 1);  // notice for B, then the letter q
  EXPECT_EQ(view.screen().rowTrimmed(1), "Statistics for Material A");
}

TEST(CalculateMenu, SelectedMaterial) {
  Study s = exampleStudy(3);
  ScriptedConsole con({" ", "s", Key::Enter, "a"});
  run(con, s);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(4), "Enter the letter for the desired material: A");
  EXPECT_EQ(sc.rowTrimmed(6), "Statistical treatment of material A completed.");
  EXPECT_EQ(sc.rowTrimmed(7), "Do you wish to view the results on screen? (Y or N) ->");
  EXPECT_EQ(s.labsUsed(1), 3);
  EXPECT_EQ(s.labsUsed(2), 0);  // not calculated

  // A material without data can still be chosen: its statistics are undefined.
  ScriptedConsole c({" ", "s", Key::Enter, "c", "n"});
  Study t = exampleStudy(3);
  run(c, t);
  EXPECT_EQ(c.screen().rowTrimmed(4),
            "         Too few labs to use the 'h' and 'k' statistics for material C");
  EXPECT_EQ(c.screen().rowTrimmed(8),
            "Do you wish to calculate statistics for another material? (Y or N) ->");
  EXPECT_TRUE(isMissingValue(t.matMean(3)));

  // Another material, then back to the menu.
  ScriptedConsole more({" ", "s", Key::Enter, "a", "n", "y", "b", "n", "n"});
  Study u = exampleStudy(3);
  run(more, u);
  EXPECT_EQ(more.screen().text(5, 33, 14), "Calculate Menu");
  EXPECT_EQ(u.labsUsed(2), 2);
}

TEST(CalculateMenu, EntryReloadsStoredStatistics) {
  Study s = exampleStudy();
  s.result(2, 3, 1) = 505;
  s.result(2, 3, 2) = 515;
  prepareScaledResults(s);
  computeMaterialStats(s, 1);
  computeMaterialStats(s, 2);
  const std::string stored = staBytes(s);
  const double storedMean = s.matMean(2);
  s.matMean(2) = 99;  // calculated in this run, never stored
  ScriptedConsole con;
  con.memFiles().put(s.staFile, stored);
  run(con, s);
  EXPECT_NEAR(s.matMean(2), storedMean, 1e-13);
}

TEST(CalculateMenu, StatisticsFollowAChangedExponent) {
  // Stored with E = 1 for B; the results were since corrected to around 5000 (E = 2): the
  // stored statistics are brought to the new units until B is calculated again.
  Study s = exampleStudy();
  prepareScaledResults(s);
  computeMaterialStats(s, 2);
  ASSERT_EQ(s.scalePower(2), 1);
  const double mean = s.matMean(2), sr = s.sR(2);
  ScriptedConsole con;
  con.memFiles().put(s.staFile, staBytes(s));
  for (int l = 1; l <= 2; ++l)
    for (int k = 1; k <= 2; ++k) s.result(2, l, k) *= 10;
  run(con, s);
  EXPECT_EQ(s.scalePower(2), 2);
  EXPECT_NEAR(s.matMean(2), mean / 10, 1e-13);
  EXPECT_NEAR(s.sR(2), sr / 10, 1e-13);
  EXPECT_EQ(s.cellMean(2, 3), kMissingValue);
}

TEST(CalculateMenu, ExitWithoutStoring) {
  Study s = exampleStudy();
  ScriptedConsole con({" ", "x", Key::Enter});
  run(con, s);
  EXPECT_EQ(con.screen().rowTrimmed(4), "Exiting the statistics calculate routine.");
  EXPECT_EQ(con.screen().rowTrimmed(5), "Do you wish to store the statistics on disc? (Y or N) ->");
  ScriptedConsole no({" ", "x", Key::Enter, "n"});
  calculateMenu(no, s);
  EXPECT_FALSE(no.memFiles().read(s.staFile).has_value());
}

TEST(CalculateMenu, MainMenuItemTwoOpensIt) {
  Study s = exampleStudy();
  s.dataEntered = false;
  ScriptedConsole con({"c", Key::Enter});
  try {
    mainMenu(con, s);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(con.clock(), 4);  // the refusal's pause: the Calculate Menu ran
  // The refusal was a notice for those 4 seconds: the Main Menu is drawn again on a clear
  // screen, the top edge of its box (columns 25 to 55) alone on row 4.
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.row(4), std::string(24, ' ') + "\xC9" + std::string(29, '\xCD') + "\xBB" +
                           std::string(25, ' '));
  EXPECT_EQ(sc.text(2, 28, 24), "VARDA ILS STATISTICS for");
  EXPECT_EQ(sc.text(5, 36, 9), "Main Menu");
}

}  // namespace
}  // namespace ils
