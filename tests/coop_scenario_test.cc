// The published co-operative trial (tests/data/coop.h) through the real ilscalc on an 80 x 25
// pseudo-terminal: seven materials (the specimens) x six laboratories x three replicates (the
// batches, the first analysis of each), created without names and typed in sequential entry
// without verification, calculated, two statistics screens read by row and column, and the
// stored .STA file read record by record. The expected figures come from a one-way analysis
// of variance written here, in long double, from the typed numbers.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/data/coop.h"
#include "tests/ilscalc_driver.h"
#include "tests/line_check.h"
#include "tests/pty_session.h"

namespace ils {
namespace {

using coop::kBatches;
using coop::kLabs;
using coop::kSpecimens;

constexpr int kMats = kSpecimens, kReps = kBatches;

// Critical values (x 100) of h and k at the 0.5 % level for six laboratories, three replicates.
constexpr int kHCrit = 192, kKCrit = 198;

long double typed(int l, int m, int k) {
  return static_cast<float>(std::strtod(coop::concText(l, m, k, 1), nullptr));
}

// One material's figures; means and deviations in scaled units (typed x 10^-e).
struct Figures {
  int e = 0;
  long double mean = 0, sMin = 0, sR = 0;
  long double y[kLabs][kReps]{}, cellMean[kLabs]{}, cellSD[kLabs]{}, dev[kLabs]{};
  int h[kLabs]{}, k[kLabs]{}, hFlag[kLabs]{}, kFlag[kLabs]{};
};

int flagOf(int pct, int crit) {
  const int a = std::abs(pct);
  return a >= crit ? 2 : a >= 0.87L * crit ? 1 : 0;
}

// Laboratories as groups, replicates within them: the mean squares between and within give
// s(r) = sqrt(MSw), s(x) = sqrt(MSb / n) and s(R) = sqrt(max(0, (MSb - MSw) / n) + MSw).
Figures figures(int m) {
  Figures f;
  long double largest = 0;
  for (int l = 1; l <= kLabs; ++l)
    for (int k = 1; k <= kReps; ++k) largest = std::fmax(largest, typed(l, m, k));
  f.e = static_cast<int>(std::floor(std::log10(largest))) - 1;
  long double ssW = 0, ssB = 0;
  for (int l = 0; l < kLabs; ++l) {
    for (int k = 0; k < kReps; ++k) {
      f.y[l][k] = typed(l + 1, m, k + 1) * std::pow(10.0L, -f.e);
      f.cellMean[l] += f.y[l][k] / kReps;
    }
    f.mean += f.cellMean[l] / kLabs;
  }
  for (int l = 0; l < kLabs; ++l) {
    long double q = 0;
    for (int k = 0; k < kReps; ++k) q += (f.y[l][k] - f.cellMean[l]) * (f.y[l][k] - f.cellMean[l]);
    f.cellSD[l] = std::sqrt(q / (kReps - 1));
    f.dev[l] = f.cellMean[l] - f.mean;
    ssW += q;
    ssB += kReps * f.dev[l] * f.dev[l];
  }
  const long double msB = ssB / (kLabs - 1), msW = ssW / (kLabs * (kReps - 1));
  const long double sx = std::sqrt(msB / kReps);
  f.sMin = std::sqrt(msW);
  f.sR = std::sqrt(std::fmax(0.0L, (msB - msW) / kReps) + msW);
  for (int l = 0; l < kLabs; ++l) {
    f.h[l] = static_cast<int>(std::nearbyint(100 * f.dev[l] / sx));
    f.k[l] = static_cast<int>(std::nearbyint(100 * f.cellSD[l] / f.sMin));
    f.hFlag[l] = flagOf(f.h[l], kHCrit);
    f.kFlag[l] = flagOf(f.k[l], kKCrit);
  }
  return f;
}

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The statistics screen of material m, checked row by row. The summary lines are in typed
// units, converted with the single-precision 10^e the program uses: they may differ from the
// long double figures in their last printed decimal, which closeLine allows.
void expectStatisticsScreen(PtySession& pty, int m) {
  const Figures f = figures(m);
  const std::string letter(1, static_cast<char>('A' + m - 1));
  ASSERT_TRUE(pty.waitAt(1, 1, "Statistics for Material " + letter));
  ASSERT_TRUE(pty.waitAt(14, 1, "Do you wish to see the comments on this material? (Y or N) -> "))
      << pty.dump();
  EXPECT_EQ(pty.screen().rowTrimmed(2),
            "Lab  Test Results (multiply by 10^" + fmt("%d ", f.e) + " except %h & %k)");
  EXPECT_EQ(pty.screen().rowTrimmed(3),
            Line().at(1, "No.").at(6, " 1 ").at(14, " 2 ").at(22, " 3 ")
                .then("    Lab mean    s        d      %h    %k").str());
  for (int l = 0; l < kLabs; ++l) {
    std::string row = fmt("%2d", l + 1);
    for (int k = 0; k < kReps; ++k) row += fmt("%8.3Lf", f.y[l][k]);
    row += fmt("%9.4Lf%9.4Lf%9.4Lf", f.cellMean[l], f.cellSD[l], f.dev[l]);
    row += fmt(" %4d  %4d ", f.h[l], f.k[l]);
    EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(4 + l), rtrim(row))) << "lab " << l + 1;
  }
  const long double up = std::pow(10.0L, f.e);
  const double mean = static_cast<double>(f.mean * up), sR = static_cast<double>(f.sR * up);
  EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(10), "Material Mean = " + fmt("%13.8f", mean)));
  EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(11),
                        "s(min) = " + fmt("%13.8f", static_cast<double>(f.sMin * up))));
  EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(12), "s(R) = " + fmt("%13.8f", sR)));
  EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(13), "R    = " + fmt("%13.8f", sR * 2.8) +
                                                         "; R (rel) = " +
                                                         fmt("%6.2f %%", sR / mean * 280)));
}

TEST(CoopScenario, PublishedTrialTypedCalculatedAndStored) {
  PtySession pty(ILSCALC_BINARY);
  IlscalcDriver drv(pty);
  std::filesystem::create_directory(pty.path("data"));
  const std::string base = pty.path("data") + "/COOP";

  ASSERT_NO_FATAL_FAILURE(drv.startUp("data/", "COOP"));
  ASSERT_NO_FATAL_FAILURE(drv.createPlain("AMC co-operative trial", kMats, kLabs, kReps));
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(false));

  // Laboratory by laboratory, material by material, replicate by replicate, typed ahead: each
  // key cuts short the 2-second pause it meets (42 of them would take 84 seconds).
  std::vector<const char*> results;
  for (int l = 1; l <= kLabs; ++l)
    for (int m = 1; m <= kMats; ++m)
      for (int k = 1; k <= kReps; ++k) results.push_back(coop::concText(l, m, k, 1));
  const auto start = std::chrono::steady_clock::now();
  drv.typeAhead(results.data(), static_cast<int>(results.size()));
  ASSERT_TRUE(pty.readUntil([&] { return std::filesystem::exists(base + ".DTA"); },
                            std::chrono::seconds(20)))
      << pty.dump();
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

  // Every material calculated; A (scaled by 10^-2) and B (laboratory 4 far off) on screen.
  ASSERT_NO_FATAL_FAILURE(drv.choose('c'));
  // Seven materials on rows 3 to 9, the rule below them, then the materials with data.
  ASSERT_TRUE(pty.waitAt(9, 4, "G"));
  ASSERT_TRUE(pty.waitAt(10, 1, std::string(79, '-')));
  ASSERT_TRUE(pty.waitAt(12, 1, "Materials for which complete data is available: "));
  ASSERT_TRUE(pty.waitAt(14, 1, "   A   B   C   D   E   F   G")) << pty.dump();
  ASSERT_TRUE(pty.waitAt(15, 1, "Touch any key for the statistics menu."));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 33, "Calculate Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('a'));
  ASSERT_TRUE(pty.waitAt(2, 1, "Statistical calculations done for materials  A B C D E F G"));
  ASSERT_NO_FATAL_FAILURE(
      drv.answer("Do you wish to view the results for a material on the screen?", true));
  for (int m : {1, 2}) {
    ASSERT_NE(pty.waitFor("Material: "), 0);
    pty.type(std::string(1, static_cast<char>('a' + m - 1)));
    ASSERT_NO_FATAL_FAILURE(expectStatisticsScreen(pty, m));
    pty.type("n");
    ASSERT_NO_FATAL_FAILURE(
        drv.answer("Do you wish to see results for another material?", m == 1));
  }
  ASSERT_TRUE(pty.waitAt(5, 33, "Calculate Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  ASSERT_TRUE(pty.waitAt(4, 1, "Exiting the statistics calculate routine."));
  ASSERT_NO_FATAL_FAILURE(drv.answer("Do you wish to store the statistics on disc?", true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());

  // The .STA file in scaled units: per material A, C, then per laboratory D, E and one F
  // record per replicate: 2 + 6 x (2 + 3) records, and the end-of-file mark.
  const std::vector<std::string> sta = crlfLines(readFile(base + ".STA"));
  ASSERT_EQ(sta.size(), kMats * (2 + kLabs * (2 + kReps)) + 1u);
  EXPECT_EQ(sta.back(), "\x1a");
  // Values near 100 from 32-bit results carry errors of some 1e-5.
  const double tol = 5e-5;
  for (int m = 1; m <= kMats; ++m) {
    SCOPED_TRACE(m);
    const Figures f = figures(m);
    const size_t at = static_cast<size_t>(m - 1) * (2 + kLabs * (2 + kReps));
    EXPECT_EQ(sta[at].substr(0, sta[at].rfind(',') + 1), fmt("%d,%d,", f.e, kLabs));
    EXPECT_TRUE(closeNumber(numbersIn(sta[at]).back(), static_cast<double>(f.mean), tol));
    const std::vector<double> c = numbersIn(sta[at + 1]);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(closeNumber(c[0], static_cast<double>(f.sMin), tol));
    EXPECT_TRUE(closeNumber(c[1], static_cast<double>(f.sR), tol));
    for (int l = 0; l < kLabs; ++l) {
      const size_t r = at + 2 + static_cast<size_t>(l) * (2 + kReps);
      EXPECT_EQ(sta[r], fmt("%d,%d,%d,%d", f.h[l], f.k[l], f.hFlag[l], f.kFlag[l])) << l + 1;
      const std::vector<double> e = numbersIn(sta[r + 1]);
      ASSERT_EQ(e.size(), 3u);
      EXPECT_TRUE(closeNumber(e[0], static_cast<double>(f.cellMean[l]), tol));
      EXPECT_TRUE(closeNumber(e[1], static_cast<double>(f.cellSD[l]), tol));
      EXPECT_TRUE(closeNumber(e[2], static_cast<double>(f.dev[l]), tol));
      for (int k = 0; k < kReps; ++k) {
        EXPECT_TRUE(closeNumber(std::stod(sta[r + 2 + k]), static_cast<double>(f.y[l][k]), tol));
      }
    }
  }
  // The far-off laboratory 4 of material B reaches the critical values of h and k.
  EXPECT_EQ(figures(2).hFlag[3], 2);
  EXPECT_EQ(figures(2).kFlag[3], 2);
}

}  // namespace
}  // namespace ils
