#include "ilscalc/entry/view_data.h"

#include <gtest/gtest.h>

#include "ilscalc/entry/entry_test_util.h"

namespace ils {
namespace {

// Result texts that name their cell: material i, laboratory c, replicate k gives " ick".
void fillTexts(Study& s) {
  for (int i = 1; i <= s.matCount; ++i) {
    for (int c = 1; c <= s.labCount; ++c) {
      for (int k = 1; k <= s.repCount; ++k) {
        s.resultText(i, c, k) = text12(" " + std::to_string(i * 100 + c * 10 + k));
        if (s.dupMode != DupMode::None) {
          for (int d = 1; d <= 2; ++d) {
            s.dupResultText(i, c, k, d) =
                text12(" " + std::to_string(i * 1000 + c * 100 + k * 10 + d));
          }
        }
      }
    }
  }
}

TEST(ViewIlsData, LaboratoriesPerPage) {
  struct Case {
    int reps, dupMode, expected;
  };
  const Case cases[] = {{3, 0, 7}, {2, -1, 5}, {2, 0, 10}, {10, 0, 2}, {10, 1, 1},
                        // A laboratory of more than 21 lines gets a page of its own.
                        {11, -1, 1}, {22, 0, 1}};
  for (const Case& c : cases) {
    Study s = smallStudy(1, 1, c.reps, c.dupMode);
    EXPECT_EQ(labsPerPage(s), c.expected) << c.reps << " " << c.dupMode;
  }
}

TEST(ViewIlsData, FirstPage) {
  Study s = smallStudy(2, 3, 2);
  fillTexts(s);
  ScriptedConsole con;
  EXPECT_FALSE(runUntilSpent([&] { viewIlsData(con, s); }));
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(1), "    ILS TEST DATA FOR ROUND ROBIN 7");
  EXPECT_EQ(sc.rowTrimmed(2), "LAB" + std::string(21, ' ') + "MATERIALS");
  EXPECT_EQ(sc.rowTrimmed(3), "LABS     A             B");
  EXPECT_EQ(sc.rowTrimmed(4), " 1  " + text12(" 111") + "   211");
  EXPECT_EQ(sc.rowTrimmed(5), "    " + text12(" 112") + "   212");
  EXPECT_EQ(sc.rowTrimmed(6), " 2  " + text12(" 121") + "   221");
  EXPECT_EQ(sc.rowTrimmed(9), "    " + text12(" 132") + "   232");
  EXPECT_EQ(sc.rowTrimmed(10), "");
  EXPECT_EQ(sc.rowTrimmed(25), std::string(24, ' ') + "Touch any key to continue -");
  EXPECT_EQ(sc.regionTop(), 3);
  EXPECT_EQ(sc.regionBottom(), 24);
}

TEST(ViewIlsData, PageBreakBeforeEveryMultipleOfThePageSize) {
  Study s = smallStudy(1, 8, 3);
  fillTexts(s);
  {
    ScriptedConsole con;
    EXPECT_FALSE(runUntilSpent([&] { viewIlsData(con, s); }));
    EXPECT_EQ(con.screen().rowTrimmed(4), " 1   111");
    EXPECT_EQ(con.screen().rowTrimmed(19), " 6   161");
    EXPECT_EQ(con.screen().rowTrimmed(21), "     163");
    EXPECT_EQ(con.screen().rowTrimmed(22), "");
  }
  {
    ScriptedConsole con({"x"});
    EXPECT_FALSE(runUntilSpent([&] { viewIlsData(con, s); }));
    EXPECT_EQ(con.screen().rowTrimmed(3), "LABS     A");
    EXPECT_EQ(con.screen().rowTrimmed(4), " 7   171");
    EXPECT_EQ(con.screen().rowTrimmed(7), " 8   181");
    EXPECT_EQ(con.screen().rowTrimmed(10), "");
  }
  ScriptedConsole con({"x", "x"});
  ASSERT_TRUE(runUntilSpent([&] { viewIlsData(con, s); }));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "") << r;
  EXPECT_EQ(con.screen().regionTop(), 1);
  EXPECT_EQ(con.screen().regionBottom(), 25);
}

TEST(ViewIlsData, SevenMaterialsInTwoPasses) {
  Study s = smallStudy(7, 1, 1);
  fillTexts(s);
  {
    ScriptedConsole con;
    EXPECT_FALSE(runUntilSpent([&] { viewIlsData(con, s); }));
    EXPECT_EQ(con.screen().rowTrimmed(3),
              "LABS     A             B             C             D             E");
    EXPECT_EQ(con.screen().rowTrimmed(4), " 1  " + text12(" 111") + "  " + text12(" 211") + "  " +
                                              text12(" 311") + "  " + text12(" 411") + "   511");
  }
  ScriptedConsole con({"x"});
  EXPECT_FALSE(runUntilSpent([&] { viewIlsData(con, s); }));
  EXPECT_EQ(con.screen().rowTrimmed(3), "LABS     F             G");
  EXPECT_EQ(con.screen().rowTrimmed(4), " 1  " + text12(" 611") + "   711");
}

TEST(ViewIlsData, DuplicatesTakeTwoLinesMarkedOnTheFirst) {
  Study s = smallStudy(2, 1, 1, -1);
  s.matDups(1) = -1;
  fillTexts(s);
  const std::vector<std::string> lines = labLines(s, 1, 1, 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " 1 \xaf" + text12(" 1111") + "  " + text12(" 211"));
  EXPECT_EQ(lines[1], "    " + text12(" 1112"));

  ScriptedConsole con;
  EXPECT_FALSE(runUntilSpent([&] { viewIlsData(con, s); }));
  EXPECT_EQ(con.screen().at(4, 4), 175);
  EXPECT_EQ(con.screen().rowTrimmed(5), "     1112");
}

TEST(ViewIlsData, LaboratoryLongerThanAPageContinuesOnTheNext) {
  Study s = smallStudy(1, 1, 11, -1);
  s.matDups(1) = -1;
  fillTexts(s);
  {
    ScriptedConsole con;
    EXPECT_FALSE(runUntilSpent([&] { viewIlsData(con, s); }));
    EXPECT_EQ(con.screen().rowTrimmed(3), "LABS     A");
    EXPECT_EQ(con.screen().rowTrimmed(24), "   \xaf 1211");  // replicate 11, first duplicate
  }
  ScriptedConsole con({"x"});
  EXPECT_FALSE(runUntilSpent([&] { viewIlsData(con, s); }));
  EXPECT_EQ(con.screen().rowTrimmed(3), "LABS     A");
  EXPECT_EQ(con.screen().rowTrimmed(4), "     1212");
  EXPECT_EQ(con.screen().rowTrimmed(5), "");
}

}  // namespace
}  // namespace ils
