#include "precision/level_relationships.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ils::precision {
namespace {

// BRE, "Testing of industrial products - Aggregates for construction: precision values
// obtained from the cross-testing experiments on the Total Sulfur test" (projects.bre.co.uk),
// Tables 1 and 2: three levels of sulfur (% by mass) with their s_r and s_R, and the
// relationships fitted by ISO 5725-2's weighted regression, printed as
// s_r = 0.006 + 0.029 X and s_R = 0.022 + 0.073 X.
const std::vector<double> kLevels = {0.539, 1.140, 1.521};
const std::vector<double> kSr = {0.021, 0.042, 0.047};
const std::vector<double> kSR = {0.057, 0.137, 0.102};

std::vector<LevelPoint> points(const std::vector<double>& s) {
  std::vector<LevelPoint> out;
  for (size_t i = 0; i < s.size(); ++i) out.push_back({kLevels[i], s[i]});
  return out;
}

TEST(LevelRelationships, ReproducesThePublishedLinesToTheirDigits) {
  LevelRelationships r = fitLevelRelationships(points(kSr));
  const RelationFit& linear = r.fits[1];
  ASSERT_TRUE(linear.evaluated) << linear.note;
  EXPECT_EQ(linear.relation, LevelRelation::kLinear);
  EXPECT_NEAR(linear.a, 0.006, 0.0005);
  EXPECT_NEAR(linear.b, 0.029, 0.0005);

  LevelRelationships rr = fitLevelRelationships(points(kSR));
  ASSERT_TRUE(rr.fits[1].evaluated);
  EXPECT_NEAR(rr.fits[1].a, 0.022, 0.0005);
  EXPECT_NEAR(rr.fits[1].b, 0.073, 0.0005);
  // One reweighting is not enough here: the first two fits give 0.029 + 0.058 X and
  // 0.024 + 0.071 X.
  EXPECT_GT(rr.fits[1].iterations, 3);
}

TEST(LevelRelationships, RecoverExactRelationsAndPickTheRightOne) {
  struct Case {
    const char* name;
    double (*s)(double m);
    LevelRelation best;
    double k1, k2;  // the constants expected: b (I), a and b (II), c and d (III)
  };
  const Case cases[] = {
      {"proportional", [](double m) { return 0.02 * m; }, LevelRelation::kProportional, 0, 0.02},
      {"linear", [](double m) { return 0.05 + 0.01 * m; }, LevelRelation::kLinear, 0.05, 0.01},
      {"power", [](double m) { return 0.03 * std::pow(m, 0.6); }, LevelRelation::kPower,
       std::log10(0.03), 0.6},
  };
  const double ms[] = {0.5, 2, 5, 12, 40};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LevelPoint> pts;
    for (double m : ms) pts.push_back({m, c.s(m)});
    LevelRelationships r = fitLevelRelationships(pts);
    ASSERT_GE(r.best, 0);
    const RelationFit& f = r.fits[r.best];
    EXPECT_EQ(f.relation, c.best);
    if (c.best == LevelRelation::kPower) {
      EXPECT_NEAR(f.c, c.k1, 1e-9);
      EXPECT_NEAR(f.d, c.k2, 1e-9);
    } else {
      EXPECT_NEAR(f.a, c.k1, 1e-9);
      EXPECT_NEAR(f.b, c.k2, 1e-9);
    }
    EXPECT_NEAR(f.residualSd, 0, 1e-9);
    for (size_t j = 0; j < pts.size(); ++j) EXPECT_NEAR(f.fitted[j], pts[j].s, 1e-9);
  }
}

TEST(LevelRelationships, ProportionalFitIsTheMeanRatio) {
  // With weights 1 / (b m)^2 the weighted fit of s = b m gives b = mean of s / m.
  LevelRelationships r = fitLevelRelationships(points(kSr));
  double mean = 0;
  for (size_t i = 0; i < kSr.size(); ++i) mean += kSr[i] / kLevels[i] / kSr.size();
  EXPECT_NEAR(r.fits[0].b, mean, 1e-12);
  EXPECT_EQ(r.fits[0].residuals.size(), 3u);
}

TEST(LevelRelationships, TooFewLevels) {
  LevelRelationships r = fitLevelRelationships({{1, 0.1}, {2, 0.15}, {-1, 0.1}, {3, 0}});
  EXPECT_TRUE(r.fits[0].evaluated);
  EXPECT_FALSE(r.fits[1].evaluated);
  EXPECT_FALSE(r.fits[2].evaluated);
  EXPECT_EQ(r.fits[1].note, "needs 3 levels");
  EXPECT_EQ(r.best, 0);
  EXPECT_EQ(fitLevelRelationships({}).best, -1);
}

}  // namespace
}  // namespace ils::precision
