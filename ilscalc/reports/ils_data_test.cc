#include "ilscalc/reports/ils_data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ilscalc/reports/report_test_support.h"

namespace ils {
namespace {

using testing::headingLines;
using testing::lines;
using testing::makeTitledStudy;
using testing::spaces;

// A typed result shown as material letter, laboratory and replicate: "  A12       ".
std::string typed(int m, int l, int k, const std::string& tail = "") {
  return text12("  " + materialLetter(m) + std::to_string(l) + std::to_string(k) + tail);
}

void fillTexts(Study& s) {
  for (int m = 1; m <= s.matCount; ++m)
    for (int l = 1; l <= s.labCount; ++l)
      for (int k = 1; k <= s.repCount; ++k) s.resultText(m, l, k) = typed(m, l, k);
}

// Seven materials: A-E, then F and G on a new sheet headed by page 2, part 1 and the title.
TEST(IlsData, BlocksOfFiveMaterials) {
  Study s = makeTitledStudy(7, 1, 2);
  s.dataEntered = true;
  fillTexts(s);
  s.resultText(2, 1, 2) = kMissingText;

  ScriptedConsole con({" "});
  EXPECT_TRUE(printIlsData(con, s));

  const std::string expected =
      headingLines() +
      lines({"LAB                MATERIALS",
             "       A             B             C             D             E",
             "",
             "  1 " + typed(1, 1, 1) + "  " + typed(2, 1, 1) + "  " + typed(3, 1, 1) + "  " +
                 typed(4, 1, 1) + "  " + typed(5, 1, 1),
             "    " + typed(1, 1, 2) + "  " + kMissingText + "  " + typed(3, 1, 2) + "  " +
                 typed(4, 1, 2) + "  " + typed(5, 1, 2),
             "\f",
             spaces(49) + "Page  2  - Part  1 ",
             "          ILS Data - STUDY",
             "LAB                MATERIALS",
             "       F             G",
             "",
             "  1 " + typed(6, 1, 1) + "  " + typed(7, 1, 1),
             "    " + typed(6, 1, 2) + "  " + typed(7, 1, 2),
             "\f"});
  EXPECT_EQ(con.printed().bytes, expected);
  EXPECT_TRUE(con.scriptDone());
}

// Page length 16: limit 10, each laboratory counts 3 lines (two replicates and the empty
// line). The count passes 9 at laboratory 4 (12) and, restarting at 1, again at laboratory 7
// (1 + 3 + 3 + 3 = 10); each break repeats the material header under a new part number.
TEST(IlsData, PageBreaksByLineCount) {
  Study s = makeTitledStudy(1, 7, 2);
  s.dataEntered = true;
  s.pageLength = 16;
  fillTexts(s);

  ScriptedConsole con({" "});
  EXPECT_TRUE(printIlsData(con, s));

  auto lab = [](int l) {
    return lines({"", "  " + std::to_string(l) + " " + typed(1, l, 1), "    " + typed(1, l, 2)});
  };
  const std::string header = lines({"LAB                MATERIALS", "       A"});
  const std::string expected = headingLines() + header + lab(1) + lab(2) + lab(3) +
                               lines({"\f", spaces(49) + "Page  1  - Part  2 "}) + header +
                               lab(4) + lab(5) + lab(6) +
                               lines({"\f", spaces(49) + "Page  1  - Part  3 "}) + header +
                               lab(7) + lines({"\f"});
  EXPECT_EQ(con.printed().bytes, expected);
}

// Three replicates at 66 lines: four lines per laboratory, so the break comes when the count
// passes 59, before laboratory 15.
TEST(IlsData, DefaultPageLengthBreaksBeforeLaboratoryFifteen) {
  Study s = makeTitledStudy(1, 16, 3);
  s.dataEntered = true;
  fillTexts(s);
  ScriptedConsole con({" "});
  EXPECT_TRUE(printIlsData(con, s));
  const std::string& out = con.printed().bytes;
  const size_t brk = out.find("\f");
  ASSERT_NE(brk, std::string::npos);
  EXPECT_NE(out.find(" 14 " + typed(1, 14, 1)), std::string::npos);
  EXPECT_LT(out.find(" 14 " + typed(1, 14, 1)), brk);
  EXPECT_GT(out.find(" 15 " + typed(1, 15, 1)), brk);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 2);
}

// With duplicates each replicate takes two lines, the first marked by code 175 at column 4; a
// material without duplicates shows its result on the first line and nothing on the second.
TEST(IlsData, DuplicatePairs) {
  Study s = makeTitledStudy(2, 1, 2, -1);
  s.dataEntered = true;
  s.matDups(1) = -1;
  fillTexts(s);
  for (int k = 1; k <= 2; ++k)
    for (int d = 1; d <= 2; ++d)
      s.dupResultText(1, 1, k, d) = typed(1, 1, k, d == 1 ? "a" : "b");

  ScriptedConsole con({" "});
  EXPECT_TRUE(printIlsData(con, s));

  const std::string expected =
      headingLines() +
      lines({"LAB                MATERIALS", "       A             B", "",
             "  1\xAF" + typed(1, 1, 1, "a") + "  " + typed(2, 1, 1),
             "    " + typed(1, 1, 1, "b") + "  ",
             "   \xAF" + typed(1, 1, 2, "a") + "  " + typed(2, 1, 2),
             "    " + typed(1, 1, 2, "b") + "  ",
             "\f"});
  EXPECT_EQ(con.printed().bytes, expected);
}

// A page length of 6 or less leaves no room: every laboratory goes on a sheet of its own,
// and the report still ends.
TEST(IlsData, PageLengthZeroOrLess) {
  for (int len : {0, -5, -32768}) {
    Study s = makeTitledStudy(1, 2, 2);
    s.dataEntered = true;
    s.pageLength = static_cast<int16_t>(len);
    fillTexts(s);
    ScriptedConsole con({" "});
    EXPECT_TRUE(printIlsData(con, s));
    const std::string& out = con.printed().bytes;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 3) << len;
    EXPECT_NE(out.find("Page  1  - Part  2 "), std::string::npos) << len;
    EXPECT_NE(out.find("  2 " + typed(1, 2, 1)), std::string::npos) << len;
  }
}

TEST(IlsData, RefusesWithoutData) {
  Study s = makeTitledStudy(1, 2, 2);
  testing::WatchedConsole con;
  EXPECT_TRUE(printIlsData(con, s));
  EXPECT_EQ(con.printed().bytes, "");
  ASSERT_EQ(con.pausedRow4.size(), 1u);
  EXPECT_EQ(con.pausedRow4[0], "No ILS data is available. Return to Main Menu and input data.");
  EXPECT_DOUBLE_EQ(con.clock(), 4.0);
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

}  // namespace
}  // namespace ils
