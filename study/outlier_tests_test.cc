#include "study/outlier_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "study/critical_values.h"
#include "tests/data/coop.h"

namespace ils {
namespace {

ScreeningCell cellOf(int lab, const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  const double m = s / static_cast<double>(v.size());
  double q = 0;
  for (double x : v) q += (x - m) * (x - m);
  return {lab, m, std::sqrt(q / static_cast<double>(v.size() - 1)), static_cast<int>(v.size())};
}

Verdict above(double stat, double c5, double c1) {
  return stat > c1 ? Verdict::kOutlier : stat > c5 ? Verdict::kStraggler : Verdict::kNone;
}

TEST(OutlierTests, MarksAndRefusals) {
  EXPECT_STREQ(verdictMark(Verdict::kNone), "");
  EXPECT_STREQ(verdictMark(Verdict::kStraggler), "*");
  EXPECT_STREQ(verdictMark(Verdict::kOutlier), "**");

  const auto two = screenMaterial({{1, 1.0, 0.1, 2}, {2, 1.2, 0.2, 2}});
  EXPECT_TRUE(two.cochran.evaluated);
  EXPECT_FALSE(two.grubbsHigh.evaluated);
  EXPECT_FALSE(two.doubleLow.evaluated);

  const auto equal = screenMaterial({{1, 5, 0, 3}, {2, 5, 0, 3}, {3, 5, 0, 3}, {4, 5, 0, 3}});
  EXPECT_FALSE(equal.cochran.evaluated);
  EXPECT_EQ(equal.cochran.note, "Cochran's test is undefined: every cell variance is zero");
  EXPECT_FALSE(equal.grubbsLow.evaluated);

  const auto single = screenMaterial({{1, 5, 0.1, 3}, {2, 5.1, 0.1, 1}, {3, 5.2, 0.1, 3}});
  EXPECT_FALSE(single.cochran.evaluated);
  EXPECT_EQ(single.cochran.note,
            "Cochran's test needs at least 2 results in every cell (laboratory 2 has 1)");
  EXPECT_TRUE(single.grubbsHigh.evaluated);
}

// Missing results: n is the count most cells have, and the test is marked approximate; counts
// that differ by more than one are refused.
TEST(OutlierTests, UnequalReplicateCounts) {
  const auto slight = screenMaterial({{1, 5, 0.1, 3}, {2, 5.1, 0.2, 2}, {3, 5.2, 0.1, 3},
                                      {4, 5.0, 0.15, 3}});
  ASSERT_TRUE(slight.cochran.evaluated);
  EXPECT_EQ(slight.replicates, 3);
  EXPECT_EQ(slight.cochran.note, "replicate counts differ; n = 3 (most cells) is used and the test is approximate");
  EXPECT_DOUBLE_EQ(slight.cochran.critical5, cochranCritical(4, 3, 0.05));
  const auto wide = screenMaterial({{1, 5, 0.1, 5}, {2, 5.1, 0.2, 2}, {3, 5.2, 0.1, 5}});
  EXPECT_FALSE(wide.cochran.evaluated);
  EXPECT_EQ(wide.cochran.note, "Cochran's test needs nearly equal replicate counts (laboratory 2 has 2 results, most cells 5)");
}

// The published co-operative trial (tests/data/coop.h): per specimen, six laboratories, each
// cell the six results of three batches in duplicate. The expected verdicts are computed here
// independently: Cochran from the raw variances, Grubbs by sorting the means and by trying every
// pair of laboratories for the double test, against the published critical values for p = 6
// (ISO 5725-2 Table 5: single 1.887 and 1.973, double 0.0349 and 0.0116; Cochran at 1 % for
// n - 1 = 5: 0.5195, Eisenhart and Solomon).
TEST(OutlierTests, CoOperativeTrialVerdicts) {
  int flagged = 0;
  for (int s = 1; s <= coop::kSpecimens; ++s) {
    std::vector<std::vector<double>> byLab(coop::kLabs);
    for (const auto& a : coop::kAnalysesTable)
      if (a.specimen == s) byLab[a.lab - 1].push_back(std::strtod(a.conc, nullptr));
    std::vector<ScreeningCell> cells;
    for (int l = 0; l < coop::kLabs; ++l) cells.push_back(cellOf(l + 1, byLab[l]));
    const MaterialScreening got = screenMaterial(cells);
    SCOPED_TRACE("specimen " + std::to_string(s));

    // Cochran.
    double total = 0, big = 0;
    int bigLab = 0;
    for (const auto& v : byLab) {
      const ScreeningCell c = cellOf(0, v);
      total += c.sd * c.sd;
      if (c.sd * c.sd > big) big = c.sd * c.sd, bigLab = static_cast<int>(&v - &byLab[0]) + 1;
    }
    ASSERT_TRUE(got.cochran.evaluated);
    EXPECT_EQ(got.replicates, 6);
    EXPECT_NEAR(got.cochran.statistic, big / total, 1e-12);
    EXPECT_EQ(got.cochran.labs, std::vector<int>{bigLab});
    EXPECT_NEAR(got.cochran.critical1, 0.5195, 5e-5);
    EXPECT_EQ(got.cochran.verdict, above(big / total, cochranCritical(6, 6, 0.05), 0.5195));

    // Grubbs single.
    std::vector<double> m;
    for (const auto& c : cells) m.push_back(c.mean);
    std::vector<double> sorted = m;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double x : m) mean += x / 6;
    double ss = 0;
    for (double x : m) ss += (x - mean) * (x - mean);
    const double sd = std::sqrt(ss / 5);
    EXPECT_NEAR(got.grubbsHigh.statistic, (sorted[5] - mean) / sd, 1e-12);
    EXPECT_NEAR(got.grubbsLow.statistic, (mean - sorted[0]) / sd, 1e-12);
    EXPECT_EQ(got.grubbsHigh.verdict, above((sorted[5] - mean) / sd, 1.887, 1.973));
    EXPECT_EQ(got.grubbsLow.verdict, above((mean - sorted[0]) / sd, 1.887, 1.973));

    // Grubbs double: the pair whose removal leaves the smallest sum of squares among the pairs
    // above (below) all others is the two highest (lowest).
    double bestHigh = 1e300, bestLow = 1e300;
    for (int a = 0; a < 6; ++a)
      for (int b = a + 1; b < 6; ++b) {
        double rs = 0;
        for (int j = 0; j < 6; ++j)
          if (j != a && j != b) rs += m[j] / 4;
        double rq = 0;
        bool high = true, low = true;
        for (int j = 0; j < 6; ++j)
          if (j != a && j != b) {
            rq += (m[j] - rs) * (m[j] - rs);
            if (m[j] > std::min(m[a], m[b])) high = false;
            if (m[j] < std::max(m[a], m[b])) low = false;
          }
        if (high) bestHigh = std::min(bestHigh, rq / ss);
        if (low) bestLow = std::min(bestLow, rq / ss);
      }
    EXPECT_NEAR(got.doubleHigh.statistic, bestHigh, 1e-12);
    EXPECT_NEAR(got.doubleLow.statistic, bestLow, 1e-12);
    auto below = [](double x) {
      return x < 0.0116 ? Verdict::kOutlier : x < 0.0349 ? Verdict::kStraggler : Verdict::kNone;
    };
    EXPECT_EQ(got.doubleHigh.verdict, below(bestHigh));
    EXPECT_EQ(got.doubleLow.verdict, below(bestLow));
    for (const auto* t : {&got.cochran, &got.grubbsHigh, &got.grubbsLow, &got.doubleHigh,
                          &got.doubleLow})
      flagged += t->verdict != Verdict::kNone;
  }
  EXPECT_GT(flagged, 0);  // the trial has suspect laboratories (lab 4 on specimen 2)
}

// A second published data set with a known straggler: seven determinations of nitrite ion
// (mg/l) in Miller and Miller, "Statistics and Chemometrics for Analytical Chemistry",
// Section 3.7, where Grubbs' test puts the lowest, 0.380, past the 5 % value (2.020) but not
// the 1 % one (2.139). Taken here as the cell means of seven laboratories with equal cell
// spreads. Expected statistics computed by hand (mean 0.402143, s = 0.0108847): lowest
// (0.402143 - 0.380) / s = 2.034315, highest 0.997470; without the two lowest 0.137862 and
// without the two highest 0.648794 of the total sum of squares 0.000710857.
TEST(OutlierTests, PublishedNitriteDataHaveALowStraggler) {
  const double means[] = {0.403, 0.410, 0.401, 0.380, 0.400, 0.413, 0.408};
  std::vector<ScreeningCell> cells;
  for (int l = 0; l < 7; ++l) cells.push_back({l + 1, means[l], 0.004, 3});
  const MaterialScreening got = screenMaterial(cells);
  EXPECT_NEAR(got.grubbsLow.statistic, 2.034315, 5e-6);
  EXPECT_EQ(got.grubbsLow.labs, std::vector<int>{4});
  EXPECT_NEAR(got.grubbsLow.critical5, 2.020, 0.0005);
  EXPECT_EQ(got.grubbsLow.verdict, Verdict::kStraggler);
  EXPECT_NEAR(got.grubbsHigh.statistic, 0.997470, 5e-6);
  EXPECT_EQ(got.grubbsHigh.verdict, Verdict::kNone);
  EXPECT_NEAR(got.doubleLow.statistic, 0.137862, 5e-6);
  EXPECT_EQ(got.doubleLow.labs, (std::vector<int>{4, 5}));
  EXPECT_EQ(got.doubleLow.verdict, Verdict::kNone);
  EXPECT_NEAR(got.doubleHigh.statistic, 0.648794, 5e-6);
  EXPECT_EQ(got.doubleHigh.labs, (std::vector<int>{6, 2}));
  EXPECT_NEAR(got.cochran.statistic, 1.0 / 7, 1e-12);
  EXPECT_EQ(got.cochran.verdict, Verdict::kNone);
}

}  // namespace
}  // namespace ils
