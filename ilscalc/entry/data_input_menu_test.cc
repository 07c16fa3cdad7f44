#include "ilscalc/entry/data_input_menu.h"

#include <gtest/gtest.h>

#include "ilscalc/entry/entry_test_util.h"
#include "ilscalc/main_menu.h"

namespace ils {
namespace {

TEST(DataInputMenu, MenuAndTheQuestionsOnLeaving) {
  Study s = smallStudy(1, 1, 2);
  ScriptedConsole con({"x", Key::Enter, "n"});
  EXPECT_FALSE(runUntilSpent([&] { dataInputMenu(con, s); }));
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(4), "Exiting the data entry routine.");
  EXPECT_EQ(sc.rowTrimmed(5), "Do you wish to record comments on ILS data? (Y or N) -> N");
  EXPECT_EQ(sc.rowTrimmed(6), "Do you wish to store ILS data on disk? (Y or N) ->");
  EXPECT_EQ(s.menuTitle, "Data Input Menu");
}

TEST(DataInputMenu, MenuScreen) {
  Study s = smallStudy(1, 1, 2);
  ScriptedConsole con;
  EXPECT_FALSE(runUntilSpent([&] { dataInputMenu(con, s); }));
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.text(5, 32, 15), "Data Input Menu");
  EXPECT_EQ(sc.text(8, 25, 26), "S)equential ILS data input");
  EXPECT_EQ(sc.text(9, 25, 31), "I)nput data for a specified lab");
  EXPECT_EQ(sc.text(12, 25, 19), "X) exit to MainMenu");
}

TEST(DataInputMenu, StoringWritesTheDataFile) {
  Study s = smallStudy(1, 1, 2);
  ScriptedConsole con({"s", Key::Enter, "y", "12.5", Key::Enter, "3", Key::Enter,
                       "x", Key::Enter, "n", "y"});
  ASSERT_TRUE(runUntilSpent([&] { dataInputMenu(con, s); }));
  EXPECT_EQ(con.memFiles().read("STUDY1.DTA"),
            "12.5,\" 12.5       \"\r\n3,\"   3        \"\r\n\x1a");
  EXPECT_TRUE(s.dataEntered);
  EXPECT_FALSE(s.dataChanged);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "") << r;
}

TEST(DataInputMenu, LeavingWithoutStoringWritesNothing) {
  Study s = smallStudy(1, 1, 2);
  ScriptedConsole con({"i", Key::Enter, "n", "x", Key::Enter, "n", "n"});
  ASSERT_TRUE(runUntilSpent([&] { dataInputMenu(con, s); }));
  EXPECT_TRUE(con.memFiles().paths().empty());
  EXPECT_FALSE(s.dataEntered);
}

TEST(DataInputMenu, CommentsThenStoring) {
  Study s = smallStudy(1, 1, 2);
  ScriptedConsole con({"x", Key::Enter, "y", "a", "y", "y", "y"});
  ASSERT_TRUE(runUntilSpent([&] { dataInputMenu(con, s); }));
  EXPECT_TRUE(con.memFiles().exists("STUDY1.CMT"));
  EXPECT_TRUE(con.memFiles().exists("STUDY1.DTA"));
}

TEST(DataInputMenu, ReachedFromTheMainMenu) {
  Study s = smallStudy(1, 1, 2);
  ScriptedConsole con({"i", Key::Enter});
  EXPECT_FALSE(runUntilSpent([&] { mainMenu(con, s); }));
  EXPECT_EQ(con.screen().text(5, 32, 15), "Data Input Menu");
}

}  // namespace
}  // namespace ils
