#include "ilscalc/reports/printer_menu.h"

#include <gtest/gtest.h>

#include "ilscalc/reports/report_test_support.h"

namespace ils {
namespace {

using testing::makeTitledStudy;

TEST(PrinterMenu, ShowsItsItemsAndLeavesOnX) {
  Study s = makeTitledStudy(2, 3, 2);
  ScriptedConsole con({"x"});
  EXPECT_THROW(printerMenu(con, s), ScriptEnded);
  EXPECT_EQ(s.menuTitle, "Printer Menu");
  EXPECT_EQ(con.screen().text(5, 34, 12), "Printer Menu");
  const char* shown[] = {"L)ist of labs & samples.",       "I)LS data printout.",
                         "T)est material comments.",       "S)ample stats (complete.)",
                         "C)onsistency stats ('h', 'k'.)", "P)recision data summary.",
                         "X) exit to Main Menu."};
  for (int i = 0; i < 7; ++i)
    EXPECT_NE(con.screen().row(8 + i).find(shown[i]), std::string::npos) << shown[i];

  ScriptedConsole leave({"x", Key::Enter});
  printerMenu(leave, s);
  EXPECT_EQ(leave.printed().bytes, "");
  EXPECT_EQ(leave.screen().rowTrimmed(5), "");
}

// Each item runs its report and comes back to the menu; the statistics reports refuse while
// no statistics exist.
TEST(PrinterMenu, RunsTheReportsAndReturns) {
  Study s = makeTitledStudy(1, 3, 2);
  ScriptedConsole con({"t", Key::Enter, " ", "c", Key::Enter, "p", Key::Enter, "s", Key::Enter,
                       "x", Key::Enter});
  printerMenu(con, s);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(con.printed().opens, 1);  // the comments only
  EXPECT_NE(con.printed().bytes.find("Material A\r\n     (no comment)\r\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(con.clock(), 12.0);  // three refusals of 4 seconds
}

// A printer that fails in mid-report loses the rest of that report, but the program goes on:
// the user is told, and the menu comes back with the study as it was. In individual mode the
// report stops asking for materials once the printer has failed.
TEST(PrinterMenu, PrinterFailureInMidReport) {
  Study s = makeTitledStudy(3, 10, 2);
  s.statsAvailable = true;
  ScriptedConsole con({"s", Key::Enter, "i", " ", "a"});
  con.printed().failAfter = 400;
  EXPECT_THROW(printerMenu(con, s), ScriptEnded);
  EXPECT_GT(con.printed().bytes.size(), 200u);
  EXPECT_LE(con.printed().bytes.size(), 400u);
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "The printer stopped before the end of this report, so it is not complete.");

  // Once more, the h and k tables failing after their heading, then leaving the menu.
  ScriptedConsole again({"c", Key::Enter, " ", " ", "x", Key::Enter});
  again.printed().failAfter = 200;
  printerMenu(again, s);
  EXPECT_TRUE(again.scriptDone());
  EXPECT_EQ(again.printed().bytes.rfind(testing::headingLines(), 0), 0u);  // starts with it
  EXPECT_LE(again.printed().bytes.size(), 200u);
  EXPECT_TRUE(s.statsAvailable);
  EXPECT_EQ(s.labsUsed.dim(0), 3);
}

}  // namespace
}  // namespace ils
