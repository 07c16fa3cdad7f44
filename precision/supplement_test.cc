#include "precision/supplement.h"

#include <gtest/gtest.h>

#include "precision/test_tables.h"

namespace ils::precision {
namespace {

using testing::tableOf;

// Two materials, six laboratories of three results; laboratory L6 far off in material A.
ResultTable study() {
  return tableOf({{{10.1, 10.3, 10.2}, {10.4, 10.2, 10.5}, {9.9, 10.0, 10.1}, {10.2, 10.2, 10.4},
                   {10.0, 10.3, 10.1}, {12.9, 13.1, 13.0}},
                  {{20.3, 20.1, 20.6}, {20.5, 20.9, 20.4}, {19.8, 20.2, 20.0}, {20.4, 20.1, 20.3},
                   {20.2, 20.6, 20.5}, {20.7, 20.3, 20.5}}});
}

TEST(Supplement, RobustFiguresComeFromTheRetainedCells) {
  ResultTable t = study();
  EvaluationOptions o;
  o.exclusions = {{"L2", "A", "", "sample spilt"}};
  auto e = evaluate(t, o);
  ASSERT_TRUE(e.ok()) << e.message();
  const MaterialEvaluation& a = e->materials[0];
  RobustPrecision r = robustOf(a);
  ASSERT_TRUE(r.evaluated) << r.note;
  EXPECT_EQ(r.p, 5);  // L2 excluded by the panel
  std::vector<RobustCell> cells;
  for (const Cell& c : a.cells)
    if (!c.excluded) cells.push_back({c.mean, c.sd, c.n});
  RobustPrecision direct = robustPrecision(cells);
  EXPECT_DOUBLE_EQ(r.sR, direct.sR);
  // The far laboratory inflates the classical s_R, not the robust one.
  EXPECT_LT(r.sR, a.sR / 2);
  EXPECT_LT(percentDifference(r.sR, a.sR), -50);
  EXPECT_NEAR(percentDifference(1.1, 1.0), 10, 1e-12);
  EXPECT_TRUE(isMissing(percentDifference(1.0, 0)));
}

TEST(Supplement, IntervalsHoldTheEstimatesAndRelationshipsSpanTheMaterials) {
  ResultTable t = study();
  auto e = evaluate(t, {});
  ASSERT_TRUE(e.ok());
  for (const MaterialEvaluation& m : e->materials) {
    Interval sr = srIntervalOf(m), sR = sRIntervalOf(m);
    ASSERT_TRUE(sr.evaluated && sR.evaluated);
    EXPECT_LT(sr.lower, m.sr);
    EXPECT_GT(sr.upper, m.sr);
    EXPECT_LT(sR.lower, m.sR);
    EXPECT_GT(sR.upper, m.sR);
    EXPECT_EQ(sr.lower, chiSquareInterval(m.sr, 12).lower);  // 6 cells of 3: 12 df
  }
  LevelRelationships rel = relationshipsOf(*e, false);
  EXPECT_TRUE(rel.fits[0].evaluated);
  EXPECT_FALSE(rel.fits[1].evaluated);  // two levels
  HorRat h = horratOf(e->materials[1], 1e-6);
  ASSERT_TRUE(h.evaluated);
  EXPECT_NEAR(h.value, e->materials[1].rsdR / predictedRsdR(e->materials[1].mean * 1e-6), 1e-12);
}

}  // namespace
}  // namespace ils::precision
