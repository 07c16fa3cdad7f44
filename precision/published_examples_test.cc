// Published worked examples reproduced figure for figure, each to the digits it is printed
// with.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "precision/evaluation.h"
#include "precision/test_tables.h"

namespace ils::precision {
namespace {

using testing::tableOf;

// Rounds to `decimals` places, as a printed figure is read.
double printed(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

// United States Pharmacopeia, general chapter <1010> "Analytical Data - Interpretation and
// Treatment" (USP 29-NF 24), Table 1 and its analysis of variance: five runs of three
// replicates, as a balanced study of five laboratories. Printed: run means and standard
// deviations; SS between runs 14.200 and within 1.018 on 4 and 10 degrees of freedom, mean
// squares 3.550 and 0.102, F = 34.80; the variance of one result from one run 1.251 (SD
// 1.118) about the mean 100.96.
TEST(PublishedExamples, PharmacopeiaRunsAsABalancedStudy) {
  const std::vector<std::vector<double>> runs = {{100.70, 101.05, 101.15},
                                                 {99.46, 99.37, 99.59},
                                                 {99.96, 100.17, 101.01},
                                                 {101.80, 102.16, 102.44},
                                                 {101.91, 102.00, 101.67}};
  const auto e = evaluate(tableOf({runs}), {});
  ASSERT_TRUE(e.ok()) << e.message();
  const MaterialEvaluation& m = e->materials[0];
  const double means[] = {100.97, 99.47, 100.38, 102.13, 101.86};
  const double sds[] = {0.236, 0.111, 0.556, 0.321, 0.171};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(printed(m.cells[i].mean, 2), means[i]) << i;
    EXPECT_EQ(printed(m.cells[i].sd, 3), sds[i]) << i;
  }
  EXPECT_EQ(printed(m.mean, 2), 100.96);
  // Within runs: s_r^2 is the within mean square; between: s_d^2 the between mean square.
  EXPECT_EQ(printed(m.sr * m.sr, 3), 0.102);
  EXPECT_EQ(printed(m.sr * m.sr * m.srDf, 3), 1.018);
  EXPECT_EQ(printed(m.sd * m.sd, 3), 3.550);
  EXPECT_EQ(printed(m.sd * m.sd * (m.p - 1), 3), 14.200);
  // The chapter forms F and the SD from its printed (rounded) mean squares and variance:
  // 3.550 / 0.102 = 34.80 and sqrt(1.251) = 1.118; unrounded they are 34.89 and 1.1186.
  EXPECT_EQ(printed(printed(m.sd * m.sd, 3) / printed(m.sr * m.sr, 3), 2), 34.80);
  EXPECT_EQ(printed(m.sR * m.sR, 3), 1.251);
  EXPECT_EQ(printed(std::sqrt(printed(m.sR * m.sR, 3)), 3), 1.118);
  EXPECT_NEAR(m.sR, 1.1186, 5e-5);
}

// The same chapter's outlier example: ten single results, the lowest 95.7; mean 99.54, SD
// 1.369, the lowest result's normalized deviation -2.805. As ten laboratories of one result
// each, Grubbs' statistic for the lowest cell mean is that deviation, past the 1 % value
// (2.482 for ten values, ISO 5725-2 Table 5).
TEST(PublishedExamples, PharmacopeiaOutlierAsCellsOfOneResult) {
  const double values[] = {100.3, 100.2, 100.1, 100.0, 100.0, 100.0, 99.9, 99.7, 99.5, 95.7};
  std::vector<std::vector<double>> cells;
  for (double v : values) cells.push_back({v});
  const auto e = evaluate(tableOf({cells}), {});
  ASSERT_TRUE(e.ok()) << e.message();
  const MaterialEvaluation& m = e->materials[0];
  EXPECT_EQ(m.p, 10);
  EXPECT_TRUE(isMissing(m.sr));  // no cell has two results
  EXPECT_EQ(printed(m.mean, 2), 99.54);
  const TestOutcome& low = m.screening.grubbsLow;
  ASSERT_TRUE(low.evaluated) << low.note;
  EXPECT_EQ(printed(low.statistic, 3), 2.805);
  EXPECT_EQ(low.laboratories, std::vector<uint32_t>{9});
  EXPECT_NEAR(low.critical1, 2.482, 5e-4);
  EXPECT_EQ(low.verdict, Verdict::kOutlier);
  EXPECT_FALSE(m.screening.cochran.evaluated);
  // h is the same normalized deviation.
  EXPECT_EQ(printed(m.cells[9].h, 3), -2.805);
}

}  // namespace
}  // namespace ils::precision
