// A study larger than the letters A to Z, the two-digit laboratory numbers and the replicates of
// the critical-value table: 30 materials, 150 laboratories, 12 replicates, in Plan B. The
// engine, the screens and the reports run over all of it (the sanitizer build checks every
// index), and show what the letter rule and the number templates give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/console/scripted_console.h"
#include "ilscalc/entry/view_data.h"
#include "ilscalc/reports/comments_print.h"
#include "ilscalc/reports/hk_tables.h"
#include "ilscalc/reports/ils_data.h"
#include "ilscalc/reports/lab_list.h"
#include "ilscalc/reports/precision_summary.h"
#include "ilscalc/reports/report_test_support.h"
#include "ilscalc/reports/sample_stats.h"
#include "ilscalc/shell/study_io.h"
#include "ilscalc/stats/calculate_menu.h"
#include "study/material_stats.h"
#include "ilscalc/stats/material_stats_view.h"
#include "study/scaled_results.h"

namespace ils {
namespace {

Study largeStudy() {
  Study s = testing::makeTitledStudy(30, 150, 12, -1);
  for (int m = 1; m <= s.matCount; ++m) {
    s.matDups(m) = m % 3 == 0 ? -1 : 0;
    for (int l = 1; l <= s.labCount; ++l) {
      if (l == 7) continue;  // one laboratory without data
      for (int k = 1; k <= s.repCount; ++k) {
        const float v = static_cast<float>(10 * m + (l % 9) * 0.5 + k * 0.01);
        s.result(m, l, k) = v;
        s.resultText(m, l, k) = text12(std::to_string(v));
        if (s.matDups(m) != 0) {
          s.dupResult(m, l, k, 1) = v;
          s.dupResult(m, l, k, 2) = v + 0.125f;
        }
      }
    }
  }
  s.dataEntered = true;
  return s;
}

// Runs a dialogue on keys that answer every question, wait and menu with a blank or Enter in
// turn (Enter first when asked), until they run out or the dialogue ends; returns what was printed.
std::string run(const std::function<void(Console&)>& dialogue, bool enterFirst = false) {
  std::vector<Typed> keys;
  if (enterFirst) keys.emplace_back(Key::Enter);
  for (int i = 0; i < 400; ++i) {
    keys.emplace_back(" ");
    keys.emplace_back(Key::Enter);
  }
  ScriptedConsole con(keys);
  try {
    dialogue(con);
  } catch (const ScriptEnded&) {
  } catch (const ProgramEnd&) {
  }
  return con.printed().bytes;
}

TEST(LargeStudy, EngineScreensAndReportsCoverEveryMaterialLaboratoryAndReplicate) {
  Study s = largeStudy();
  prepareScaledResults(s);
  for (int m = 1; m <= s.matCount; ++m) EXPECT_FALSE(computeMaterialStats(s, m));
  // 149 laboratories with data use the critical values of row 30 for h; 12 replicates have
  // no k column, so k is not evaluated (-1) while 100k is still formed.
  for (int m : {1, 27, 30}) {
    EXPECT_EQ(s.labsUsed(m), 149);
    EXPECT_EQ(s.hFlag(m, 7), -1);
    EXPECT_EQ(s.kFlag(m, 150), -1);
    EXPECT_NE(s.kPct(m, 150), kUndefinedPct);
    EXPECT_GE(s.hFlag(m, 150), 0);
  }

  // The h and k tables: material 30 is "^" in the third block; laboratory 100 overflows "##".
  const std::vector<std::string> hk = testing::printedLines(run([&](Console& c) {
    EXPECT_TRUE(printHKTables(c, s));
  }));
  bool thirdBlock = false, lab100 = false, kDashes = false;
  for (const std::string& line : hk) {
    if (line.rfind("No.", 0) == 0 && line.size() == 56 && line[55] == '^') thirdBlock = true;
    if (line.rfind("%100", 0) == 0) lab100 = true;
    if (line.rfind("CV", 0) == 0 && line.find("  264  ") == std::string::npos &&
        line.find(" - - - ") != std::string::npos)
      kDashes = true;  // the k grid's critical values: none for 12 replicates
  }
  EXPECT_TRUE(thirdBlock);
  EXPECT_TRUE(lab100);
  EXPECT_TRUE(kDashes);

  // Every other report and screen runs to its end over the whole study.
  EXPECT_NE(run([&](Console& c) { EXPECT_TRUE(printSampleStats(c, s)); }, true).find("Material ^"),
            std::string::npos);
  EXPECT_FALSE(run([&](Console& c) { EXPECT_TRUE(printPrecisionSummary(c, s)); }).empty());
  EXPECT_FALSE(run([&](Console& c) { EXPECT_TRUE(printIlsData(c, s)); }).empty());
  EXPECT_FALSE(run([&](Console& c) { EXPECT_TRUE(printLabList(c, s)); }).empty());
  EXPECT_FALSE(run([&](Console& c) { EXPECT_TRUE(printComments(c, s)); }).empty());
  run([&](Console& c) {
    for (int m = 1; m <= s.matCount; ++m) showMaterialStats(c, s, m);
  });
  run([&](Console& c) { viewIlsData(c, s); });
  run([&](Console& c) { calculateMenu(c, s); });
}

TEST(LargeStudy, FilesOfALargeStudyReadBack) {
  Study s = largeStudy();
  prepareScaledResults(s);
  for (int m = 1; m <= s.matCount; ++m) computeMaterialStats(s, m);
  s.admFile = "L.ADM";
  Study back = testing::makeTitledStudy(30, 150, 12, -1);
  const std::string adm = admBytes(s);
  RecordReader r(adm, "L.ADM");
  ASSERT_EQ(parseAdmHeader(r, back).message(), "");
  ASSERT_EQ(parseAdmRest(adm, "L.ADM", back).message(), "");
  ASSERT_EQ(parseData(dtaBytes(s), "L.DTA", back).message(), "");
  ASSERT_EQ(parseStatistics(staBytes(s), "L.STA", back).message(), "");
  EXPECT_EQ(back.matDups(30), -1);
  EXPECT_EQ(back.result(30, 150, 12), s.result(30, 150, 12));
  EXPECT_EQ(back.kPct(30, 150), s.kPct(30, 150));
}

}  // namespace
}  // namespace ils
