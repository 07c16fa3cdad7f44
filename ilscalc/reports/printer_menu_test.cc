#include "ilscalc/reports/printer_menu.h"

#include <gtest/gtest.h>

#include "ilscalc/reports/report_test_support.h"

namespace ils {
namespace {

using testing::makeStudy;

TEST(PrinterMenu, ShowsItsItemsAndLeavesOnX) {
  Study s = makeStudy(2, 3, 2);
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
  Study s = makeStudy(1, 3, 2);
  ScriptedConsole con({"t", Key::Enter, " ", "c", Key::Enter, "p", Key::Enter, "s", Key::Enter,
                       "x", Key::Enter});
  printerMenu(con, s);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(con.printed().opens, 1);  // the comments only
  EXPECT_NE(con.printed().bytes.find("Material A\r\n     (no comment)\r\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(con.clock(), 12.0);  // three refusals of 4 seconds
}

}  // namespace
}  // namespace ils
