// The three worked examples of ISO 5725-2:2019 Annex C through the whole evaluation, with the
// analysis of variance and with REML, against the standard's printed figures. Where a printed
// figure does not follow from the standard's own data, the test names it and expects what the
// data give.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "precision/annex_c_test_data.h"
#include "precision/evaluation.h"
#include "precision/level_relationships.h"

namespace ils::precision {
namespace {

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

Evaluation evaluated(const ResultTable& table, Method method, std::optional<int> formDecimals,
                     std::vector<Exclusion> exclusions = {}) {
  EvaluationOptions o;
  o.critical = CriticalSet::kIso;
  o.method = method;
  o.formDecimals = formDecimals;
  o.exclusions = std::move(exclusions);
  auto e = evaluate(table, o);
  EXPECT_TRUE(e.ok()) << e.message();
  return e.ok() ? std::move(*e) : Evaluation{};
}

struct Printed {
  const char *mean, *sr, *sR;
};

void expectFigures(const Evaluation& e, const std::vector<Printed>& want, int meanDecimals,
                   int sDecimals) {
  ASSERT_EQ(e.materials.size(), want.size());
  for (size_t j = 0; j < want.size(); ++j) {
    SCOPED_TRACE("level " + std::to_string(j + 1));
    const MaterialEvaluation& m = e.materials[j];
    EXPECT_EQ(fixed(m.mean, meanDecimals), want[j].mean);
    EXPECT_EQ(fixed(m.sr, sDecimals), want[j].sr);
    EXPECT_EQ(fixed(m.sR, sDecimals), want[j].sR);
  }
}

std::string lab(const Evaluation& e, const TestOutcome& t, size_t i = 0) {
  return i < t.laboratories.size() ? e.table->laboratories[t.laboratories[i]] : "?";
}

// ---------------------------------------------------------------- C.1, sulfur in coal

// Forms B and C record the cell means and standard deviations to three decimals (C.1.2), and
// the standard computes from them: C.1.6 gives, at level 1, m = 0.6904, s_r = 0.0152,
// s_L^2 = 0.000 460 5 and s_R = 0.0263 (the unrounded cells give 0.0151, 0.000 466 5 and
// 0.0264). Table C.5 gives the four levels.
TEST(AnnexC, SulfurInCoalFromTheFormsGivesTableC5) {
  const ResultTable t = testdata::tableOf(testdata::kSulfurInCoal, "sulfur in coal");
  const Evaluation e = evaluated(t, Method::kAnova, 3);
  const MaterialEvaluation& one = e.materials[0];
  EXPECT_EQ(fixed(one.mean, 4), "0.6904");
  EXPECT_EQ(fixed(one.sr, 4), "0.0152");
  EXPECT_EQ(fixed(one.sL * one.sL * 1e7, 0), "4605");
  EXPECT_EQ(fixed(one.sR, 4), "0.0263");
  expectFigures(e, {{"0.690", "0.015", "0.026"}, {"1.252", "0.029", "0.061"},
                    {"1.667", "0.017", "0.035"}, {"3.250", "0.026", "0.058"}},
                3, 3);
  for (const MaterialEvaluation& m : e.materials) EXPECT_EQ(m.p, 8);

  const Evaluation raw = evaluated(t, Method::kAnova, std::nullopt);
  EXPECT_EQ(fixed(raw.materials[0].sr, 4), "0.0151");
  EXPECT_EQ(fixed(raw.materials[0].sR, 4), "0.0264");
}

// Cochran's test (Formulae C.1 to C.4, n = 3 the count of most cells): C = 0.341, 0.289,
// 0.580 and 0.311 against 0.516 (5 %) and 0.615 (1 %); laboratory 5 at level 3 is a
// straggler. Without the forms' rounding level 1 gives 0.350 and level 4 0.310.
TEST(AnnexC, SulfurInCoalCochranFromTheForms) {
  const ResultTable t = testdata::tableOf(testdata::kSulfurInCoal, "sulfur in coal");
  const Evaluation e = evaluated(t, Method::kAnova, 3);
  const char* printed[] = {"0.341", "0.289", "0.580", "0.311"};
  for (size_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j + 1);
    const TestOutcome& c = e.materials[j].screening.cochran;
    ASSERT_TRUE(c.evaluated);
    EXPECT_EQ(fixed(c.statistic, 3), printed[j]);
    EXPECT_EQ(fixed(c.critical5, 3), "0.516");
    EXPECT_EQ(fixed(c.critical1, 3), "0.615");
    EXPECT_EQ(c.verdict, j == 2 ? Verdict::kStraggler : Verdict::kNone);
    EXPECT_TRUE(e.materials[j].screening.cochranRepeats.empty());
  }
  EXPECT_EQ(lab(e, e.materials[2].screening.cochran), "5");
  const Evaluation raw = evaluated(t, Method::kAnova, std::nullopt);
  EXPECT_EQ(fixed(raw.materials[0].screening.cochran.statistic, 3), "0.350");
  EXPECT_EQ(fixed(raw.materials[3].screening.cochran.statistic, 3), "0.310");
}

// Table C.4: Grubbs' statistics of the cell means, no single straggler or outlier, so the
// double tests apply at every level. The text of C.1.5 calls the two highest results at
// levels 2 and 4 stragglers, but Table C.4 gives 0.132 at level 4, above the 5 % critical
// value 0.1101: only level 2 (0.108, laboratories 3 and 6) has a straggling pair.
TEST(AnnexC, SulfurInCoalGrubbsGivesTableC4) {
  const ResultTable t = testdata::tableOf(testdata::kSulfurInCoal, "sulfur in coal");
  const Evaluation e = evaluated(t, Method::kAnova, 3);
  struct Row {
    const char *low, *high, *doubleLow, *doubleHigh;
  };
  const Row table[] = {{"1.24", "1.80", "0.539", "0.298"},
                       {"0.91", "2.08", "0.699", "0.108"},
                       {"1.67", "1.58", "0.378", "0.460"},
                       {"0.94", "2.09", "0.679", "0.132"}};
  for (size_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j + 1);
    const Screening& s = e.materials[j].screening;
    EXPECT_EQ(fixed(s.grubbsLow.statistic, 2), table[j].low);
    EXPECT_EQ(fixed(s.grubbsHigh.statistic, 2), table[j].high);
    EXPECT_EQ(s.grubbsLow.verdict, Verdict::kNone);
    EXPECT_EQ(s.grubbsHigh.verdict, Verdict::kNone);
    EXPECT_FALSE(s.grubbsLowWithout.evaluated);
    EXPECT_FALSE(s.grubbsHighWithout.evaluated);
    ASSERT_TRUE(s.doubleLow.evaluated);
    EXPECT_EQ(fixed(s.doubleLow.statistic, 3), table[j].doubleLow);
    EXPECT_EQ(fixed(s.doubleHigh.statistic, 3), table[j].doubleHigh);
    EXPECT_EQ(fixed(s.doubleHigh.critical5, 4), "0.1101");
    EXPECT_EQ(s.doubleHigh.verdict, j == 1 ? Verdict::kStraggler : Verdict::kNone);
  }
  const TestOutcome& pair = e.materials[1].screening.doubleHigh;
  EXPECT_EQ(lab(e, pair, 0) + "," + lab(e, pair, 1), "6,3");
}

// Table C.6: REML gives m, s_r and s_R that differ from Table C.5 in the last digit at
// levels 2 to 4 (the results as reported, not rounded as the forms are).
TEST(AnnexC, SulfurInCoalRemlGivesTableC6) {
  const ResultTable t = testdata::tableOf(testdata::kSulfurInCoal, "sulfur in coal");
  for (std::optional<int> forms : {std::optional<int>{}, std::optional<int>{3}}) {
    SCOPED_TRACE(forms ? "forms" : "results");
    const Evaluation e = evaluated(t, Method::kReml, forms);
    expectFigures(e, {{"0.690", "0.015", "0.027"}, {"1.254", "0.029", "0.062"},
                      {"1.668", "0.017", "0.036"}, {"3.253", "0.026", "0.060"}},
                  3, 3);
    for (const MaterialEvaluation& m : e.materials) EXPECT_FALSE(isMissing(m.meanSe));
  }
}

// ---------------------------------------------------------------- C.2, softening point

// Laboratory 5 reported one result at level 2, which the panel discarded (C.2.1.4);
// laboratory 8 had no sample at level 1.
std::vector<Exclusion> softeningPointExclusions() {
  return {{"5", "2", "", "one result: the method was applied wrongly at first (C.2.1.4)"}};
}

// Table C.12 (analysis of variance) and Table C.13 (REML): with two results in every cell
// both give the same figures. Table C.12 prints s_R = 1.915 at level 4; the data give
// 1.9175, which Table C.13 prints as 1.918 and which the program gives with both methods.
TEST(AnnexC, SofteningPointGivesTablesC12AndC13) {
  const ResultTable t = testdata::tableOf(testdata::kSofteningPoint, "softening point");
  for (Method method : {Method::kAnova, Method::kReml}) {
    SCOPED_TRACE(method == Method::kAnova ? "anova" : "reml");
    const Evaluation e = evaluated(t, method, std::nullopt, softeningPointExclusions());
    expectFigures(e, {{"88.40", "1.109", "1.670"}, {"96.27", "0.925", "1.597"},
                      {"97.07", "0.993", "2.010"}, {"101.96", "1.004", "1.918"}},
                  2, 3);
    EXPECT_EQ(e.materials[0].p, 15);
    EXPECT_EQ(e.materials[1].p, 15);
    EXPECT_EQ(e.materials[3].p, 16);
    EXPECT_EQ(fixed(e.materials[3].sR, 4), "1.9175");
  }
}

// Table C.10 (Cochran, two results a cell) and Table C.11 (Grubbs): no straggler or outlier.
TEST(AnnexC, SofteningPointScreeningGivesTablesC10AndC11) {
  const ResultTable t = testdata::tableOf(testdata::kSofteningPoint, "softening point");
  const Evaluation e = evaluated(t, Method::kAnova, std::nullopt, softeningPointExclusions());
  const char* cochran[] = {"0.391", "0.424", "0.434", "0.380"};
  const char* critical[] = {"0.471", "0.471", "0.452", "0.452"};
  for (size_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j + 1);
    const Screening& s = e.materials[j].screening;
    EXPECT_EQ(fixed(s.cochran.statistic, 3), cochran[j]);
    EXPECT_EQ(fixed(s.cochran.critical5, 3), critical[j]);
    EXPECT_EQ(s.cochran.verdict, Verdict::kNone);
    EXPECT_EQ(s.grubbsLow.verdict, Verdict::kNone);
    EXPECT_EQ(s.grubbsHigh.verdict, Verdict::kNone);
    EXPECT_EQ(s.doubleLow.verdict, Verdict::kNone);
    EXPECT_EQ(s.doubleHigh.verdict, Verdict::kNone);
  }
  struct Row {
    size_t level;
    const char *low, *high, *doubleLow, *doubleHigh;
  };
  for (const Row& r : {Row{0, "1.69", "1.56", "0.546", "0.662"}, Row{2, "1.76", "2.27", "0.548", "0.566"},
                       Row{3, "2.22", "1.74", "0.500", "0.672"}}) {
    SCOPED_TRACE(r.level + 1);
    const Screening& s = e.materials[r.level].screening;
    EXPECT_EQ(fixed(s.grubbsLow.statistic, 2), r.low);
    EXPECT_EQ(fixed(s.grubbsHigh.statistic, 2), r.high);
    EXPECT_EQ(fixed(s.doubleLow.statistic, 3), r.doubleLow);
    EXPECT_EQ(fixed(s.doubleHigh.statistic, 3), r.doubleHigh);
  }
}

// ---------------------------------------------------------------- C.3, creosote oil

std::vector<Exclusion> creosoteExclusions() {
  return {{"1", "", "", "outlying laboratory: the highest cell mean at every level (C.3.5)"},
          {"6", "5", "", "a sample of level 4 taken by mistake (C.3.5)"}};
}

// Table C.17 and C.3.5, before the panel's decisions: Cochran 0.667 at level 4 is a
// straggler (0.638 < C <= 0.754 for p = 9), 0.636 at level 5 just below 0.638; laboratory 1
// is a Grubbs outlier at levels 3 and 4 (2.50 and 2.47 > 2.387), so the double test is not
// applied there and, as 8.3.5.3 asks, the lowest cell mean is tested with laboratory 1's
// removed (p = 8: 1.48 and 1.49, no straggler).
TEST(AnnexC, CreosoteOilScreeningGivesTableC17) {
  const ResultTable t = testdata::tableOf(testdata::kCreosoteOil, "creosote oil");
  const Evaluation e = evaluated(t, Method::kAnova, std::nullopt);
  const Screening& four = e.materials[3].screening;
  EXPECT_EQ(fixed(four.cochran.statistic, 3), "0.667");
  EXPECT_EQ(fixed(four.cochran.critical5, 3), "0.638");
  EXPECT_EQ(fixed(four.cochran.critical1, 3), "0.754");
  EXPECT_EQ(four.cochran.verdict, Verdict::kStraggler);
  EXPECT_EQ(fixed(e.materials[4].screening.cochran.statistic, 3), "0.636");
  EXPECT_EQ(e.materials[4].screening.cochran.verdict, Verdict::kNone);

  struct Row {
    const char *low, *high, *doubleLow, *doubleHigh;
  };
  const Row table[] = {{"1.36", "1.95", "0.502", "0.356"},
                       {"1.57", "1.64", "0.540", "0.395"},
                       {"0.86", "2.50", nullptr, nullptr},
                       {"0.91", "2.47", nullptr, nullptr},
                       {"1.70", "2.10", "0.501", "0.318"}};
  for (size_t j = 0; j < 5; ++j) {
    SCOPED_TRACE(j + 1);
    const Screening& s = e.materials[j].screening;
    EXPECT_EQ(fixed(s.grubbsLow.statistic, 2), table[j].low);
    EXPECT_EQ(fixed(s.grubbsHigh.statistic, 2), table[j].high);
    if (table[j].doubleLow) {
      EXPECT_EQ(fixed(s.doubleLow.statistic, 3), table[j].doubleLow);
      EXPECT_EQ(fixed(s.doubleHigh.statistic, 3), table[j].doubleHigh);
      EXPECT_FALSE(s.grubbsLowWithout.evaluated);
    } else {
      EXPECT_EQ(s.grubbsHigh.verdict, Verdict::kOutlier);
      EXPECT_EQ(lab(e, s.grubbsHigh), "1");
      EXPECT_EQ(fixed(s.grubbsHigh.critical1, 3), "2.387");
      EXPECT_FALSE(s.doubleLow.evaluated);
      EXPECT_FALSE(s.doubleHigh.evaluated);
      ASSERT_TRUE(s.grubbsLowWithout.evaluated);
      EXPECT_FALSE(s.grubbsHighWithout.evaluated);
      EXPECT_EQ(fixed(s.grubbsLowWithout.statistic, 2), j == 2 ? "1.48" : "1.49");
      // p = 8: ISO 5725-2 Table 5 prints 2.126; computed, 2.1266.
      EXPECT_NEAR(s.grubbsLowWithout.critical5, 2.126, 0.001);
      EXPECT_EQ(s.grubbsLowWithout.verdict, Verdict::kNone);
      EXPECT_EQ(lab(e, s.grubbsLowWithout), "3");
    }
  }
}

// Table C.18 (analysis of variance) and Table C.19 (REML) after the panel rejected
// laboratory 1 and the cell of laboratory 6 at level 5: the same digits. The screening is run
// again on what remains: Cochran's 0.667 at level 4 is now compared with 0.680 (p = 8) and is
// no longer a straggler.
TEST(AnnexC, CreosoteOilGivesTablesC18AndC19) {
  const ResultTable t = testdata::tableOf(testdata::kCreosoteOil, "creosote oil");
  for (Method method : {Method::kAnova, Method::kReml}) {
    SCOPED_TRACE(method == Method::kAnova ? "anova" : "reml");
    const Evaluation e = evaluated(t, method, std::nullopt, creosoteExclusions());
    expectFigures(e, {{"3.94", "0.092", "0.171"}, {"8.28", "0.179", "0.498"},
                      {"14.18", "0.127", "0.400"}, {"15.59", "0.337", "0.579"},
                      {"20.41", "0.393", "0.637"}},
                  2, 3);
    const TestOutcome& c = e.materials[3].screening.cochran;
    EXPECT_EQ(fixed(c.statistic, 3), "0.667");
    EXPECT_EQ(fixed(c.critical5, 3), "0.680");
    EXPECT_EQ(c.verdict, Verdict::kNone);
    EXPECT_EQ(e.materials[4].p, 7);
  }
}

// ISO 5725-2:2019 8.5 fits the s_r of Table C.18 against the level: relationship I,
// s = b m with b = 0.019 (Table 1), and lg s = c + d lg m (Table 4). Table 4 prints
// c = -1.5065 and d = 0.772; the regression of the logarithms of the data's s_r on those of m
// gives c = -1.507 and d = 0.770, and the fitted values 0.089, 0.158, 0.240, 0.258, 0.317.
TEST(AnnexC, CreosoteOilRepeatabilityAgainstTheLevel) {
  const ResultTable t = testdata::tableOf(testdata::kCreosoteOil, "creosote oil");
  const Evaluation e = evaluated(t, Method::kAnova, std::nullopt, creosoteExclusions());
  std::vector<LevelPoint> points;
  for (const MaterialEvaluation& m : e.materials) points.push_back({m.mean, m.sr});
  const LevelRelationships r = fitLevelRelationships(points);
  ASSERT_EQ(r.fits.size(), 3u);
  const RelationFit& proportional = r.fits[0];
  ASSERT_TRUE(proportional.evaluated);
  EXPECT_EQ(fixed(proportional.b, 3), "0.019");
  const RelationFit& power = r.fits[2];
  ASSERT_TRUE(power.evaluated);
  EXPECT_EQ(fixed(power.c, 3), "-1.507");
  EXPECT_EQ(fixed(power.d, 3), "0.770");
  const char* fitted[] = {"0.089", "0.158", "0.240", "0.258", "0.317"};
  for (size_t j = 0; j < 5; ++j) EXPECT_EQ(fixed(predict(power, points[j].m), 3), fitted[j]) << j;
}

// A_r and A_R of each level: A_r from the degrees of freedom of s_r, A_R with n-bar and
// s_R / s_r; for C.3 at level 1 (p = 8, n = 2, s_R / s_r = 1.853) A_r = 1.96 / sqrt(16)
// and A_R = 0.453 (the formulas evaluated separately).
TEST(AnnexC, EstimateUncertaintyForEachLevel) {
  const ResultTable t = testdata::tableOf(testdata::kCreosoteOil, "creosote oil");
  const Evaluation e = evaluated(t, Method::kAnova, std::nullopt, creosoteExclusions());
  EXPECT_EQ(fixed(e.materials[0].ar, 3), "0.490");
  EXPECT_EQ(fixed(e.materials[0].aR, 3), "0.453");
}

}  // namespace
}  // namespace ils::precision
