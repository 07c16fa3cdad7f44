// The engine against a one-way analysis of variance written separately, on a study of eight
// laboratories, four materials from about 0.7 to 73 (two orders of magnitude) and three
// replicates, with one laboratory missing a material.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "study/material_stats.h"
#include "study/scaled_results.h"

namespace ils {
namespace {

constexpr int kLabs = 8, kMats = 4, kReps = 3;
constexpr float X = kMissingValue;

// results[l][m][k]
const float kResults[kLabs][kMats][kReps] = {
    {{0.71f, 0.71f, 0.70f}, {1.20f, 1.18f, 1.23f}, {16.8f, 17.0f, 16.8f}, {72.6f, 72.6f, 72.0f}},
    {{0.69f, 0.67f, 0.68f}, {1.22f, 1.21f, 1.22f}, {16.4f, 16.4f, 16.5f}, {72.4f, 72.5f, 72.0f}},
    {{0.66f, 0.65f, 0.69f}, {1.28f, 1.31f, 1.30f}, {16.1f, 16.1f, 16.2f}, {72.7f, 72.2f, 72.6f}},
    {{0.67f, 0.65f, 0.66f}, {1.23f, 1.18f, 1.20f}, {16.8f, 16.6f, 16.5f}, {72.3f, 72.4f, 72.4f}},
    {{0.70f, 0.69f, 0.68f}, {1.25f, 1.27f, 1.24f}, {X, X, X}, {72.9f, 73.1f, 72.8f}},
    {{0.73f, 0.74f, 0.73f}, {1.20f, 1.19f, 1.22f}, {17.1f, 17.3f, 17.0f}, {73.2f, 72.9f, 73.0f}},
    {{0.71f, 0.71f, 0.69f}, {1.24f, 1.23f, 1.23f}, {16.7f, 16.8f, 16.6f}, {72.5f, 72.4f, 72.7f}},
    {{0.70f, 0.72f, 0.70f}, {1.25f, 1.26f, 1.22f}, {16.9f, 16.7f, 16.8f}, {72.8f, 72.6f, 72.9f}},
};

// One-way analysis of variance of the laboratories' values y[i][j] (p laboratories, n
// replicates each), by the sums-of-squares route.
struct Anova {
  long double grand = 0, msBetween = 0, msWithin = 0;
  std::vector<long double> labMean, labVar;
  long double sr() const { return std::sqrt(msWithin); }
  long double sx() const { return std::sqrt(msBetween / n); }
  long double sR() const {
    const long double sL2 = (msBetween - msWithin) / n;
    return std::sqrt((sL2 > 0 ? sL2 : 0) + msWithin);
  }
  int n = 0;
};

Anova anova(const std::vector<std::vector<long double>>& y) {
  Anova a;
  const int p = static_cast<int>(y.size());
  a.n = static_cast<int>(y[0].size());
  long double total = 0, squares = 0, betweenSquares = 0;
  for (const auto& lab : y) {
    long double t = 0;
    for (long double v : lab) {
      t += v;
      squares += v * v;
    }
    a.labMean.push_back(t / a.n);
    betweenSquares += t * t / a.n;
    total += t;
  }
  a.grand = total / (static_cast<long double>(p) * a.n);
  const long double correction = total * total / (static_cast<long double>(p) * a.n);
  const long double ssBetween = betweenSquares - correction;
  const long double ssWithin = squares - betweenSquares;
  a.msBetween = ssBetween / (p - 1);
  a.msWithin = ssWithin / (static_cast<long double>(p) * (a.n - 1));
  for (size_t i = 0; i < y.size(); ++i) {
    long double q = 0;
    for (long double v : y[i]) q += (v - a.labMean[i]) * (v - a.labMean[i]);
    a.labVar.push_back(q / (a.n - 1));
  }
  return a;
}

int16_t flagOf(long double pct, int crit) {
  const long double a = std::fabs(std::nearbyint(pct));
  return a >= crit ? 2 : a >= 0.87f * static_cast<long double>(crit) ? 1 : 0;
}

TEST(MaterialStatsAnova, MatchesAnIndependentAnalysisOfVariance) {
  Study s;
  s.matCount = kMats;
  s.labCount = kLabs;
  s.repCount = kReps;
  s.setUp();
  for (int l = 1; l <= kLabs; ++l)
    for (int m = 1; m <= kMats; ++m)
      for (int k = 1; k <= kReps; ++k) s.result(m, l, k) = kResults[l - 1][m - 1][k - 1];
  prepareScaledResults(s);

  const int16_t expectedE[kMats] = {-2, -1, 0, 0};
  for (int m = 1; m <= kMats; ++m) {
    SCOPED_TRACE(materialLetter(m));
    ASSERT_EQ(s.scalePower(m), expectedE[m - 1]);
    EXPECT_FALSE(computeMaterialStats(s, m));

    // The analysis works on the same inputs: the scaled values of the laboratories with data.
    std::vector<std::vector<long double>> y;
    std::vector<int> labOf;
    for (int l = 1; l <= kLabs; ++l) {
      if (kResults[l - 1][m - 1][0] == X) continue;
      labOf.push_back(l);
      y.emplace_back();
      for (int k = 1; k <= kReps; ++k) {
        const float v = s.scaledResult(m, l, k);
        EXPECT_NEAR(v, kResults[l - 1][m - 1][k - 1] * std::pow(10.0, -expectedE[m - 1]),
                    1e-5);
        y.back().push_back(v);
      }
    }
    const Anova a = anova(y);
    const int p = static_cast<int>(y.size());
    ASSERT_EQ(s.labsUsed(m), p);
    const double tol = 1e-9;
    EXPECT_NEAR(s.matMean(m), a.grand, tol * a.grand);
    EXPECT_NEAR(s.sCellMeans(m), a.sx(), tol * a.sx());
    EXPECT_NEAR(s.sMin(m), a.sr(), tol * a.sr());
    EXPECT_NEAR(s.sR(m), a.sR(), tol * a.sR());
    for (int i = 0; i < p; ++i) {
      const int l = labOf[i];
      SCOPED_TRACE(l);
      EXPECT_NEAR(s.cellMean(m, l), a.labMean[i], tol * a.grand);
      EXPECT_NEAR(s.cellSD(m, l), std::sqrt(a.labVar[i]), tol * a.sr());
      EXPECT_NEAR(s.cellDev(m, l), a.labMean[i] - a.grand, tol * a.grand);
      const long double h = 100 * (a.labMean[i] - a.grand) / a.sx();
      const long double k = 100 * std::sqrt(a.labVar[i]) / a.sr();
      EXPECT_EQ(s.hPct(m, l), std::nearbyint(h));
      EXPECT_EQ(s.kPct(m, l), std::nearbyint(k));
      EXPECT_EQ(s.hFlag(m, l), flagOf(h, s.hCrit[p]));
      EXPECT_EQ(s.kFlag(m, l), flagOf(k, s.kCrit[p][kReps]));
    }
    if (p < kLabs) {
      EXPECT_EQ(s.cellMean(m, 5), kMissingValue);
    }
  }
}

}  // namespace
}  // namespace ils
