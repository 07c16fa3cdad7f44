#include "ilscalc/reports/hk_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ilscalc/reports/report_test_support.h"

namespace ils {
namespace {

using testing::headingLines;
using testing::lines;
using testing::makeTitledStudy;
using testing::spaces;

const std::string kTitle = lines({spaces(9) + "h and k Statistics - tabulated as 100h and 100k.",
                                  "   Flags: x___* is >= the critical value (CV),  ___* is >= 87% of CV."});
const std::string kHLine =
    "*********  h Statistic -- the between-lab consistency statistic.  *********";
const std::string kKLine =
    "*********  k Statistic -- the within-lab consistency statistic.  *********";

void setLab(Study& s, int m, int l, int h, int hf, int k, int kf) {
  s.hPct(m, l) = static_cast<int16_t>(h);
  s.hFlag(m, l) = static_cast<int16_t>(hf);
  s.kPct(m, l) = static_cast<int16_t>(k);
  s.kFlag(m, l) = static_cast<int16_t>(kf);
}

TEST(HKTables, CellsMarksAndCriticalValues) {
  Study s = makeTitledStudy(3, 3, 2);
  s.statsAvailable = true;
  // A: three laboratories; B: two, so nothing is evaluated; C: 40 laboratories use row 30.
  s.labsUsed(1) = 3;
  s.labsUsed(2) = 2;
  s.labsUsed(3) = 40;
  setLab(s, 1, 1, -123, 2, 122, 0);
  setLab(s, 1, 2, 109, 1, 9999, 2);
  setLab(s, 1, 3, 14, 0, 40, 1);
  setLab(s, 2, 1, 50, -1, 80, -1);
  setLab(s, 2, 2, -50, -1, 90, -1);
  setLab(s, 2, 3, 9999, -1, 9999, -1);
  setLab(s, 3, 1, 0, 0, 300, 2);
  setLab(s, 3, 2, 9999, 2, 5, 0);
  setLab(s, 3, 3, -9, 0, 260, 1);

  ScriptedConsole con({" "});
  EXPECT_TRUE(printHKTables(con, s));

  const std::string expected =
      headingLines() + kTitle +
      lines({kHLine,
             "LAB            MATERIAL",
             "No.   A      B      C",
             " 1" + std::string("x-123* ") + " - - - " + "    0  ",
             " 2" + std::string("  109* ") + " - - - " + " - - - ",
             " 3" + std::string("   14  ") + " - - - " + "   -9  ",
             "CV" + std::string("  115  ") + " - - - " + "  264  ",
             "",
             kKLine,
             "LAB            MATERIAL",
             "No.   A      B      C",
             " 1" + std::string("  122  ") + " - - - " + "x 300* ",
             " 2" + std::string(" - - - ") + " - - - " + "    5  ",
             " 3" + std::string("   40* ") + " - - - " + "  260* ",
             "CV" + std::string("  172  ") + " - - - " + "  269  ",
             "\f"});
  EXPECT_EQ(con.printed().bytes, expected);
  EXPECT_TRUE(con.scriptDone());
}

// Twelve materials make two blocks per grid (A-K, then L alone at column 7), and with ten
// laboratories the k grid starts on a new sheet under the repeated title lines.
TEST(HKTables, BlocksOfElevenAndPageBreak) {
  Study s = makeTitledStudy(12, 10, 2);
  s.statsAvailable = true;
  for (int m = 1; m <= 12; ++m)
    for (int l = 1; l <= 10; ++l) setLab(s, m, l, 0, -1, 0, -1);

  ScriptedConsole con({" "});
  EXPECT_TRUE(printHKTables(con, s));

  std::string dashes11;
  for (int i = 0; i < 11; ++i) dashes11 += " - - - ";
  auto grid = [&](const std::string& closing) {
    std::string g = lines({"LAB            MATERIAL",
                           "No.   A      B      C      D      E      F      G      H      I      J      K"});
    g += lines({" 1" + dashes11, " 2" + dashes11, " 3" + dashes11, " 4" + dashes11,
                " 5" + dashes11, " 6" + dashes11, " 7" + dashes11, " 8" + dashes11,
                " 9" + dashes11, "10" + dashes11, "CV" + dashes11, ""});
    g += lines({"LAB            MATERIAL", "No.   L"});
    g += lines({" 1 - - - ", " 2 - - - ", " 3 - - - ", " 4 - - - ", " 5 - - - ", " 6 - - - ",
                " 7 - - - ", " 8 - - - ", " 9 - - - ", "10 - - - ", "CV - - - ", closing});
    return g;
  };
  const std::string expected = headingLines() + kTitle + lines({kHLine}) + grid("") +
                               lines({"\f", "", "", ""}) + kTitle + lines({kKLine}) + grid("\f");
  EXPECT_EQ(con.printed().bytes, expected);
}

struct BreakCase {
  int mats, labs;
  bool breaks;
};

TEST(HKTables, PageBreakRule) {
  for (BreakCase c : {BreakCase{11, 26, true}, BreakCase{11, 25, false}, BreakCase{12, 10, true},
                      BreakCase{12, 9, false}, BreakCase{1, 26, true}}) {
    Study s = makeTitledStudy(c.mats, c.labs, 2);
    s.statsAvailable = true;
    ScriptedConsole con({" "});
    EXPECT_TRUE(printHKTables(con, s));
    const std::string& out = con.printed().bytes;
    const size_t k = out.find(kKLine);
    ASSERT_NE(k, std::string::npos);
    const std::string before = out.substr(0, k);
    const std::string breakAndTitle = lines({"\f", "", "", ""}) + kTitle;
    EXPECT_EQ(before.size() >= breakAndTitle.size() &&
                  before.compare(before.size() - breakAndTitle.size(), std::string::npos,
                                 breakAndTitle) == 0,
              c.breaks)
        << c.mats << " materials, " << c.labs << " laboratories";
    EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), c.breaks ? 2 : 1);
  }
}

TEST(HKTables, MoreThanTenReplicatesHaveNoKCriticalValue) {
  Study s = makeTitledStudy(1, 3, 12);
  s.statsAvailable = true;
  s.labsUsed(1) = 3;
  for (int l = 1; l <= 3; ++l) setLab(s, 1, l, 10, 0, 10, 0);
  ScriptedConsole con({" "});
  EXPECT_TRUE(printHKTables(con, s));
  const std::string& out = con.printed().bytes;
  EXPECT_NE(out.find(lines({"CV  115  ", ""})), std::string::npos);
  EXPECT_NE(out.find(lines({"CV - - - ", "\f"})), std::string::npos);
}

TEST(HKTables, RefusesWithoutStatistics) {
  Study s = makeTitledStudy(2, 3, 2);
  testing::WatchedConsole con;
  EXPECT_TRUE(printHKTables(con, s));
  EXPECT_EQ(con.printed().bytes, "");
  EXPECT_EQ(con.printed().opens, 0);
  ASSERT_EQ(con.pausedRow4.size(), 1u);
  EXPECT_EQ(con.pausedRow4[0],
            "No statistics are available. Return to the Main Menu to calculate them.");
  EXPECT_DOUBLE_EQ(con.clock(), 4.0);
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

}  // namespace
}  // namespace ils
