// The evaluation against the Calculate Menu's own engine (study/material_stats.h) on the
// published co-operative trial of tests/data/coop.h (Analytical Methods Committee, The Analyst
// 112 (1987) 679-686: six laboratories, seven specimens, three batches each analysed twice),
// without duplicates (the first analysis of each batch), as a day-to-day study and as a Plan B
// study (both analyses the duplicates). The engine works on 32-bit results, so the figures
// agree to its single precision: some 1e-6 of their size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/kit/power_of_ten.h"
#include "precision/evaluation.h"
#include "study/material_stats.h"
#include "study/scaled_results.h"
#include "tests/data/coop.h"

namespace ils::precision {
namespace {

using coop::kBatches;
using coop::kLabs;
using coop::kSpecimens;

ResultTable coopTable(Duplicates mode) {
  ResultTable t;
  t.source = "coop.csv";
  t.duplicates = mode;
  for (int m = 1; m <= kSpecimens; ++m) t.materials.push_back("S" + std::to_string(m));
  for (int l = 1; l <= kLabs; ++l) t.laboratories.push_back("L" + std::to_string(l));
  for (int b = 1; b <= kBatches; ++b) t.replicates.push_back("B" + std::to_string(b));
  for (int m = 1; m <= kSpecimens; ++m)
    for (int l = 1; l <= kLabs; ++l)
      for (int b = 1; b <= kBatches; ++b)
        for (int a = 1; a <= (mode == Duplicates::kNone ? 1 : 2); ++a)
          t.rows.push_back({static_cast<uint32_t>(l - 1), static_cast<uint32_t>(m - 1),
                            static_cast<uint32_t>(b - 1),
                            static_cast<uint8_t>(mode == Duplicates::kNone ? 0 : a),
                            std::strtod(coop::concText(l, m, b, a), nullptr), 0});
  return t;
}

Study coopStudy(DupMode mode) {
  Study s;
  s.matCount = kSpecimens;
  s.labCount = kLabs;
  s.repCount = kBatches;
  s.dupMode = mode;
  s.setUp();
  for (int m = 1; m <= kSpecimens; ++m) {
    if (mode != DupMode::None) s.matDups(m) = -1;
    for (int l = 1; l <= kLabs; ++l)
      for (int b = 1; b <= kBatches; ++b) {
        if (mode == DupMode::None) {
          s.result(m, l, b) = static_cast<float>(std::strtod(coop::concText(l, m, b, 1), nullptr));
        } else {
          for (int d = 1; d <= 2; ++d)
            s.dupResult(m, l, b, d) = static_cast<float>(std::strtod(coop::concText(l, m, b, d), nullptr));
        }
      }
  }
  prepareScaledResults(s);
  for (int m = 1; m <= kSpecimens; ++m) EXPECT_FALSE(computeMaterialStats(s, m));
  return s;
}

// Agreement to the engine's single precision, relative to the material's scale.
void expectSingle(double got, double engine, double scale, const char* what) {
  EXPECT_NEAR(got, engine, 2e-6 * scale) << what;
}

bool nearLevel(double v, double level1, double level2) {
  return std::fabs(std::fabs(v) - level1) < 0.01 || std::fabs(std::fabs(v) - level2) < 0.01;
}

void compare(DupMode programs, Duplicates mode) {
  const Study s = coopStudy(programs);
  const ResultTable t = coopTable(mode);
  const auto e = evaluate(t, {});
  ASSERT_TRUE(e.ok()) << e.message();
  for (int m = 1; m <= kSpecimens; ++m) {
    SCOPED_TRACE(m);
    const MaterialEvaluation& me = e->materials[m - 1];
    const double f = powerOfTen(s.scalePower(m));
    const double scale = 100 * f;  // scaled values lie below 100
    EXPECT_EQ(me.p, s.labsUsed(m));
    expectSingle(me.mean, s.matMean(m) * f, scale, "mean");
    expectSingle(me.sR, s.sR(m) * f, scale, "s_R");
    if (mode == Duplicates::kNone) {
      expectSingle(me.sr, s.sMin(m) * f, scale, "s_r");
    } else {
      EXPECT_TRUE(me.hasDuplicates);
      expectSingle(me.sDuplicates, s.sMin(m) * f, scale, "s from the duplicates");
      if (mode == Duplicates::kDayToDay) {
        expectSingle(me.sr, s.sMatDay(m) * f, scale, "day-to-day s_r");
      } else {
        expectSingle(me.sr, s.sMin(m) * f, scale, "s_r");
        expectSingle(me.sMaterial, s.sMatDay(m) * f, scale, "s(mat)");
        EXPECT_NEAR(me.fMat, s.fMat(m), 1e-4 * s.fMat(m));
        EXPECT_EQ(me.fDf1, s.fDf1(m));
        EXPECT_EQ(me.fDf2, s.fDf2(m));
      }
    }
    for (int l = 1; l <= kLabs; ++l) {
      SCOPED_TRACE(l);
      const Cell& c = me.cells[l - 1];
      expectSingle(c.mean, s.cellMean(m, l) * f, scale, "cell mean");
      expectSingle(c.sd, s.cellSD(m, l) * f, scale, "cell SD");
      // The engine keeps 100h and 100k rounded to whole numbers.
      EXPECT_NEAR(100 * c.h, s.hPct(m, l), 0.5 + 1e-3);
      EXPECT_NEAR(100 * c.k, s.kPct(m, l), 0.5 + 1e-3);
      // The engine flags 100h and 100k, rounded, against its table of critical values x 100,
      // rounded; the evaluation flags h and k against the critical values themselves. They
      // agree except within one hundredth of a level (specimen 6, laboratory 4: h = 1.6726
      // lies past 87 % of the 0.5 % value, 1.6723, so it is flagged 1 here and 0 by the
      // engine, whose 167 lies below 0.87 x 192).
      if (!nearLevel(c.h, me.hCritical1, me.hCritical2)) {
        EXPECT_EQ(c.hFlag, s.hFlag(m, l));
      }
      if (!nearLevel(c.k, me.kCritical1, me.kCritical2)) {
        EXPECT_EQ(c.kFlag, s.kFlag(m, l));
      }
    }
  }
}

TEST(ProgramsAgreement, WithoutDuplicates) { compare(DupMode::None, Duplicates::kNone); }
TEST(ProgramsAgreement, DayToDay) { compare(DupMode::DayToDay, Duplicates::kDayToDay); }
TEST(ProgramsAgreement, PlanB) { compare(DupMode::PlanB, Duplicates::kPlanB); }

TEST(ProgramsAgreement, TheOneFlagThatDiffersLiesAtItsLevel) {
  const auto e = evaluate(coopTable(Duplicates::kNone), {});
  ASSERT_TRUE(e.ok());
  const MaterialEvaluation& m = e->materials[5];
  EXPECT_NEAR(m.cells[3].h, 1.6726, 1e-4);
  EXPECT_NEAR(m.hCritical1, 1.6723, 1e-4);
  EXPECT_EQ(m.cells[3].hFlag, 1);
}

}  // namespace
}  // namespace ils::precision
