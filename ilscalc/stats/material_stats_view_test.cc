#include "ilscalc/stats/material_stats_view.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/console/scripted_console.h"
#include "study/material_stats.h"
#include "study/scaled_results.h"
#include "reports/sample_stats.h"
#include "tests/study_fixture.h"

namespace ils {
namespace {

using testing::makeStudy;

// The worked example: laboratories (10, 12), (11, 13), (14, 14).
Study workedExample() {
  Study s = makeStudy(1, 3, 2);
  const float r[3][2] = {{10, 12}, {11, 13}, {14, 14}};
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 2; ++k) s.result(1, l, k) = r[l - 1][k - 1];
  prepareScaledResults(s);
  computeMaterialStats(s, 1);
  return s;
}

// Fills material m with `labs` laboratories of results a, a + 1, ... around 20.
void fillAndCompute(Study& s, int m) {
  for (int l = 1; l <= s.labCount; ++l)
    for (int k = 1; k <= s.repCount; ++k) s.result(m, l, k) = 20.0f + l % 3 + 0.5f * k;
  prepareScaledResults(s);
  computeMaterialStats(s, m);
}

void show(ScriptedConsole& con, const Study& s, int m) {
  try {
    showMaterialStats(con, s, m);
  } catch (const ScriptEnded&) {
  }
}

std::vector<std::string> printedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = bytes.find("\r\n"); i != std::string::npos; i = bytes.find("\r\n", start)) {
    lines.push_back(bytes.substr(start, i - start));
    start = i + 2;
  }
  EXPECT_EQ(start, bytes.size()) << "the block ends with a line end";
  return lines;
}

std::vector<std::string> print(ScriptedConsole& con, const Study& s, int m) {
  EXPECT_TRUE(con.printer().begin());
  printMaterialStatsBlock(con.printer(), s, m);
  return printedLines(con.printed().bytes);
}

TEST(ShowMaterialStats, WorkedExampleScreen) {
  const Study s = workedExample();
  ScriptedConsole con;
  show(con, s, 1);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(1), "Statistics for Material A");
  EXPECT_EQ(sc.rowTrimmed(2), "Lab  Test Results (multiply by 10^ 0  except %h & %k)");
  EXPECT_EQ(sc.rowTrimmed(3), "No.   1       2     Lab mean    s        d      %h    %k");
  EXPECT_EQ(sc.rowTrimmed(4), " 1  10.000  12.000  11.0000   1.4142  -1.3333  -87   122");
  EXPECT_EQ(sc.rowTrimmed(5), " 2  11.000  13.000  12.0000   1.4142  -0.3333  -22   122");
  EXPECT_EQ(sc.rowTrimmed(6), " 3  14.000  14.000  14.0000   0.0000   1.6667  109     0");
  EXPECT_EQ(sc.rowTrimmed(7), "Material Mean =   12.33333333");
  EXPECT_EQ(sc.rowTrimmed(8), "s(min) =    1.15470054");
  EXPECT_EQ(sc.rowTrimmed(9), "s(R) =    1.73205081");
  EXPECT_EQ(sc.rowTrimmed(10), "R    =    4.84974218; R (rel) =  39.32 %");
  EXPECT_EQ(sc.rowTrimmed(11), "Do you wish to see the comments on this material? (Y or N) ->");
  EXPECT_EQ(sc.regionTop(), 4);
  EXPECT_EQ(sc.regionBottom(), 25);
}

TEST(ShowMaterialStats, CommentThenFullScreenCleared) {
  Study s = workedExample();
  s.matComment(1) = "Lab 3 retested.\rSecond line.";
  ScriptedConsole con({"y"});
  show(con, s, 1);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(11), "Do you wish to see the comments on this material? (Y or N) -> Y");
  EXPECT_EQ(sc.rowTrimmed(12), "Lab 3 retested.");
  EXPECT_EQ(sc.rowTrimmed(13), "Second line.");
  EXPECT_EQ(sc.rowTrimmed(25), "Touch any key to continue...");

  ScriptedConsole done({"y", "x"});
  showMaterialStats(done, s, 1);
  EXPECT_TRUE(done.scriptDone());
  EXPECT_EQ(done.screen().regionTop(), 1);
  EXPECT_EQ(done.screen().regionBottom(), 25);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(done.screen().rowTrimmed(r), "") << r;

  ScriptedConsole no({"n"});
  showMaterialStats(no, s, 1);
  EXPECT_TRUE(no.scriptDone());
  EXPECT_EQ(no.screen().rowTrimmed(11), "");
}

TEST(ShowMaterialStats, PausesAfterEveryFourteenthLaboratory) {
  Study s15 = makeStudy(1, 15, 2);
  fillAndCompute(s15, 1);
  ScriptedConsole con;
  show(con, s15, 1);
  EXPECT_EQ(con.screen().text(17, 1, 2), "14");
  EXPECT_EQ(con.screen().rowTrimmed(25), "     Touch any key to continue ...");

  ScriptedConsole more({" "});
  show(more, s15, 1);
  EXPECT_EQ(more.screen().text(4, 1, 2), "15");  // the region starts again at its top
  EXPECT_EQ(more.screen().rowTrimmed(5).substr(0, 16), "Material Mean = ");
  EXPECT_EQ(more.screen().rowTrimmed(1), "Statistics for Material A");  // the heading stays

  Study s14 = makeStudy(1, 14, 2);
  fillAndCompute(s14, 1);
  ScriptedConsole last({" "});
  show(last, s14, 1);
  EXPECT_EQ(last.screen().rowTrimmed(4).substr(0, 16), "Material Mean = ");
}

TEST(ShowMaterialStats, ReplicateColumnsUpToFive) {
  Study five = makeStudy(1, 3, 5);
  fillAndCompute(five, 1);
  ScriptedConsole con;
  show(con, five, 1);
  EXPECT_EQ(con.screen().rowTrimmed(3),
            "No.   1       2       3       4       5     Lab mean    s        d      %h    %k");
  // 81 characters with the last blank of " #### ": the row stays on its line.
  EXPECT_EQ(con.screen().text(4, 1, 10), " 1  21.500");
  EXPECT_EQ(con.screen().text(5, 1, 2), " 2");

  Study six = makeStudy(1, 3, 6);
  fillAndCompute(six, 1);
  ScriptedConsole con6;
  show(con6, six, 1);
  EXPECT_EQ(con6.screen().rowTrimmed(3), "No.  Lab mean    s        d      %h    %k");
  EXPECT_EQ(con6.screen().text(4, 1, 11), " 1  22.7500");
}

TEST(ShowMaterialStats, FewLabsShowDashesAndAbsentLabs) {
  Study s = makeStudy(1, 3, 2);
  s.result(1, 1, 1) = 10;
  s.result(1, 1, 2) = 12;
  s.result(1, 3, 1) = 14;
  s.result(1, 3, 2) = 15;
  prepareScaledResults(s);
  computeMaterialStats(s, 1);
  ScriptedConsole con;
  show(con, s, 1);
  EXPECT_EQ(con.screen().row(4).substr(45, 13), " - - -  - - -");
  EXPECT_EQ(con.screen().rowTrimmed(5), " 2       No data for this laboratory");

  const std::vector<std::string> p = print(con, s, 1);
  EXPECT_EQ(p[6].substr(45), "  -71   126 ");  // the stored 100h and 100k
  EXPECT_EQ(p[7], " 2       No data for this laboratory");
}

TEST(ShowMaterialStats, EntersUnitsThroughTheSingleScale) {
  // E = -2: S is the 32-bit 0.01, so a mean of 1234.5 shows as 12.34499972.
  Study s = makeStudy(1, 1, 2);
  s.scalePower(1) = -2;
  s.matMean(1) = 1234.5;
  s.sR(1) = 50;
  s.cellMean(1, 1) = kMissingValue;
  ScriptedConsole con;
  show(con, s, 1);
  EXPECT_EQ(con.screen().rowTrimmed(2), "Lab  Test Results (multiply by 10^-2  except %h & %k)");
  EXPECT_EQ(con.screen().rowTrimmed(5), "Material Mean =   12.34499972");

  // s(R) = 0.5 in entered units with E = 0 gives R = 1.39999998.
  Study r = makeStudy(1, 1, 2);
  r.sR(1) = 0.5;
  r.matMean(1) = 0;
  r.cellMean(1, 1) = kMissingValue;
  ScriptedConsole con2;
  show(con2, r, 1);
  EXPECT_EQ(con2.screen().rowTrimmed(8), "R    =    1.39999998; R (rel) = undefined");
  EXPECT_EQ(print(con2, r, 1).back(), "R    =    1.39999998; R (rel) = Undefined");
}

TEST(ShowMaterialStats, UndefinedStatisticsSayUndefined) {
  Study s = makeStudy(2, 2, 2);
  s.result(1, 1, 1) = 10;
  s.result(1, 1, 2) = 12;
  prepareScaledResults(s);
  computeMaterialStats(s, 1);  // one laboratory: s(R) undefined
  computeMaterialStats(s, 2);  // none: everything undefined
  ScriptedConsole con;
  show(con, s, 1);
  EXPECT_EQ(con.screen().rowTrimmed(6), "Material Mean =   11.00000000");
  EXPECT_EQ(con.screen().rowTrimmed(8), "s(R) =     undefined");
  EXPECT_EQ(con.screen().rowTrimmed(9), "R    =     undefined; R (rel) = undefined");
  ScriptedConsole con2;
  show(con2, s, 2);
  EXPECT_EQ(con2.screen().rowTrimmed(6), "Material Mean =     undefined");
  EXPECT_EQ(con2.screen().rowTrimmed(7), "s(min) =     undefined");
}

// Plan B: material A with duplicates, B without.
Study planB(int dupMode) {
  Study s = makeStudy(2, 3, 2, dupMode);
  s.matDups(1) = -1;
  const float d[3][4] = {{10, 11, 13, 13}, {12, 12, 14, 15}, {15, 16, 17, 17}};
  for (int l = 1; l <= 3; ++l)
    for (int i = 0; i < 4; ++i) s.dupResult(1, l, i / 2 + 1, i % 2 + 1) = d[l - 1][i];
  // B: laboratories 1 and 3 only, cell averages 13 and 17, s(min) = sqrt(2).
  const float b[3][2] = {{12, 14}, {kMissingValue, kMissingValue}, {16, 18}};
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 2; ++k) s.result(2, l, k) = b[l - 1][k - 1];
  prepareScaledResults(s);
  computeMaterialStats(s, 1);
  computeMaterialStats(s, 2);
  return s;
}

TEST(ShowMaterialStats, PlanBLines) {
  // s(min) = 0.5, s(mat) = sqrt(7.375 / 3 - 0.125), F(mat) = 19.67 with 3 and 6 d.f.,
  // s(R) = sqrt(5.25 - 7.375 / 6 + 0.125).
  const Study s = planB(-1);
  ScriptedConsole con;
  show(con, s, 1);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(7), "Material Mean =   13.75000000   Statistics with material variability removed.");
  EXPECT_EQ(sc.rowTrimmed(8), "s(min) =    0.50000000  s(mat) =    1.52752523   F(mat) =  19.67");
  EXPECT_EQ(sc.rowTrimmed(9), std::string(45, ' ') + "with f(1)/f(2) =  3  and  6 d.f.");
  EXPECT_EQ(sc.rowTrimmed(10), "s(R) =    2.03613195");

  // Material B has no duplicates: no s(mat), F(mat) or degrees of freedom on the screen.
  ScriptedConsole conB;
  show(conB, s, 2);
  EXPECT_EQ(conB.screen().rowTrimmed(7).substr(0, 29), "Material Mean =   15.00000000");
  EXPECT_EQ(conB.screen().rowTrimmed(7).size(), 29u);
  EXPECT_EQ(conB.screen().rowTrimmed(8).substr(0, 9), "s(min) = ");
  EXPECT_EQ(conB.screen().rowTrimmed(8).size(), 22u);
  EXPECT_EQ(conB.screen().rowTrimmed(9).substr(0, 7), "s(R) = ");
}

TEST(ShowMaterialStats, PlanBUndefinedFMat) {
  Study s = planB(-1);
  s.fMatUndefined(1) = -1;
  ScriptedConsole con;
  show(con, s, 1);
  EXPECT_EQ(con.screen().rowTrimmed(8),
            "s(min) =    0.50000000  s(mat) =    1.52752523   F(mat) is undefined");
  const std::vector<std::string> p = print(con, s, 1);
  EXPECT_EQ(p[10], "s(min) =    0.50000000  s(mat) =    1.52752523   F-ratio is undefined");
}

TEST(ShowMaterialStats, DayToDayLines) {
  // s(r) = sqrt(7.375 / 3 + 0.125), s(R) = sqrt(5.25 + 7.375 / 6 + 0.125).
  const Study s = planB(1);
  ScriptedConsole con;
  show(con, s, 1);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(7), "Material Mean =   13.75000000   Statistics for a day-to-day experiment.");
  EXPECT_EQ(sc.rowTrimmed(8), "s(min) =    0.50000000");
  EXPECT_EQ(sc.rowTrimmed(9), "s(r) =    1.60727513    s(R) =    2.56985732");
  EXPECT_EQ(sc.rowTrimmed(10), "r    =    4.50037028    R    =    7.19560039; R (rel) =  52.33 %");
}

TEST(PrintMaterialStats, WorkedExampleBlock) {
  Study s = workedExample();
  s.matDescription(1) = "Sulphur in coal";
  ScriptedConsole con;
  const std::vector<std::string> p = print(con, s, 1);
  const std::vector<std::string> expected = {
      "          Material A",
      "Description: Sulphur in coal",
      "",
      "Lab  Test Results (multiply by 10^ 0 except %h & %k)",
      "No.",
      "      1       2     Lab mean    s        d      %h    %k",
      " 1  10.000  12.000  11.0000   1.4142  -1.3333  -87   122 ",
      " 2  11.000  13.000  12.0000   1.4142  -0.3333  -22   122 ",
      " 3  14.000  14.000  14.0000   0.0000   1.6667  109     0 ",
      "Material Mean =   12.33333333",
      "s(min) =    1.15470054",
      "s(R) =    1.73205081",
      "R    =    4.84974218; R (rel) =  39.32 %",
  };
  EXPECT_EQ(p, expected);
  EXPECT_EQ(p.size(), static_cast<size_t>(s.labCount + 10));
}

TEST(PrintMaterialStats, SixReplicatesGiveTheDataTableHint) {
  Study s = makeStudy(1, 2, 6);
  fillAndCompute(s, 1);
  ScriptedConsole con;
  const std::vector<std::string> p = print(con, s, 1);
  EXPECT_EQ(p[4], "No.  Print the ILS data table for individual replicate values.");
  EXPECT_EQ(p[5], "     Lab mean    s        d      %h    %k");
  EXPECT_EQ(p.size(), 12u);
}

TEST(PrintMaterialStats, PlanBPrintsEveryMaterialsFRatioAndStudyDegreesOfFreedom) {
  const Study s = planB(-1);
  ScriptedConsole con;
  std::vector<std::string> p = print(con, s, 2);  // B: no duplicates, laboratory 2 absent
  ASSERT_EQ(p.size(), 13u);
  EXPECT_EQ(p[9], "Material Mean =   15.00000000");
  EXPECT_EQ(p[10].substr(0, 24), "s(min) =    1.41421356  ");
  EXPECT_EQ(p[10].substr(24), "s(mat) =    0.00000000   F(mat) =   1.00");
  EXPECT_EQ(p[11].substr(20), std::string(23, ' ') + "with f(1)/f(2) =  3  and  6 d.f.");
  EXPECT_EQ(s.fDf1(2), 2);  // the screen's degrees of freedom count only laboratories with data

  ScriptedConsole conA;
  p = print(conA, s, 1);
  EXPECT_EQ(p[9], "Material Mean =   13.75000000     Statistics to remove material variability.");
}

TEST(PrintMaterialStats, DayToDayBlock) {
  const Study s = planB(1);
  ScriptedConsole con;
  const std::vector<std::string> p = print(con, s, 1);
  ASSERT_EQ(p.size(), 13u);
  EXPECT_EQ(p[9], "Material Mean =   13.75000000     Statistics for a day-to-day experiment.");
  EXPECT_EQ(p[10], "s(min) =    0.50000000");
  EXPECT_EQ(p[11], "s(r) =    1.60727513    s(R) =    2.56985732");
  EXPECT_EQ(p[12], "r    =    4.50037028    R    =    7.19560039; R (rel) =  52.33 %");
}

TEST(PrintMaterialStats, ExponentAndFiveReplicateRows) {
  Study s = makeStudy(1, 2, 5);
  for (int l = 1; l <= 2; ++l)
    for (int k = 1; k <= 5; ++k) s.result(1, l, k) = 1000.0f * (20 + l + k);
  prepareScaledResults(s);
  computeMaterialStats(s, 1);
  ScriptedConsole con;
  const std::vector<std::string> p = print(con, s, 1);
  ASSERT_EQ(s.scalePower(1), 3);
  EXPECT_EQ(p[3], "Lab  Test Results (multiply by 10^ 3 except %h & %k)");
  EXPECT_EQ(p[5], "      1       2       3       4       5     Lab mean    s        d      %h    %k");
  EXPECT_EQ(p[6].size(), 80u);  // the 81st character, a blank, is dropped
  EXPECT_EQ(p.size(), 12u);
}

}  // namespace
}  // namespace ils
