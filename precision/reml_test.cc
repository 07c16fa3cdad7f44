#include "precision/reml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "precision/annex_c_test_data.h"

namespace ils::precision {
namespace {

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

CellMoments moments(const std::vector<double>& values) {
  CellMoments c;
  c.n = static_cast<int>(values.size());
  double sum = 0;
  for (double v : values) sum += v;
  c.mean = c.n ? sum / c.n : 0;
  double squares = 0;
  for (double v : values) squares += (v - c.mean) * (v - c.mean);
  c.sd = c.n > 1 ? std::sqrt(squares / (c.n - 1)) : 0;
  return c;
}

// The cells of one level, without the laboratories (numbered from 1) the panel rejected.
std::vector<CellMoments> level(const testdata::Results& data, int lev,
                               const std::vector<int>& rejected = {}) {
  std::vector<CellMoments> cells;
  for (size_t lab = 0; lab < data.size(); ++lab) {
    bool skip = false;
    for (int r : rejected) skip = skip || r == static_cast<int>(lab) + 1;
    if (!skip) cells.push_back(moments(data[lab][lev]));
  }
  return cells;
}

struct Printed {
  const char *mean, *sr, *sR;
};

void expectPrinted(const std::vector<CellMoments>& cells, const Printed& want, int meanDecimals,
                   int sDecimals, const std::string& where) {
  SCOPED_TRACE(where);
  const auto e = estimateReml(cells);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(fixed(e->mean, meanDecimals), want.mean);
  EXPECT_EQ(fixed(e->sr(), sDecimals), want.sr);
  EXPECT_EQ(fixed(e->sR(), sDecimals), want.sR);
}

// ISO 5725-2:2019 Table C.6: the REML estimates of Example C.1 (unequal replicates), which
// differ from the analysis of variance of Table C.5 in the last digit at levels 2 to 4.
TEST(Reml, SulfurInCoalGivesTableC6) {
  const Printed table[] = {{"0.690", "0.015", "0.027"},
                           {"1.254", "0.029", "0.062"},
                           {"1.668", "0.017", "0.036"},
                           {"3.253", "0.026", "0.060"}};
  for (int lev = 0; lev < 4; ++lev)
    expectPrinted(level(testdata::kSulfurInCoal, lev), table[lev], 3, 3,
                  "level " + std::to_string(lev + 1));
}

// ISO 5725-2:2019 Table C.13: Example C.2 (two results a cell, laboratory 8 without a result
// at level 1, the single result of laboratory 5 at level 2 discarded). At level 4 the table
// prints s_R = 1.918, which the data give; Table C.12 prints 1.915 for the same balanced
// data, where the analysis of variance gives 1.9175 too.
TEST(Reml, SofteningPointGivesTableC13) {
  const Printed table[] = {{"88.40", "1.109", "1.670"},
                           {"96.27", "0.925", "1.597"},
                           {"97.07", "0.993", "2.010"},
                           {"101.96", "1.004", "1.918"}};
  for (int lev = 0; lev < 4; ++lev) {
    std::vector<CellMoments> cells = level(testdata::kSofteningPoint, lev, lev == 1 ? std::vector<int>{5} : std::vector<int>{});
    expectPrinted(cells, table[lev], 2, 3, "level " + std::to_string(lev + 1));
  }
}

// ISO 5725-2:2019 Table C.19: Example C.3 without laboratory 1 and, at level 5, without the
// cell of laboratory 6; the same digits as the analysis of variance of Table C.18.
TEST(Reml, CreosoteOilGivesTableC19) {
  const Printed table[] = {{"3.94", "0.092", "0.171"},
                           {"8.28", "0.179", "0.498"},
                           {"14.18", "0.127", "0.400"},
                           {"15.59", "0.337", "0.579"},
                           {"20.41", "0.393", "0.637"}};
  for (int lev = 0; lev < 5; ++lev) {
    const std::vector<int> rejected = lev == 4 ? std::vector<int>{1, 6} : std::vector<int>{1};
    expectPrinted(level(testdata::kCreosoteOil, lev, rejected), table[lev], 2, 3,
                  "level " + std::to_string(lev + 1));
  }
}

// A balanced one-way analysis of variance of `cells` (all of size n): MS within, MS between.
struct Anova {
  double msw = 0, msb = 0, grand = 0;
  int n = 0, p = 0;
};
Anova anova(const std::vector<CellMoments>& cells) {
  Anova a;
  a.p = static_cast<int>(cells.size());
  a.n = cells[0].n;
  for (const auto& c : cells) a.grand += c.mean / a.p;
  for (const auto& c : cells) {
    a.msw += c.sd * c.sd / a.p;
    a.msb += a.n * (c.mean - a.grand) * (c.mean - a.grand) / (a.p - 1);
  }
  return a;
}

// With equal replicates REML is the analysis of variance when MS between >= MS within:
// sigma_r^2 = MSW, sigma_L^2 = (MSB - MSW) / n, the mean the grand mean and its standard
// error sqrt(MSB / (p n)).
TEST(Reml, BalancedEqualsAnalysisOfVariance) {
  for (int lev = 0; lev < 4; ++lev) {
    std::vector<CellMoments> cells;
    for (const auto& c : level(testdata::kSofteningPoint, lev))
      if (c.n == 2) cells.push_back(c);
    const Anova a = anova(cells);
    const auto e = estimateReml(cells);
    ASSERT_TRUE(e.has_value());
    SCOPED_TRACE(lev);
    EXPECT_NEAR(e->sr2, a.msw, 1e-12 * a.msw);
    EXPECT_NEAR(e->sL2, (a.msb - a.msw) / a.n, 1e-11 * a.msw);
    EXPECT_NEAR(e->mean, a.grand, 1e-12 * a.grand);
    EXPECT_NEAR(e->meanSe, std::sqrt(a.msb / (a.p * a.n)), 1e-11 * e->meanSe);
  }
}

// Where the cell means vary less than the results within the cells (ANOVA's s_L^2 < 0),
// gamma stays at 0: one normal sample, sigma_r^2 the variance of all N results.
TEST(Reml, NegativeBetweenComponentStaysOnTheBoundary) {
  const std::vector<std::vector<double>> data = {{10, 12, 14}, {11, 13, 12}, {13, 11, 12}};
  std::vector<CellMoments> cells;
  double sum = 0, squares = 0;
  for (const auto& d : data) {
    cells.push_back(moments(d));
    for (double v : d) sum += v;
  }
  const double mean = sum / 9;
  for (const auto& d : data)
    for (double v : d) squares += (v - mean) * (v - mean);
  ASSERT_LT(anova(cells).msb, anova(cells).msw);
  const auto e = estimateReml(cells);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->gamma, 0);
  EXPECT_EQ(e->sL2, 0);
  EXPECT_NEAR(e->sr2, squares / 8, 1e-12);
  EXPECT_NEAR(e->mean, mean, 1e-12);
  EXPECT_NEAR(e->meanSe, std::sqrt(squares / 8 / 9), 1e-12);
}

TEST(Reml, EdgeCases) {
  // Fewer than two cells, or no cell with two results: nothing to estimate.
  EXPECT_FALSE(estimateReml({moments({1, 2, 3})}).has_value());
  EXPECT_FALSE(estimateReml({moments({1}), moments({2}), moments({4})}).has_value());
  EXPECT_FALSE(estimateReml({}).has_value());
  // Cells without results are left out; one with a single result counts for the mean.
  const auto e = estimateReml({moments({}), moments({1, 3}), moments({5, 7}), moments({9})});
  ASSERT_TRUE(e.has_value());
  EXPECT_GT(e->mean, 4);
  // No spread within the cells: sigma_r 0, sigma_L^2 the variance of the cell means.
  const auto flat = estimateReml({moments({1, 1}), moments({3, 3}), moments({5, 5})});
  ASSERT_TRUE(flat.has_value());
  EXPECT_EQ(flat->sr2, 0);
  EXPECT_DOUBLE_EQ(flat->sL2, 4);
  EXPECT_DOUBLE_EQ(flat->mean, 3);
  const auto same = estimateReml({moments({2, 2}), moments({2, 2})});
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->sR(), 0);
}

}  // namespace
}  // namespace ils::precision
