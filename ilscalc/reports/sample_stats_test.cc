#include "ilscalc/reports/sample_stats.h"

#include <gtest/gtest.h>

#include "ilscalc/reports/report_test_support.h"
#include "study/material_stats.h"
#include "reports/sample_stats.h"

namespace ils {
namespace {

using testing::makeTitledStudy;
using testing::printedLines;

Study statsStudy(int mats, int labs) {
  Study s = makeTitledStudy(mats, labs, 2);
  s.statsAvailable = true;
  for (int m = 1; m <= mats; ++m) s.labsUsed(m) = static_cast<int16_t>(labs);
  return s;
}

// The report after its three heading lines, as a list of "A", "B", … for each material block
// (its first line) and "FF" for a form-feed line. Every form-feed line but the last must be a
// page break: four empty lines follow it.
std::vector<std::string> layout(const std::string& bytes) {
  const std::vector<std::string> ls = printedLines(bytes);
  std::vector<std::string> out;
  const std::string head = "          Material ";
  for (size_t i = 3; i < ls.size(); ++i) {
    if (ls[i].compare(0, head.size(), head) == 0) out.push_back(ls[i].substr(head.size()));
    if (ls[i] == "\f") {
      out.push_back("FF");
      if (i + 1 < ls.size()) {
        EXPECT_TRUE(i + 4 < ls.size() && ls[i + 1].empty() && ls[i + 2].empty() &&
                    ls[i + 3].empty() && ls[i + 4].empty())
            << "page break at line " << i;
      }
    }
  }
  return out;
}

using Layout = std::vector<std::string>;

// 66 lines and 10 laboratories: (66 - 6) / 21 = 2 blocks per page.
TEST(SampleStats, AllMaterialsTwoPerPage) {
  Study s = statsStudy(5, 10);
  ScriptedConsole con({Key::Enter, " "});
  EXPECT_TRUE(printSampleStats(con, s));
  EXPECT_EQ(layout(con.printed().bytes), (Layout{"A", "B", "FF", "C", "D", "FF", "E", "FF"}));
  EXPECT_TRUE(con.scriptDone());
}

TEST(SampleStats, AllMaterialsOnOnePageEndWithTheFormFeedOnly) {
  Study s = statsStudy(3, 4);  // 60 / 15 = 4 per page
  ScriptedConsole con({Key::Enter, " "});
  EXPECT_TRUE(printSampleStats(con, s));
  EXPECT_EQ(layout(con.printed().bytes), (Layout{"A", "B", "C", "FF"}));
  // Each block is labCount + 10 lines: heading 3, blocks 3 x 14, the form-feed line.
  EXPECT_EQ(printedLines(con.printed().bytes).size(), 3u + 3u * 14u + 1u);
}

// The whole report for two one-laboratory materials on pages of 20 lines: (20 - 6) / 12 = 1
// block per page, so a page break (form feed and four empty lines) stands between them.
TEST(SampleStats, WholeReportOneBlockPerPage) {
  Study s = makeTitledStudy(2, 1, 6);
  s.statsAvailable = true;
  s.pageLength = 20;
  s.matDescription(1) = "Rubber";
  s.labsUsed(1) = 1;
  s.cellMean(1, 1) = 12.5;
  s.cellSD(1, 1) = 0.5;
  s.hPct(1, 1) = s.kPct(1, 1) = 9999;
  s.matMean(1) = 12.5;
  s.sMin(1) = 0.5;
  s.sR(1) = kMissingValue;
  s.scalePower(2) = 2;
  s.cellMean(2, 1) = kMissingValue;
  s.matMean(2) = s.sMin(2) = s.sR(2) = kMissingValue;

  ScriptedConsole con({Key::Enter, " "});
  EXPECT_TRUE(printSampleStats(con, s));

  const std::string top = "No.  Print the ILS data table for individual replicate values.";
  const std::string cols = "     Lab mean    s        d      %h    %k";
  EXPECT_EQ(con.printed().bytes,
            testing::headingLines() +
                testing::lines({"          Material A", "Description: Rubber", "",
                                "Lab  Test Results (multiply by 10^ 0 except %h & %k)", top, cols,
                                " 1  12.5000   0.5000   0.0000 9999  9999 ",
                                "Material Mean =   12.50000000", "s(min) =    0.50000000",
                                "s(R) =     undefined", "R    =     undefined; R (rel) = Undefined",
                                "\f", "", "", "", "",
                                "          Material B", "Description: ", "",
                                "Lab  Test Results (multiply by 10^ 2 except %h & %k)", top, cols,
                                " 1       No data for this laboratory",
                                "Material Mean =     undefined", "s(min) =     undefined",
                                "s(R) =     undefined", "R    =     undefined; R (rel) = Undefined",
                                "\f"}));
}

// Individual mode counts every block printed, the same material again included, and breaks
// the page before the next block after every second one.
TEST(SampleStats, IndividualMaterials) {
  Study s = statsStudy(3, 10);
  ScriptedConsole con({"i", " ", "z", "b", "y", "a", "y", "b", "n"});
  EXPECT_TRUE(printSampleStats(con, s));
  EXPECT_EQ(con.beeps(), 1);  // "z" names no material
  EXPECT_EQ(layout(con.printed().bytes), (Layout{"B", "A", "FF", "B", "FF"}));
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

TEST(SampleStats, IndividualQuestionScreen) {
  Study s = statsStudy(3, 2);
  ScriptedConsole con({"i", " ", "c"});
  EXPECT_THROW(printSampleStats(con, s), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(4), "Enter the letter for the desired material: C");
  EXPECT_EQ(con.screen().rowTrimmed(5), "");
  EXPECT_EQ(con.screen().rowTrimmed(6),
            "Do you wish to print statistics for another material? (Y or N) ->");
}

TEST(SampleStats, ChoiceScreen) {
  Study s = statsStudy(1, 2);
  ScriptedConsole con;
  EXPECT_THROW(printSampleStats(con, s), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "If you want to print the statistics for all materials, touch <ENTER>.");
  EXPECT_EQ(con.screen().rowTrimmed(5),
            "If you want to print each material individually, touch any other key.");
  EXPECT_EQ(con.printed().bytes, "");
}

// A page too short for one block (perPage would be 0, or negative) puts each block on a page
// of its own.
TEST(SampleStats, PageTooShortForOneBlock) {
  struct Case {
    int labs, pageLength;
  };
  for (Case c : {Case{50, 66}, Case{3, 0}, Case{3, -100}, Case{3, 20}}) {
    Study s = statsStudy(3, c.labs);
    s.pageLength = static_cast<int16_t>(c.pageLength);
    EXPECT_EQ(blocksPerPage(s), 1);
    ScriptedConsole con({Key::Enter, " "});
    EXPECT_TRUE(printSampleStats(con, s));
    EXPECT_EQ(layout(con.printed().bytes), (Layout{"A", "FF", "B", "FF", "C", "FF"}))
        << c.labs << " labs, page length " << c.pageLength;
  }
}

TEST(SampleStats, RefusesWithoutStatistics) {
  Study s = makeTitledStudy(2, 3, 2);
  testing::WatchedConsole con;
  EXPECT_TRUE(printSampleStats(con, s));
  EXPECT_EQ(con.printed().bytes, "");
  ASSERT_EQ(con.pausedRow4.size(), 1u);
  EXPECT_EQ(con.pausedRow4[0],
            "No statistics are available. Return to the Main Menu to calculate them.");
}

}  // namespace
}  // namespace ils
