// The engine on a published co-operative trial (tests/data/coop.h: six laboratories, seven
// specimens from about 0.1 to 10, three batches each analysed twice) against analyses of
// variance written here on their own, in long double, from the typed numbers:
// - without duplicates, the first analysis of each batch as the replicate: a one-way random
//   effects analysis per material (laboratories the groups, batches the replicates);
// - as a day-to-day study with both analyses as the duplicates: a nested analysis
//   (laboratories, batches within laboratories, analyses within batches) whose variance
//   components give the within-batch, the day-to-day and the reproducibility deviations.
// The engine works on 32-bit results, so the figures agree to about 1e-6 of their size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "study/material_stats.h"
#include "study/scaled_results.h"
#include "tests/data/coop.h"

namespace ils {
namespace {

using coop::kBatches;
using coop::kLabs;
using coop::kSpecimens;

// The typed number as the program holds it (a 32-bit float), widened.
long double typed(int l, int m, int b, int a) {
  return static_cast<float>(std::strtod(coop::concText(l, m, b, a), nullptr));
}

// The power of ten E that brings the largest value of a material to between 10 and 100.
int exponentFor(long double largest) { return static_cast<int>(std::floor(std::log10(largest))) - 1; }

// The published critical values of h and k (x 100) at the 0.5 % level for six laboratories and
// three replicates.
constexpr int kHCrit6 = 192, kKCrit6x3 = 198;

int16_t flagOf(long double pct, int crit) {
  const long double a = std::fabs(std::nearbyint(pct));
  return a >= crit ? 2 : a >= 0.87L * crit ? 1 : 0;
}

// 100h or 100k rounded, after making sure the reference value does not sit so near a half
// that the engine's 32-bit inputs could round it the other way.
int rounded(long double pct) {
  const long double frac = pct - std::floor(pct);
  EXPECT_GT(std::fabs(frac - 0.5L), 1e-3L) << pct;
  return static_cast<int>(std::nearbyint(pct));
}

struct OneWay {
  long double grand, msBetween, msWithin;
  std::vector<long double> mean, sd;
};

// One-way analysis of variance of y[lab][replicate], by the sums of squares about the means.
OneWay oneWay(const std::vector<std::vector<long double>>& y) {
  const int p = static_cast<int>(y.size()), n = static_cast<int>(y[0].size());
  OneWay a{};
  long double total = 0;
  for (const auto& lab : y) {
    long double t = 0;
    for (long double v : lab) t += v;
    a.mean.push_back(t / n);
    total += t;
  }
  a.grand = total / (p * n);
  long double ssB = 0, ssW = 0;
  for (int i = 0; i < p; ++i) {
    long double q = 0;
    for (long double v : y[i]) q += (v - a.mean[i]) * (v - a.mean[i]);
    a.sd.push_back(std::sqrt(q / (n - 1)));
    ssW += q;
    ssB += n * (a.mean[i] - a.grand) * (a.mean[i] - a.grand);
  }
  a.msBetween = ssB / (p - 1);
  a.msWithin = ssW / (p * (n - 1));
  return a;
}

TEST(MaterialStatsCoop, FirstAnalysesAgreeWithAOneWayAnalysisOfVariance) {
  Study s;
  s.matCount = kSpecimens;
  s.labCount = kLabs;
  s.repCount = kBatches;
  s.setUp();
  for (int m = 1; m <= kSpecimens; ++m)
    for (int l = 1; l <= kLabs; ++l)
      for (int b = 1; b <= kBatches; ++b) s.result(m, l, b) = static_cast<float>(typed(l, m, b, 1));
  prepareScaledResults(s);

  const int n = kBatches, p = kLabs;
  for (int m = 1; m <= kSpecimens; ++m) {
    SCOPED_TRACE(materialLetter(m));
    long double largest = 0;
    for (int l = 1; l <= kLabs; ++l)
      for (int b = 1; b <= kBatches; ++b) largest = std::fmax(largest, typed(l, m, b, 1));
    const int e = exponentFor(largest);
    ASSERT_EQ(s.scalePower(m), e);
    EXPECT_FALSE(computeMaterialStats(s, m));

    std::vector<std::vector<long double>> y(kLabs);
    for (int l = 1; l <= kLabs; ++l)
      for (int b = 1; b <= kBatches; ++b) y[l - 1].push_back(typed(l, m, b, 1) * std::pow(10.0L, -e));
    const OneWay a = oneWay(y);
    const long double sx = std::sqrt(a.msBetween / n), sr = std::sqrt(a.msWithin);
    const long double sL2 = std::fmax((a.msBetween - a.msWithin) / n, 0.0L);
    const long double sR = std::sqrt(sL2 + a.msWithin);

    // Scaled values lie between 1 and 100; 32-bit inputs carry errors of some 1e-6 there.
    const double tol = 2e-5;
    ASSERT_EQ(s.labsUsed(m), p);
    EXPECT_NEAR(s.matMean(m), a.grand, tol);
    EXPECT_NEAR(s.sCellMeans(m), sx, tol);
    EXPECT_NEAR(s.sMin(m), sr, tol);
    EXPECT_NEAR(s.sR(m), sR, tol);
    for (int l = 1; l <= kLabs; ++l) {
      SCOPED_TRACE(l);
      const long double h = 100 * (a.mean[l - 1] - a.grand) / sx, k = 100 * a.sd[l - 1] / sr;
      EXPECT_NEAR(s.cellMean(m, l), a.mean[l - 1], tol);
      EXPECT_NEAR(s.cellSD(m, l), a.sd[l - 1], tol);
      EXPECT_NEAR(s.cellDev(m, l), a.mean[l - 1] - a.grand, tol);
      EXPECT_EQ(s.hPct(m, l), rounded(h));
      EXPECT_EQ(s.kPct(m, l), rounded(k));
      EXPECT_EQ(s.hFlag(m, l), flagOf(h, kHCrit6));
      EXPECT_EQ(s.kFlag(m, l), flagOf(k, kKCrit6x3));
    }
  }
  // The trial's outlying laboratory 4 (specimen B, about seven times the others) is flagged
  // at the critical value of h, and its own spread there at that of k.
  EXPECT_EQ(s.hFlag(2, 4), 2);
  EXPECT_EQ(s.kFlag(2, 4), 2);
}

TEST(MaterialStatsCoop, BothAnalysesAsDayToDayDuplicatesAgreeWithANestedAnalysis) {
  Study s;
  s.matCount = kSpecimens;
  s.labCount = kLabs;
  s.repCount = kBatches;
  s.dupMode = DupMode::DayToDay;
  s.setUp();
  for (int m = 1; m <= kSpecimens; ++m) {
    s.matDups(m) = 1;
    for (int l = 1; l <= kLabs; ++l)
      for (int b = 1; b <= kBatches; ++b)
        for (int d = 1; d <= 2; ++d) s.dupResult(m, l, b, d) = static_cast<float>(typed(l, m, b, d));
  }
  prepareScaledResults(s);

  const int n = kBatches, p = kLabs;
  for (int m = 1; m <= kSpecimens; ++m) {
    SCOPED_TRACE(materialLetter(m));
    // Every specimen's duplicates and their averages lie between 1 and 10 at most.
    long double largest = 0;
    for (int l = 1; l <= kLabs; ++l)
      for (int b = 1; b <= kBatches; ++b)
        largest = std::fmax(largest, (typed(l, m, b, 1) + typed(l, m, b, 2)) / 2);
    const int e = exponentFor(largest);
    ASSERT_EQ(s.scalePower(m), e);
    EXPECT_FALSE(computeMaterialStats(s, m));

    // Nested analysis: mean squares of analyses within batches, batches within laboratories
    // and laboratories, each with its own divisor, from the sums of squares about the means.
    const long double f = std::pow(10.0L, -e);
    long double grand = 0, ssW = 0, ssB = 0, ssL = 0;
    std::vector<long double> labMean(kLabs, 0);
    for (int l = 1; l <= kLabs; ++l) {
      for (int b = 1; b <= kBatches; ++b) labMean[l - 1] += (typed(l, m, b, 1) + typed(l, m, b, 2)) * f / 2;
      labMean[l - 1] /= n;
      grand += labMean[l - 1] / p;
    }
    for (int l = 1; l <= kLabs; ++l) {
      for (int b = 1; b <= kBatches; ++b) {
        const long double x1 = typed(l, m, b, 1) * f, x2 = typed(l, m, b, 2) * f;
        const long double bm = (x1 + x2) / 2;
        ssW += (x1 - bm) * (x1 - bm) + (x2 - bm) * (x2 - bm);
        ssB += 2 * (bm - labMean[l - 1]) * (bm - labMean[l - 1]);
      }
      ssL += 2 * n * (labMean[l - 1] - grand) * (labMean[l - 1] - grand);
    }
    const long double msW = ssW / (p * n), msB = ssB / (p * (n - 1)), msL = ssL / (p - 1);
    // Variance components: within batch, between days (batches) and between laboratories.
    const long double vW = msW, vDay = (msB - msW) / 2, vLab = (msL - msB) / (2 * n);
    // s(min) from the duplicates alone; the day-to-day s(r), a single result's spread within
    // a laboratory over days, never below s(min); s(R) never below s(r).
    const long double sMin = std::sqrt(vW);
    const long double sDay = std::sqrt(std::fmax(vW + vDay, vW));
    const long double sR = std::sqrt(std::fmax(vLab + vDay + vW, sDay * sDay));

    const double tol = 2e-5;
    ASSERT_EQ(s.labsUsed(m), p);
    EXPECT_NEAR(s.matMean(m), grand, tol);
    EXPECT_NEAR(s.sCellMeans(m), std::sqrt(msL / (2 * n)), tol);
    EXPECT_NEAR(s.sMin(m), sMin, tol);
    EXPECT_NEAR(s.sMatDay(m), sDay, tol);
    EXPECT_NEAR(s.sR(m), sR, tol);
    for (int l = 1; l <= kLabs; ++l) EXPECT_NEAR(s.cellMean(m, l), labMean[l - 1], tol) << l;
  }
}

}  // namespace
}  // namespace ils
