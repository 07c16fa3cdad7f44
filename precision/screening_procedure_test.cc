// The screening's procedure beyond the first tests: Cochran repeated while the highest
// variance is an outlier (ISO 5725-2 8.3.4.6), and the other end of the cell means tested
// without a Grubbs outlier in place of the double test (8.3.5.3).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "precision/evaluation.h"
#include "precision/screening.h"
#include "precision/test_tables.h"

namespace ils::precision {
namespace {

Evaluation evaluated(const ResultTable& t) {
  EvaluationOptions o;
  o.critical = CriticalSet::kIso;
  auto e = evaluate(t, o);
  EXPECT_TRUE(e.ok()) << e.message();
  return std::move(*e);
}

// Ten laboratories of two results; L1's spread is far the widest and L2's the next: with L1
// left out, L2's is an outlier among the rest too; with both left out nothing stands out.
TEST(ScreeningProcedure, CochranRepeatsWhileTheHighestIsAnOutlier) {
  std::vector<std::vector<double>> cells = {{10.0, 14.0}, {10.0, 11.6}};
  const double small[] = {0.10, 0.12, 0.08, 0.11, 0.09, 0.10, 0.12, 0.11};
  for (double d : small) cells.push_back({10.0, 10.0 + d});
  const ResultTable t = testing::tableOf({cells});
  const Evaluation e = evaluated(t);
  const Screening& s = e.materials[0].screening;
  // C = 8 / (8 + 1.28 + sum d^2 / 2) against 1 / (1 + 9 / F(1 %/10; 1, 9)).
  ASSERT_EQ(s.cochran.verdict, Verdict::kOutlier);
  EXPECT_EQ(t.laboratories[s.cochran.laboratories[0]], "L1");
  ASSERT_EQ(s.cochranRepeats.size(), 2u);
  const TestOutcome& second = s.cochranRepeats[0];
  ASSERT_TRUE(second.evaluated);
  EXPECT_EQ(t.laboratories[second.laboratories[0]], "L2");
  EXPECT_EQ(second.verdict, Verdict::kOutlier);
  EXPECT_NE(second.note.find("without the outlier 'L1'"), std::string::npos) << second.note;
  double rest = 0;
  for (double d : small) rest += d * d / 2;
  EXPECT_NEAR(second.statistic, 1.28 / (1.28 + rest), 1e-12);
  const TestOutcome& third = s.cochranRepeats[1];
  EXPECT_NE(third.verdict, Verdict::kOutlier);
  EXPECT_NE(third.note.find("'L1', 'L2'"), std::string::npos) << third.note;
  EXPECT_LT(s.cochran.critical1, third.critical1);  // p = 8 now

  const std::string note = outliersKeptNote(s, t.laboratories);
  EXPECT_EQ(note,
            "Outliers remain among the retained results (laboratory 'L1' (Cochran), 'L2' "
            "(Cochran)); ISO 5725-2 8.3.3.1 c) would discard them.");
}

// An outlying highest mean: the lowest is tested with it removed, on p - 1 means and their
// critical values, and the double test is not applied.
TEST(ScreeningProcedure, TheOtherEndIsTestedWithoutTheOutlier) {
  // Means 20 (L1), then 9.0 ... 10.4 and 7.0 (L9).
  const double means[] = {20.0, 10.0, 10.2, 9.8, 10.1, 9.9, 10.4, 9.6, 7.0};
  std::vector<std::vector<double>> cells;
  for (double m : means) cells.push_back({m - 0.05, m + 0.05});
  const ResultTable t = testing::tableOf({cells});
  const Evaluation e = evaluated(t);
  const Screening& s = e.materials[0].screening;
  ASSERT_EQ(s.grubbsHigh.verdict, Verdict::kOutlier);
  EXPECT_FALSE(s.doubleHigh.evaluated);
  EXPECT_FALSE(s.grubbsHighWithout.evaluated);
  ASSERT_TRUE(s.grubbsLowWithout.evaluated);
  EXPECT_EQ(t.laboratories[s.grubbsLowWithout.laboratories[0]], "L9");
  // Without L1: eight means, their mean and SD by hand.
  double sum = 0, q = 0;
  for (int i = 1; i < 9; ++i) sum += means[i];
  const double mean = sum / 8;
  for (int i = 1; i < 9; ++i) q += (means[i] - mean) * (means[i] - mean);
  EXPECT_NEAR(s.grubbsLowWithout.statistic, (mean - 7.0) / std::sqrt(q / 7), 1e-12);
  // ISO 5725-2 Table 5, p = 8: 2.126 and 2.274 (the computed 5 % value is 2.1266).
  EXPECT_NEAR(s.grubbsLowWithout.critical5, 2.126, 0.001);
  EXPECT_NEAR(s.grubbsLowWithout.critical1, 2.274, 0.0005);
  EXPECT_NE(s.grubbsLowWithout.note.find("'L1'"), std::string::npos);
  EXPECT_EQ(s.grubbsLowWithout.verdict, Verdict::kOutlier);  // 2.41 > 2.274
  EXPECT_EQ(outliersKeptNote(s, t.laboratories),
            "Outliers remain among the retained results (laboratory 'L1' (Grubbs), 'L9' "
            "(Grubbs)); ISO 5725-2 8.3.3.1 c) would discard them.");
}

// Without outliers there is no repeat, no other-end test and no note.
TEST(ScreeningProcedure, NothingMoreWithoutOutliers) {
  const ResultTable t = testing::tableOf({{{1.0, 1.1}, {1.05, 1.0}, {0.95, 1.02}, {1.01, 0.99}}});
  const Evaluation e = evaluated(t);
  const Screening& s = e.materials[0].screening;
  EXPECT_TRUE(s.cochranRepeats.empty());
  EXPECT_FALSE(s.grubbsLowWithout.evaluated);
  EXPECT_FALSE(s.grubbsHighWithout.evaluated);
  EXPECT_EQ(outliersKeptNote(s, t.laboratories), "");
}

}  // namespace
}  // namespace ils::precision
