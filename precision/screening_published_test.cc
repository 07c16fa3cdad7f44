// The screening on two published data sets, its figures computed here on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "precision/evaluation.h"
#include "precision/test_tables.h"
#include "study/critical_values.h"
#include "tests/data/coop.h"

namespace ils::precision {
namespace {

Verdict above(double stat, double c5, double c1) {
  return stat > c1 ? Verdict::kOutlier : stat > c5 ? Verdict::kStraggler : Verdict::kNone;
}

double meanOf(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s / static_cast<double>(v.size());
}

double varianceOf(const std::vector<double>& v) {
  const double m = meanOf(v);
  double q = 0;
  for (double x : v) q += (x - m) * (x - m);
  return q / static_cast<double>(v.size() - 1);
}

// The published co-operative trial (tests/data/coop.h, Analytical Methods Committee, The
// Analyst 112, 679-686, 1987): per specimen six laboratories, each cell the six results of
// three batches in duplicate. Expected: Cochran from the raw variances, Grubbs by sorting the
// means and, for the double test, by trying every pair of laboratories, against the published
// critical values for p = 6 (ISO 5725-2 Table 5: single 1.887 and 1.973, double 0.0349 and
// 0.0116; Cochran at 1 % for n - 1 = 5: 0.5195, Eisenhart and Solomon).
TEST(ScreeningPublished, CoOperativeTrialVerdicts) {
  std::vector<std::vector<std::vector<double>>> values(
      coop::kSpecimens, std::vector<std::vector<double>>(coop::kLabs));
  for (const auto& a : coop::kAnalysesTable)
    values[a.specimen - 1][a.lab - 1].push_back(std::strtod(a.conc, nullptr));
  const ResultTable table = testing::tableOf(values);
  const Result<Evaluation> e = evaluate(table, {});
  ASSERT_TRUE(e.ok()) << e.message();
  int flagged = 0;
  for (int s = 0; s < coop::kSpecimens; ++s) {
    SCOPED_TRACE("specimen " + std::to_string(s + 1));
    const Screening& got = e->materials[s].screening;
    const auto& byLab = values[s];

    double total = 0, big = 0;
    uint32_t bigLab = 0;
    for (uint32_t l = 0; l < byLab.size(); ++l) {
      const double v = varianceOf(byLab[l]);
      total += v;
      if (v > big) big = v, bigLab = l;
    }
    ASSERT_TRUE(got.cochran.evaluated) << got.cochran.note;
    EXPECT_NEAR(got.cochran.statistic, big / total, 1e-12);
    EXPECT_EQ(got.cochran.laboratories, std::vector<uint32_t>{bigLab});
    EXPECT_NEAR(got.cochran.critical1, 0.5195, 5e-5);
    EXPECT_EQ(got.cochran.verdict, above(big / total, cochranCritical(6, 6, 0.05), 0.5195));

    std::vector<double> m;
    for (const auto& v : byLab) m.push_back(meanOf(v));
    std::vector<double> sorted = m;
    std::sort(sorted.begin(), sorted.end());
    const double mean = meanOf(m);
    const double sd = std::sqrt(varianceOf(m));
    const double high = (sorted[5] - mean) / sd, low = (mean - sorted[0]) / sd;
    EXPECT_NEAR(got.grubbsHigh.statistic, high, 1e-12);
    EXPECT_NEAR(got.grubbsLow.statistic, low, 1e-12);
    EXPECT_EQ(got.grubbsHigh.verdict, above(high, 1.887, 1.973));
    EXPECT_EQ(got.grubbsLow.verdict, above(low, 1.887, 1.973));

    // The double test only where neither single test found an outlier at 1 %: the pair whose
    // removal leaves the smallest sum of squares among the pairs above (below) all others.
    const bool singleOutlier = high > 1.973 || low > 1.973;
    EXPECT_EQ(got.doubleHigh.evaluated, !singleOutlier);
    if (!singleOutlier) {
      const double ss = varianceOf(m) * 5;
      double bestHigh = 1e300, bestLow = 1e300;
      for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
          std::vector<double> rest;
          bool isHigh = true, isLow = true;
          for (int j = 0; j < 6; ++j) {
            if (j == a || j == b) continue;
            rest.push_back(m[j]);
            if (m[j] > std::min(m[a], m[b])) isHigh = false;
            if (m[j] < std::max(m[a], m[b])) isLow = false;
          }
          const double rq = varianceOf(rest) * 3;
          if (isHigh) bestHigh = std::min(bestHigh, rq / ss);
          if (isLow) bestLow = std::min(bestLow, rq / ss);
        }
      const auto below = [](double x) {
        return x < 0.0116 ? Verdict::kOutlier : x < 0.0349 ? Verdict::kStraggler : Verdict::kNone;
      };
      EXPECT_NEAR(got.doubleHigh.statistic, bestHigh, 1e-12);
      EXPECT_NEAR(got.doubleLow.statistic, bestLow, 1e-12);
      EXPECT_EQ(got.doubleHigh.verdict, below(bestHigh));
      EXPECT_EQ(got.doubleLow.verdict, below(bestLow));
    }
    for (const TestOutcome* t :
         {&got.cochran, &got.grubbsHigh, &got.grubbsLow, &got.doubleHigh, &got.doubleLow})
      flagged += t->evaluated && t->verdict != Verdict::kNone;
  }
  EXPECT_GT(flagged, 0);  // the trial has suspect laboratories (lab 4 on specimen 2)
}

// Seven determinations of nitrite ion (mg/l) in Miller and Miller, "Statistics and
// Chemometrics for Analytical Chemistry", Section 3.7, where Grubbs' test puts the lowest,
// 0.380, past the 5 % value (2.020) but not the 1 % one (2.139). Taken as the cell means of
// seven laboratories of three results each spread alike (mean - 0.004, mean, mean + 0.004).
// Expected by hand (mean 0.402143, s = 0.0108847): lowest (0.402143 - 0.380) / s = 2.034315,
// highest 0.997470; without the two lowest 0.137862 and without the two highest 0.648794 of
// the total sum of squares 0.000710857.
TEST(ScreeningPublished, NitriteDataHaveALowStraggler) {
  const double means[] = {0.403, 0.410, 0.401, 0.380, 0.400, 0.413, 0.408};
  std::vector<std::vector<double>> cells;
  for (double m : means) cells.push_back({m - 0.004, m, m + 0.004});
  const ResultTable table = testing::tableOf({cells});
  const Result<Evaluation> e = evaluate(table, {});
  ASSERT_TRUE(e.ok()) << e.message();
  const Screening& got = e->materials[0].screening;
  EXPECT_NEAR(got.grubbsLow.statistic, 2.034315, 5e-6);
  EXPECT_EQ(got.grubbsLow.laboratories, std::vector<uint32_t>{3});
  EXPECT_NEAR(got.grubbsLow.critical5, 2.020, 0.0005);
  EXPECT_EQ(got.grubbsLow.verdict, Verdict::kStraggler);
  EXPECT_NEAR(got.grubbsHigh.statistic, 0.997470, 5e-6);
  EXPECT_EQ(got.grubbsHigh.verdict, Verdict::kNone);
  ASSERT_TRUE(got.doubleLow.evaluated);
  EXPECT_NEAR(got.doubleLow.statistic, 0.137862, 5e-6);
  EXPECT_EQ(got.doubleLow.laboratories, (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(got.doubleLow.verdict, Verdict::kNone);
  EXPECT_NEAR(got.doubleHigh.statistic, 0.648794, 5e-6);
  EXPECT_EQ(got.doubleHigh.laboratories, (std::vector<uint32_t>{5, 1}));
  EXPECT_NEAR(got.cochran.statistic, 1.0 / 7, 1e-9);
  EXPECT_EQ(got.cochran.verdict, Verdict::kNone);
}

}  // namespace
}  // namespace ils::precision
