// The published co-operative trial (tests/data/coop.h) through the real ilscalc on an 80 x 25
// pseudo-terminal: seven materials (the specimens) x six laboratories x three replicates (the
// batches, the first analysis of each), created without names and typed in sequential entry
// without verification, calculated, two statistics screens read by row and column, and the
// stored .STA file read record by record; then the stored study taken over by the real ilseval,
// its constant and general models checked. The expected figures come from a one-way analysis
// of variance and weighted least-squares fits written here, in long double, from the typed
// numbers. The programs work from 32-bit results and a single-precision 10^E, so a printed
// number may differ from the expected one in its last decimal (closeLine allows one unit there,
// or a millionth of the value), and nowhere else.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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
constexpr const char* kTitle = "AMC co-operative trial";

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

// Starts on data/, creates COOP without names and types every first analysis ahead (laboratory
// by laboratory, material by material, replicate by replicate) with verification off; each key
// cuts short the 2-second pause it meets (42 of them would take 84 seconds). Ends at the Main
// Menu with the results stored.
void typeCoopStudy(PtySession& pty, IlscalcDriver& drv) {
  std::filesystem::create_directory(pty.path("data"));
  ASSERT_NO_FATAL_FAILURE(drv.startUp("data/", "COOP"));
  ASSERT_NO_FATAL_FAILURE(drv.createPlain(kTitle, kMats, kLabs, kReps));
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(false));
  std::vector<const char*> results;
  for (int l = 1; l <= kLabs; ++l)
    for (int m = 1; m <= kMats; ++m)
      for (int k = 1; k <= kReps; ++k) results.push_back(coop::concText(l, m, k, 1));
  const auto start = std::chrono::steady_clock::now();
  drv.typeAhead(results.data(), static_cast<int>(results.size()));
  ASSERT_TRUE(pty.readUntil([&] { return std::filesystem::exists(pty.path("data/COOP.DTA")); },
                            std::chrono::seconds(20)))
      << pty.dump();
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Main Menu "calculate statistics": the list of the seven materials, the Calculate Menu, all
// materials calculated.
void calculateAll(PtySession& pty, IlscalcDriver& drv) {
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
}

// Calculate Menu "x exit" with the statistics stored; ends at the Main Menu.
void leaveCalculateMenu(PtySession& pty, IlscalcDriver& drv) {
  ASSERT_TRUE(pty.waitAt(5, 33, "Calculate Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  ASSERT_TRUE(pty.waitAt(4, 1, "Exiting the statistics calculate routine."));
  ASSERT_NO_FATAL_FAILURE(drv.answer("Do you wish to store the statistics on disc?", true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
}

TEST(CoopScenario, PublishedTrialTypedCalculatedAndStored) {
  PtySession pty(ILSCALC_BINARY);
  IlscalcDriver drv(pty);
  const std::string base = pty.path("data") + "/COOP";
  ASSERT_NO_FATAL_FAILURE(typeCoopStudy(pty, drv));

  // Every material calculated; A (scaled by 10^-2) and B (laboratory 4 far off) on screen.
  ASSERT_NO_FATAL_FAILURE(calculateAll(pty, drv));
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
  ASSERT_NO_FATAL_FAILURE(leaveCalculateMenu(pty, drv));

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


// ---- The same study taken over by ilseval ----

// Weighted least squares of y = A + B x, every squared residual times w: the 2 x 2 normal
// equations solved by Cramer's rule. The constants a, b of s = sqrt(a^2 + (C b)^2) are the
// signed roots of A and B.
struct Fit {
  long double a, b;
};
long double signedRoot(long double v) { return v < 0 ? -std::sqrt(-v) : std::sqrt(v); }
Fit weightedFit(const std::vector<long double>& x, const std::vector<long double>& y,
                const std::vector<long double>& w) {
  long double s0 = 0, s1 = 0, s2 = 0, t0 = 0, t1 = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    s0 += w[i];
    s1 += w[i] * x[i];
    s2 += w[i] * x[i] * x[i];
    t0 += w[i] * y[i];
    t1 += w[i] * x[i] * y[i];
  }
  const long double det = s0 * s2 - s1 * s1;
  return {signedRoot((t0 * s2 - s1 * t1) / det), signedRoot((s0 * t1 - s1 * t0) / det)};
}

long double modelAt(long double c, const Fit& f) { return std::sqrt(f.a * f.a + c * f.b * c * f.b); }

// Ordinary regression of y on x: r-square, and whether the slope is positive beyond the
// one-sided 95 % critical value of t with n - 2 = 5 degrees of freedom (2.015).
struct Slope {
  long double rsq;
  bool caution;
};
Slope slopeOf(const std::vector<long double>& x, const std::vector<long double>& y) {
  const size_t n = x.size();
  long double xm = 0, ym = 0;
  for (size_t i = 0; i < n; ++i) {
    xm += x[i] / n;
    ym += y[i] / n;
  }
  long double qx = 0, qy = 0, qxy = 0;
  for (size_t i = 0; i < n; ++i) {
    qx += (x[i] - xm) * (x[i] - xm);
    qy += (y[i] - ym) * (y[i] - ym);
    qxy += (x[i] - xm) * (y[i] - ym);
  }
  const long double b = qxy / qx, residual = (qy - b * qxy) / (n - 2);
  return {qxy * qxy / (qx * qy), b / std::sqrt(residual / qx) > 2.015L};
}

void chooseEval(PtySession& pty, char key) {
  pty.type(std::string(1, key));
  ASSERT_NE(pty.waitFor("<Enter> to confirm; <Esc> to redo."), 0) << pty.dump();
  pty.type("\r");
}

void evalMainMenu(PtySession& pty) {
  ASSERT_TRUE(pty.waitAt(5, 36, "Main Menu"));
  ASSERT_TRUE(pty.waitAt(17, 26, " D  E  C  M  T  P  S  X  -> "));
}

// Waits a little for the row (a screen is drawn row by row), then compares it as closeLine does.
void expectRow(PtySession& pty, int row, const std::string& expected, double relative = 1e-6) {
  const std::string want = rtrim(expected);
  pty.readUntil([&] { return bool(closeLine(pty.screen().rowTrimmed(row), want, relative)); },
                std::chrono::milliseconds(3000));
  EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(row), want, relative))
      << "row " << row << "\n" << pty.dump();
}

std::string num(long double v) { return fmt("%13.8Lf", v); }  // "####.########"

TEST(CoopScenario, TakenOverByIlsevalConstantAndGeneralModels) {
  PtySession calc(ILSCALC_BINARY);
  {
    IlscalcDriver drv(calc);
    ASSERT_NO_FATAL_FAILURE(typeCoopStudy(calc, drv));
    ASSERT_NO_FATAL_FAILURE(calculateAll(calc, drv));
    ASSERT_NO_FATAL_FAILURE(
        drv.answer("Do you wish to view the results for a material on the screen?", false));
    ASSERT_NO_FATAL_FAILURE(leaveCalculateMenu(calc, drv));
    ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
    ASSERT_TRUE(WIFEXITED(calc.waitExit()));
  }

  // The materials in ascending order of their means, in typed units.
  std::vector<int> order;
  std::vector<long double> mean, sR, sMin;
  for (int m = 1; m <= kMats; ++m) order.push_back(m);
  std::vector<Figures> f;
  for (int m = 1; m <= kMats; ++m) f.push_back(figures(m));
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return f[a - 1].mean * std::pow(10.0L, f[a - 1].e) < f[b - 1].mean * std::pow(10.0L, f[b - 1].e);
  });
  for (int m : order) {
    const long double up = std::pow(10.0L, f[m - 1].e);
    mean.push_back(f[m - 1].mean * up);
    sR.push_back(f[m - 1].sR * up);
    sMin.push_back(f[m - 1].sMin * up);
  }

  PtyOptions here;
  here.workDir = calc.dir();
  PtySession pty(ILSEVAL_BINARY, here);
  ASSERT_TRUE(pty.waitAt(7, 1, "retains the current directory for data storage: "));
  pty.type("data\r");
  ASSERT_TRUE(pty.waitAt(13, 1, "Touch any key to continue.  "));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 34, "Initial Menu"));
  ASSERT_NO_FATAL_FAILURE(chooseEval(pty, 't'));
  ASSERT_TRUE(pty.waitAt(4, 4, "Enter diskfile name (less than 9 characters): "));
  pty.type("COOP\r");
  ASSERT_TRUE(pty.waitAt(4, 1, std::string("You have recalled the ILS statistics for ") + kTitle));
  ASSERT_TRUE(pty.waitAt(6, 1, "Is this the correct ILS file? (Y or N) -> "));
  pty.type("y");
  ASSERT_NO_FATAL_FAILURE(evalMainMenu(pty));

  // Display, which sorts the data by their means: the means and s(R) as taken over.
  ASSERT_NO_FATAL_FAILURE(chooseEval(pty, 'd'));
  ASSERT_TRUE(pty.waitAt(
      25, 1, "Touch any key to continue -           EN. = Entry No., IN. = Index No."));
  for (int i = 0; i < kMats; ++i) {
    expectRow(pty, 6 + i,
              Line().at(1, fmt("%2d", i + 1))
                  .at(6, std::string("  ") + static_cast<char>('A' + order[i] - 1) + "  ")
                  .then(num(mean[i])).at(28, num(sR[i]))
                  .at(44, fmt("%6.2Lf", sR[i] / mean[i] * 100)));
  }
  pty.type(" ");
  ASSERT_NE(pty.waitFor("Do you want to display Minimum SD data now?"), 0);
  pty.type("n");  // the printing question follows on the next line
  ASSERT_TRUE(pty.waitAt(6, 1, "Want to print input data on printer? (Y or N) -> "));
  pty.type("n");
  ASSERT_NO_FATAL_FAILURE(evalMainMenu(pty));

  // Constant model: root mean squares and the regressions' r-square; the caution blocks
  // (five rows for the first, four for a second) push the table down.
  ASSERT_NO_FATAL_FAILURE(chooseEval(pty, 'c'));
  ASSERT_TRUE(pty.waitAt(5, 32, "Calculation Menu"));
  ASSERT_NO_FATAL_FAILURE(chooseEval(pty, 'c'));
  ASSERT_TRUE(pty.waitAt(25, 20, "Touch any key to continue"));
  long double rmsR = 0, rmsMin = 0;
  for (int i = 0; i < kMats; ++i) {
    rmsR += sR[i] * sR[i] / kMats;
    rmsMin += sMin[i] * sMin[i] / kMats;
  }
  rmsR = std::sqrt(rmsR);
  rmsMin = std::sqrt(rmsMin);
  const Slope slopeR = slopeOf(mean, sR), slopeMin = slopeOf(mean, sMin);
  const int cautions = slopeR.caution + slopeMin.caution;
  const int heading = 9 + (cautions > 0 ? 5 : 0) + (cautions > 1 ? 4 : 0);
  EXPECT_EQ(pty.waitFor("by a single value for the REPRODUCIBILITY standard deviation.",
                        std::chrono::milliseconds(300)) != 0,
            slopeR.caution);
  EXPECT_EQ(pty.waitFor("by a single value for the MINIMUM standard deviation.",
                        std::chrono::milliseconds(300)) != 0,
            slopeMin.caution);
  ASSERT_TRUE(pty.waitAt(heading, 1,
                         "Type        Standard Deviation  Predictive Index    Stat,'r-square'"))
      << pty.dump();
  expectRow(pty, heading + 1, Line().at(1, "Between-lab").at(15, num(rmsR))
                                  .at(35, num(rmsR * 2.8L)).at(55, fmt("%10.8Lf", slopeR.rsq)));
  expectRow(pty, heading + 2,
            Line().at(1, "Minimum").at(15, num(rmsMin)).at(55, fmt("%10.8Lf", slopeMin.rsq)));
  pty.type(" ");

  // General model, fitted by weights 1 / C^2 and 1 / s^2 in x = C^2, y = s^2: the fitted values
  // of every material and the constants, for s(R), the index 2.8 s(R) and s(min).
  ASSERT_TRUE(pty.waitAt(5, 32, "Calculation Menu"));
  ASSERT_NO_FATAL_FAILURE(chooseEval(pty, 'g'));
  struct Shown {
    const char* heading;
    const char* name;
    std::vector<long double> s;
  };
  std::vector<long double> index;
  for (long double v : sR) index.push_back(v * 2.8L);
  for (const Shown& shown : {Shown{"REPRODUCIBILITY SD for ", "reproducibility SD", sR},
                             Shown{"REPRODUCIBILITY INDEX for ", "reproducibility index", index},
                             Shown{"MINIMUM SD for ", "minimum SD", sMin}}) {
    SCOPED_TRACE(shown.name);
    std::vector<long double> x, y, byC, byS;
    for (int i = 0; i < kMats; ++i) {
      x.push_back(mean[i] * mean[i]);
      y.push_back(shown.s[i] * shown.s[i]);
      byC.push_back(1 / x.back());
      byS.push_back(1 / y.back());
    }
    const Fit fC = weightedFit(x, y, byC), fR = weightedFit(x, y, byS);
    ASSERT_TRUE(pty.waitAt(7, 1, std::string(shown.heading) + kTitle)) << pty.dump();
    for (int i = 0; i < kMats; ++i) {
      expectRow(pty, 9 + i,
                Line().at(1, fmt("%2d", i + 1)).at(5, fmt(" %2d", order[i]))
                    .at(10, num(mean[i])).at(26, num(shown.s[i]))
                    .at(42, num(modelAt(mean[i], fC))).at(58, num(modelAt(mean[i], fR))));
    }
    pty.type(" ");
    ASSERT_TRUE(pty.waitAt(9, 1, std::string("The equations of the model for estimates of the ") +
                                     shown.name + " are:"));
    ASSERT_NE(pty.waitFor("Estimates of the relative value (in percent):"), 0);
    expectRow(pty, 10, "     sC = SQRT ( " + num(fC.a) + "^2 + ( C X " + num(fC.b) + " )^2 ), and");
    expectRow(pty, 11, "     sR = SQRT ( " + num(fR.a) + "^2 + ( C X " + num(fR.b) + " )^2 ).");
    // a / b magnifies the single precision of the results.
    expectRow(pty, 17, "C(tr), (the transition concentration) is:" + num(fC.a / fC.b) +
                           num(fR.a / fR.b), 1e-5);
    expectRow(pty, 23, "Estimates of the relative value (in percent):" +
                           fmt("  %5.2Lf %%", fC.b * 100) + fmt("  %5.2Lf %%", fR.b * 100));
    pty.type(" ");
  }
  ASSERT_TRUE(pty.waitAt(5, 32, "Calculation Menu"));
}

}  // namespace
}  // namespace ils
