#include "ils/screening_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "study/study.h"
#include "ils/test_study.h"

namespace ils::cli {
namespace {

// Expected values computed by hand from the published results (cell means and standard
// deviations, h = deviation / s(x), k = s / pooled s, C = largest variance / their sum, the
// Grubbs statistics from the sorted means). Specimen 2: laboratory 4 reports about 1.17 where
// the others report 0.14 to 0.25, with a spread twenty times theirs.
TEST(ScreeningTable, CoOperativeTrialSpecimenTwo) {
  const Study s = coopStudy();
  const auto all = screenStudy(s);
  ASSERT_EQ(all.size(), 7u);
  const ScreenedMaterial& b = all[1];
  EXPECT_EQ(b.material, 2);
  EXPECT_EQ(b.tests.labs, 6);
  EXPECT_EQ(b.tests.replicates, 6);
  EXPECT_NEAR(b.tests.cochran.statistic, 0.951317, 5e-6);
  EXPECT_EQ(b.tests.cochran.labs, std::vector<int>{4});
  EXPECT_EQ(b.tests.cochran.verdict, Verdict::kOutlier);  // 1 % value 0.5195
  EXPECT_NEAR(b.tests.grubbsHigh.statistic, 2.031065, 5e-6);
  EXPECT_EQ(b.tests.grubbsHigh.verdict, Verdict::kOutlier);  // 1 % value 1.973
  EXPECT_NEAR(b.tests.grubbsLow.statistic, 0.585437, 5e-6);
  EXPECT_EQ(b.tests.grubbsLow.verdict, Verdict::kNone);
  EXPECT_NEAR(b.tests.doubleHigh.statistic, 0.006292, 5e-6);
  EXPECT_EQ(b.tests.doubleHigh.labs, (std::vector<int>{4, 6}));
  EXPECT_EQ(b.tests.doubleHigh.verdict, Verdict::kOutlier);  // 1 % value 0.0116
  EXPECT_NEAR(b.tests.doubleLow.statistic, 0.845470, 5e-6);

  // h and k beside them, flagged against the programs' own table for p = 6, n = 6.
  EXPECT_DOUBLE_EQ(b.hCritical, s.hCrit[6] / 100.0);
  EXPECT_DOUBLE_EQ(b.kCritical, s.kCrit[6][6] / 100.0);
  const double h[] = {-0.5854, -0.3783, -0.4206, 2.0311, -0.3614, -0.2853};
  const double k[] = {0.0733, 0.0729, 0.1851, 2.3891, 0.1004, 0.4869};
  ASSERT_EQ(b.cells.size(), 6u);
  auto flag = [](double v, int crit) {
    const int a = std::abs(static_cast<int>(std::lround(100 * v)));
    return a >= crit ? 2 : a >= 0.87 * crit ? 1 : 0;
  };
  for (int l = 0; l < 6; ++l) {
    SCOPED_TRACE("laboratory " + std::to_string(l + 1));
    EXPECT_EQ(b.cells[l].lab, l + 1);
    EXPECT_NEAR(b.cells[l].h, h[l], 5e-5);
    EXPECT_NEAR(b.cells[l].k, k[l], 5e-5);
    EXPECT_EQ(b.cells[l].hFlag, flag(h[l], s.hCrit[6]));
    EXPECT_EQ(b.cells[l].kFlag, flag(k[l], s.kCrit[6][6]));
  }
  EXPECT_EQ(b.cells[3].hFlag, 2);
  EXPECT_EQ(b.cells[3].kFlag, 2);
}

// A laboratory without results is left out; a cell with results missing has fewer
// replicates, and Cochran's test says it is approximate.
TEST(ScreeningTable, MissingResultsAndCells) {
  Study s = coopStudy();
  for (int k = 1; k <= 6; ++k) s.result(1, 3, k) = kMissingValue;
  s.result(2, 5, 6) = kMissingValue;
  const auto all = screenStudy(s);
  const ScreenedMaterial& a = all[0];
  EXPECT_EQ(a.tests.labs, 5);
  ASSERT_EQ(a.cells.size(), 5u);
  EXPECT_EQ(a.cells[2].lab, 4);
  EXPECT_DOUBLE_EQ(a.hCritical, s.hCrit[5] / 100.0);
  const ScreenedMaterial& b = all[1];
  EXPECT_EQ(b.cells[4].replicates, 5);
  EXPECT_EQ(b.tests.replicates, 6);
  EXPECT_EQ(b.tests.cochran.note,
            "replicate counts differ; n = 6 (most cells) is used and the test is approximate");
}

// Two laboratories: no Grubbs test, no h and k flags; the text says so.
TEST(ScreeningTable, TooFewLaboratories) {
  Study s = coopStudy();
  for (int l = 3; l <= 6; ++l)
    for (int k = 1; k <= 6; ++k) s.result(1, l, k) = kMissingValue;
  const auto all = screenStudy(s);
  EXPECT_EQ(all[0].hCritical, 0);
  EXPECT_EQ(all[0].cells[0].hFlag, -1);
  EXPECT_EQ(all[0].cells[0].kFlag, -1);
  const std::string text = screeningText(s, all);
  EXPECT_NE(text.find("  Grubbs, highest      not evaluated\n"), std::string::npos);
  EXPECT_NE(text.find("  Grubbs, highest: Grubbs' test needs at least 3 laboratories.\n"),
            std::string::npos);
  EXPECT_NE(text.find("  Too few laboratories for the h and k flags.\n"), std::string::npos);
}

// The printed lines of specimen 2, the numbers from the hand computation above and the
// published critical values for p = 6 (Cochran for n = 6: 5 % from F, 1 % 0.5195; Grubbs
// 1.887 and 1.973, to four decimals 1.8871 and 1.9728 from t; double 0.0349 and 0.0116).
TEST(ScreeningTable, TextCsvAndJson) {
  const Study s = coopStudy();
  const auto all = screenStudy(s);
  const std::string text = screeningText(s, all);
  EXPECT_EQ(text.rfind("Outlier screening: Co-operative trial\n", 0), 0u);
  EXPECT_NE(text.find("\nMaterial B\n  6 laboratories, 6 replicates\n"), std::string::npos);
  EXPECT_NE(text.find("  Grubbs, highest      4             2.0311     1.8871     1.9728  **\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  Grubbs, two highest  4, 6          0.0063     0.0349     0.0116  **\n"),
            std::string::npos);
  EXPECT_NE(text.find("  Grubbs, lowest       1             0.5854     1.8871     1.9728\n"),
            std::string::npos);
  // Laboratory 4: mean and s of its six results, h and k both past their critical values; each
  // mark one blank after its number.
  EXPECT_NE(text.find("\n      4       1.16667      0.535413   6     2.03 **    2.39 **\n"),
            std::string::npos)
      << text;

  const std::string csv = screeningCsv(s, all);
  EXPECT_EQ(csv.rfind("material,test,labs,statistic,straggler_limit,outlier_limit,mark,note\n", 0), 0u);
  EXPECT_NE(csv.find("\nB,grubbs_two_highest,4 6,0.00629"), std::string::npos);
  EXPECT_NE(csv.find("\nB,h,4,2.03,"), std::string::npos);

  const std::string json = screeningJson(s, all);
  EXPECT_EQ(json.rfind("{\"title\": \"Co-operative trial\", \"materials\": [", 0), 0u);
  EXPECT_NE(json.find("{\"test\": \"cochran\", \"evaluated\": true, \"labs\": [4], \"statistic\": 0.9513"),
            std::string::npos);
  EXPECT_EQ(json.substr(json.size() - 4), "\n]}\n");
}

// The study files hold texts in code page 437; the JSON gives them as UTF-8, like the other
// commands' JSON.
TEST(ScreeningTable, JsonTextsAreUtf8) {
  Study s = coopStudy();
  s.studyTitle = "Schwefel in \x94l";  // o with diaeresis in code page 437
  const std::string json = screeningJson(s, screenStudy(s));
  EXPECT_EQ(json.rfind("{\"title\": \"Schwefel in \xC3\xB6l\", \"materials\": [", 0), 0u) << json;
}

TEST(ScreeningTable, LongLinesWrapAtBlanksTwoColumnsFurtherIn) {
  struct Case {
    std::string line;
    size_t width;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"  short enough", 20, {"  short enough"}},
      {"  one two three four five", 14, {"  one two", "    three four", "    five"}},
      {"Material C  abcdefghijklmnopqrstuvwxyz", 16,
       {"Material C", "  abcdefghijklmn", "  opqrstuvwxyz"}},
      {"  one two      ", 8, {"  one", "    two"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapLine(c.line, c.width), c.want) << c.line;
}

}  // namespace
}  // namespace ils::cli
