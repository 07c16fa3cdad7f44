#include "study/material_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "study/scaled_results.h"
#include "tests/study_fixture.h"

namespace ils {
namespace {

using Cells = std::vector<std::vector<float>>;  // per laboratory, its replicate results

using testing::makeStudy;

// Puts the results of material m; an empty laboratory row stays missing.
void putResults(Study& s, int m, const Cells& labs) {
  for (size_t l = 0; l < labs.size(); ++l)
    for (size_t k = 0; k < labs[l].size(); ++k) s.result(m, l + 1, k + 1) = labs[l][k];
}

// Puts duplicate pairs of material m, replicate after replicate: {d1, d2, d1, d2, ...}.
void putDuplicates(Study& s, int m, const Cells& labs) {
  s.matDups(m) = -1;
  for (size_t l = 0; l < labs.size(); ++l)
    for (size_t i = 0; i < labs[l].size(); ++i)
      s.dupResult(m, l + 1, i / 2 + 1, i % 2 + 1) = labs[l][i];
}

bool prepareAndCompute(Study& s, int m) {
  prepareScaledResults(s);
  return computeMaterialStats(s, m);
}

TEST(MaterialStats, WorkedExampleWithoutDuplicates) {
  Study s = makeStudy(1, 3, 2);
  putResults(s, 1, {{10, 12}, {11, 13}, {14, 14}});
  EXPECT_FALSE(prepareAndCompute(s, 1));

  EXPECT_EQ(s.labsUsed(1), 3);
  EXPECT_DOUBLE_EQ(s.cellMean(1, 1), 11);
  EXPECT_DOUBLE_EQ(s.cellMean(1, 2), 12);
  EXPECT_DOUBLE_EQ(s.cellMean(1, 3), 14);
  EXPECT_DOUBLE_EQ(s.cellSD(1, 1), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(s.cellSD(1, 2), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(s.cellSD(1, 3), 0);
  EXPECT_DOUBLE_EQ(s.matMean(1), 37.0 / 3);
  EXPECT_DOUBLE_EQ(s.cellDev(1, 3), 14 - 37.0 / 3);
  EXPECT_NEAR(s.sCellMeans(1), 1.5275, 5e-5);
  EXPECT_NEAR(s.sMin(1), 1.1547, 5e-5);
  EXPECT_NEAR(s.sR(1), std::sqrt(3.0), 1e-14);

  const int16_t h[] = {-87, -22, 109}, k[] = {122, 122, 0};
  for (int l = 1; l <= 3; ++l) {
    EXPECT_EQ(s.hPct(1, l), h[l - 1]) << "lab " << l;
    EXPECT_EQ(s.kPct(1, l), k[l - 1]) << "lab " << l;
    EXPECT_EQ(s.kFlag(1, l), 0) << "lab " << l;
  }
  // 109 reaches 87 % of 115 but not 115; 122 stays below 87 % of 172.
  EXPECT_EQ(s.hFlag(1, 1), 0);
  EXPECT_EQ(s.hFlag(1, 2), 0);
  EXPECT_EQ(s.hFlag(1, 3), 1);
  EXPECT_TRUE(s.statsAvailable);
  EXPECT_TRUE(s.statsChanged);
}

TEST(MaterialStats, LabWhoseFirstReplicateIsMissingIsLeftOut) {
  Study s = makeStudy(1, 4, 2);
  putResults(s, 1, {{10, 12}, {11, 13}, {14, 14}, {kMissingValue, 50}});
  prepareAndCompute(s, 1);
  EXPECT_EQ(s.labsUsed(1), 3);
  EXPECT_EQ(s.cellMean(1, 4), kMissingValue);
  EXPECT_EQ(s.cellSD(1, 4), kMissingValue);
  EXPECT_EQ(s.cellDev(1, 4), kMissingValue);
  EXPECT_EQ(s.hPct(1, 4), 9999);
  EXPECT_EQ(s.kPct(1, 4), 9999);
  EXPECT_EQ(s.hFlag(1, 4), -1);
  EXPECT_EQ(s.kFlag(1, 4), -1);
  EXPECT_DOUBLE_EQ(s.matMean(1), 37.0 / 3);  // as in the worked example
}

TEST(MaterialStats, AllResultsEqualGiveUndefinedHAndKFlaggedTwo) {
  Study s = makeStudy(1, 3, 3);
  putResults(s, 1, {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}});
  prepareAndCompute(s, 1);
  EXPECT_EQ(s.sMin(1), 0);
  EXPECT_EQ(s.sR(1), 0);
  for (int l = 1; l <= 3; ++l) {
    EXPECT_EQ(s.hPct(1, l), 9999);
    EXPECT_EQ(s.kPct(1, l), 9999);
    EXPECT_EQ(s.hFlag(1, l), 2);
    EXPECT_EQ(s.kFlag(1, l), 2);
  }
}

TEST(MaterialStats, HundredHRoundsHalvesToEven) {
  // Cell averages 50 + (-11, -5, 2, 5, 9): mean 50, s(x) = 8 exactly, so 100h is
  // -137.5, -62.5, 25, 62.5 and 112.5.
  Study s = makeStudy(1, 5, 2);
  putResults(s, 1, {{39, 39}, {45, 45}, {52, 52}, {55, 55}, {59, 59}});
  prepareAndCompute(s, 1);
  ASSERT_EQ(s.sCellMeans(1), 8);
  const int16_t h[] = {-138, -62, 25, 62, 112};
  for (int l = 1; l <= 5; ++l) EXPECT_EQ(s.hPct(1, l), h[l - 1]) << "lab " << l;
}

TEST(MaterialStats, EightySevenPercentTestUsesTheSingleConstant) {
  // With a critical value of 200, 0.87 as a 32-bit constant gives 174.00000095: 174 does
  // not reach it, 175 does.
  // k = 2x / sqrt(x^2 + 3) with four laboratories, three of cell difference 1.
  struct KCase {
    float x;
    int16_t kPct;
    int16_t flag;
  };
  for (KCase c : {KCase{3.056f, 174, 0}, KCase{3.13f, 175, 1}}) {
    Study s = makeStudy(1, 4, 2);
    putResults(s, 1, {{20, 20 + c.x}, {21, 22}, {21, 22}, {21, 22}});
    s.kCrit[4][2] = 200;
    prepareAndCompute(s, 1);
    EXPECT_EQ(s.kPct(1, 1), c.kPct) << c.x;
    EXPECT_EQ(s.kFlag(1, 1), c.flag) << c.x;
  }
  // Reaching the critical value itself gives 2.
  Study s = makeStudy(1, 4, 2);
  putResults(s, 1, {{20, 23.056f}, {21, 22}, {21, 22}, {21, 22}});
  s.kCrit[4][2] = 174;
  prepareAndCompute(s, 1);
  EXPECT_EQ(s.kFlag(1, 1), 2);
}

TEST(MaterialStats, MoreThanThirtyLabsUseRowThirty) {
  // 31 laboratories: 30 with cell averages alternating 10 and 11 and one at 11.96.
  // Its 100h is 250 with p = 31: at least 87 % of hCrit(30) = 264, below 264.
  Study s = makeStudy(1, 31, 2);
  Cells labs;
  for (int l = 0; l < 30; ++l) labs.push_back({l % 2 ? 11.0f : 10.0f, l % 2 ? 11.0f : 10.0f});
  labs.push_back({11.96f, 11.96f});
  putResults(s, 1, labs);
  prepareAndCompute(s, 1);
  const int16_t h = s.hPct(1, 31);
  ASSERT_GE(h, 230);
  ASSERT_LT(h, 264);
  EXPECT_EQ(s.hFlag(1, 31), 1);
  s.hCrit[30] = h;  // the row actually used
  computeMaterialStats(s, 1);
  EXPECT_EQ(s.hFlag(1, 31), 2);
}

TEST(MaterialStats, TwoLabsComputeEverythingButTheFlags) {
  Study s = makeStudy(2, 3, 2);
  putResults(s, 2, {{10, 12}, {}, {14, 15}});
  EXPECT_TRUE(prepareAndCompute(s, 2));
  EXPECT_EQ(s.labsUsed(2), 2);
  EXPECT_DOUBLE_EQ(s.matMean(2), (11 + 14.5) / 2);
  EXPECT_GT(s.sR(2), 0);
  EXPECT_FALSE(isMissingValue(s.sR(2)));
  EXPECT_NE(s.hPct(2, 1), 9999);
  for (int l = 1; l <= 3; ++l) {
    EXPECT_EQ(s.hFlag(2, l), -1);
    EXPECT_EQ(s.kFlag(2, l), -1);
  }
}

TEST(MaterialStats, NoLabOrOneLabLeavesStatisticsUndefined) {
  Study s = makeStudy(2, 3, 2, -1);
  putResults(s, 2, {{}, {10, 12}, {}});
  prepareScaledResults(s);

  EXPECT_TRUE(computeMaterialStats(s, 1));  // no data at all
  EXPECT_EQ(s.labsUsed(1), 0);
  EXPECT_TRUE(isMissingValue(s.matMean(1)));
  EXPECT_TRUE(isMissingValue(s.sCellMeans(1)));
  EXPECT_TRUE(isMissingValue(s.sMin(1)));
  EXPECT_TRUE(isMissingValue(s.sR(1)));
  EXPECT_EQ(s.fMatUndefined(1), -1);
  EXPECT_EQ(s.fDf1(1), 0);
  EXPECT_EQ(s.fDf2(1), 0);

  EXPECT_TRUE(computeMaterialStats(s, 2));  // one laboratory
  EXPECT_EQ(s.labsUsed(2), 1);
  EXPECT_DOUBLE_EQ(s.matMean(2), 11);
  EXPECT_DOUBLE_EQ(s.sMin(2), std::sqrt(2.0));
  EXPECT_TRUE(isMissingValue(s.sCellMeans(2)));
  EXPECT_TRUE(isMissingValue(s.sR(2)));
  EXPECT_EQ(s.hPct(2, 2), 9999);
  EXPECT_EQ(s.kPct(2, 2), 100);
  EXPECT_EQ(s.fMatUndefined(2), 0);
  EXPECT_DOUBLE_EQ(s.fMat(2), 1);
}

TEST(MaterialStats, MoreThanTenReplicatesLeaveKFlagsUnevaluated) {
  Study s = makeStudy(1, 3, 11);
  // Cell averages 11, 12 and 14 as in the worked example: 100h of the third is 109.
  Cells labs(3);
  for (int k = 0; k < 10; ++k) {
    labs[0].push_back(k % 2 ? 12.0f : 10.0f);
    labs[1].push_back(k % 2 ? 13.0f : 11.0f);
    labs[2].push_back(14.0f);
  }
  labs[0].push_back(11);
  labs[1].push_back(12);
  labs[2].push_back(14);
  putResults(s, 1, labs);
  prepareAndCompute(s, 1);
  EXPECT_EQ(s.hPct(1, 3), 109);
  EXPECT_EQ(s.hFlag(1, 3), 1);
  for (int l = 1; l <= 3; ++l) {
    EXPECT_NE(s.kPct(1, l), 9999);
    EXPECT_EQ(s.kFlag(1, l), -1);
  }
}

// Material with duplicates: pairs (d1, d2) per replicate; replicate averages
// lab 1: 10.5, 13; lab 2: 12, 14.5; lab 3: 15.5, 17. Cell averages 11.75, 13.25, 16.25,
// cell variances 3.125, 3.125, 1.125, so Sp^2 = 7.375 / 3; differences -1, 0, 0, -1, -1, 0
// give D = 3 and Vd = 3 / (2 x 3 x 2) = 0.25; Sx^2 = (4 + 0.25 + 6.25) / 2 = 5.25.
const Cells kDupLabs = {{10, 11, 13, 13}, {12, 12, 14, 15}, {15, 16, 17, 17}};
constexpr double kSp2 = 7.375 / 3, kVd = 0.25, kSx2 = 5.25;

TEST(MaterialStats, PlanBDuplicates) {
  Study s = makeStudy(2, 3, 2, -1);
  putDuplicates(s, 1, kDupLabs);
  putResults(s, 2, {{10, 12}, {11, 13}, {14, 14}});
  prepareScaledResults(s);
  EXPECT_FALSE(computeMaterialStats(s, 1));
  EXPECT_FLOAT_EQ(s.result(1, 1, 1), 10.5f);  // duplicate average
  EXPECT_DOUBLE_EQ(s.cellMean(1, 1), 11.75);
  EXPECT_DOUBLE_EQ(s.matMean(1), 13.75);
  EXPECT_DOUBLE_EQ(s.sMin(1), std::sqrt(kVd));
  EXPECT_DOUBLE_EQ(s.sMatDay(1), std::sqrt(kSp2 - kVd / 2));
  EXPECT_DOUBLE_EQ(s.sR(1), std::sqrt(kSx2 - kSp2 / 2 + kVd / 2));
  EXPECT_DOUBLE_EQ(s.fMat(1), (2 * (kSp2 - kVd / 2) + kVd) / kVd);
  EXPECT_EQ(s.fMatUndefined(1), 0);
  EXPECT_EQ(s.fDf1(1), 3);
  EXPECT_EQ(s.fDf2(1), 6);
  // k relates to the pooled cell deviation, not to s(min).
  EXPECT_EQ(s.kPct(1, 1), std::lround(std::sqrt(3.125) * 100 / std::sqrt(kSp2)));
  EXPECT_EQ(s.kPct(1, 3), 68);
  EXPECT_EQ(s.hPct(1, 3), 109);

  // A material without duplicates in a Plan B study: F(mat) = 1, f(1) = p(n-1), f(2) = np.
  computeMaterialStats(s, 2);
  EXPECT_DOUBLE_EQ(s.fMat(2), 1);
  EXPECT_EQ(s.fDf1(2), 3);
  EXPECT_EQ(s.fDf2(2), 6);
  EXPECT_EQ(s.sMatDay(2), 0);
}

TEST(MaterialStats, DayToDayDuplicates) {
  Study s = makeStudy(1, 3, 2, 1);
  putDuplicates(s, 1, kDupLabs);
  prepareAndCompute(s, 1);
  EXPECT_DOUBLE_EQ(s.sMin(1), std::sqrt(kVd));
  EXPECT_DOUBLE_EQ(s.sMatDay(1), std::sqrt(kSp2 + kVd / 2));
  EXPECT_DOUBLE_EQ(s.sR(1), std::sqrt(kSx2 + 0.5 * kSp2 + kVd / 2));
  EXPECT_EQ(s.fMat(1), 0);  // not a Plan B study: F(mat) untouched
  EXPECT_EQ(s.fDf1(1), 0);
}

TEST(MaterialStats, DuplicatesLargerThanTheCellSpread) {
  // Replicate averages equal within each cell (Sp^2 = 0), each pair 2 apart: Vd = 2.
  const Cells labs = {{10, 12, 12, 10}, {11, 13, 13, 11}, {12, 14, 14, 12}};
  Study planB = makeStudy(1, 3, 2, -1);
  putDuplicates(planB, 1, labs);
  prepareAndCompute(planB, 1);
  EXPECT_EQ(planB.sMatDay(1), 0);
  EXPECT_DOUBLE_EQ(planB.fMat(1), 1);
  EXPECT_DOUBLE_EQ(planB.sMin(1), std::sqrt(2.0));
  EXPECT_EQ(planB.kPct(1, 1), 9999);  // pooled cell deviation 0

  Study days = makeStudy(1, 3, 2, 1);
  putDuplicates(days, 1, labs);
  prepareAndCompute(days, 1);
  EXPECT_DOUBLE_EQ(days.sMatDay(1), std::sqrt(2.0));  // s(r) = sqrt(Vd)
  EXPECT_DOUBLE_EQ(days.sR(1), std::sqrt(2.0));
}

TEST(MaterialStats, PlanBNegativeRadicandTakesSMin) {
  // Equal cell averages (Sx^2 = 0), Sp^2 = 6, Vd = 4 / 12: the radicand 0 - 3 + 1/6 < 0.
  Study s = makeStudy(1, 3, 2, -1);
  putDuplicates(s, 1, {{9, 11, 14, 14}, {14, 14, 10, 10}, {11, 11, 13, 13}});
  prepareAndCompute(s, 1);
  EXPECT_DOUBLE_EQ(s.sMin(1), std::sqrt(1.0 / 3));
  EXPECT_EQ(s.sR(1), s.sMin(1));
  EXPECT_DOUBLE_EQ(s.sMatDay(1), std::sqrt(6 - 1.0 / 6));
  EXPECT_EQ(s.hPct(1, 1), 9999);
}

TEST(MaterialStats, PlanBZeroSMinLeavesFMatUndefinedAndOld) {
  Study s = makeStudy(1, 3, 2, -1);
  putDuplicates(s, 1, {{10, 10, 12, 12}, {11, 11, 13, 13}, {14, 14, 14, 14}});
  s.fMat(1) = 4.5;
  prepareAndCompute(s, 1);
  EXPECT_EQ(s.sMin(1), 0);
  EXPECT_EQ(s.fMatUndefined(1), -1);
  EXPECT_EQ(s.fMat(1), 4.5);
}

TEST(MaterialStats, DuplicateDifferencesAreScaled) {
  // The same pairs x 100 give E = 2 and, in scaled units, the same statistics: the
  // differences are scaled too.
  Study s = makeStudy(1, 3, 2, -1);
  Cells labs = kDupLabs;
  for (auto& l : labs)
    for (float& v : l) v *= 100;
  putDuplicates(s, 1, labs);
  prepareAndCompute(s, 1);
  ASSERT_EQ(s.scalePower(1), 2);
  EXPECT_NEAR(s.sMin(1), std::sqrt(kVd), 1e-12);
  EXPECT_NEAR(s.sMatDay(1), std::sqrt(kSp2 - kVd / 2), 1e-6);
}

}  // namespace
}  // namespace ils
