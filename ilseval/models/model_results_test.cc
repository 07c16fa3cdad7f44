// A five-material data set as a transfer from a study leaves it, taken through the Calculation
// Menu and the printed results; every value is checked against a computation written here
// independently of the models' code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "common/console/scripted_console.h"
#include "eval/model_test_data.h"
#include "ilseval/models/calculation_menu.h"
#include "ilseval/models/print_results.h"

namespace ils {
namespace {

using testing::f13;
using testing::Line;
using testing::makeEvalData;
using testing::weightedLine;

// Means, s(R) and s(min) of five materials, each multiplied back from its scaled units.
EvalData transferred() {
  EvalData d = makeEvalData({5.2 * 0.1, 2.31, 7.95, 24.6, 8.13 * 10},
                            {4.8 * 0.01, 0.091, 0.23, 0.61, 1.95},
                            {2.1 * 0.01, 0.04, 0.095, 0.27, 0.83}, "COPPER IN BRASS 1987");
  d.dataEntered = false;
  d.dataTransferred = true;
  d.dataSaved = false;
  return d;
}

std::vector<std::string> lines(const std::string& bytes) {
  std::vector<std::string> out;
  size_t at = 0, end;
  while ((end = bytes.find("\r\n", at)) != std::string::npos) {
    out.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

size_t find(const std::vector<std::string>& v, const std::string& line) {
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == line) return i;
  }
  ADD_FAILURE() << "no line " << line;
  return 0;
}

double root(double v) { return v < 0 ? -std::sqrt(-v) : std::sqrt(v); }

TEST(ModelResults, FiveMaterialsThroughMenuAndPrintout) {
  EvalData d = transferred();
  const int n = 5;
  const double k = 2.799999952316284;
  std::vector<double> m(d.evalMean.begin() + 1, d.evalMean.end());
  std::vector<double> s(d.evalReproSD.begin() + 1, d.evalReproSD.end());

  // The Calculation Menu: constant (one key), relative (two lists, two keys), general (three
  // statistics, two screens each), then exit; then the printout (one key to start).
  ScriptedConsole con({"c", Key::Enter, " ", "r", Key::Enter, " ", " ", "g", Key::Enter, " ", " ",
                       " ", " ", " ", " ", "x", Key::Enter, " "});
  calculationMenu(con, d);
  EXPECT_TRUE(d.calcMenuUsed);
  EXPECT_TRUE(printResults(con, d));
  const std::vector<std::string> p = lines(con.printed().bytes);

  // Constant model: root mean square, and the straight line of s(R) on the mean.
  double sum2 = 0, mx = 0, my = 0;
  for (int i = 0; i < n; ++i) {
    sum2 += s[i] * s[i];
    mx += m[i] / n;
    my += s[i] / n;
  }
  double sxx = 0, sxy = 0, syy = 0;
  for (int i = 0; i < n; ++i) {
    sxx += (m[i] - mx) * (m[i] - mx);
    sxy += (m[i] - mx) * (s[i] - my);
    syy += (s[i] - my) * (s[i] - my);
  }
  const double rms = std::sqrt(sum2 / n), slope = sxy / sxx;
  const double rsq = sxy * sxy / (sxx * syy), sse = syy - slope * sxy;
  const double t = slope / std::sqrt(sse / (n - 2) / sxx);
  ASSERT_GT(t, 2.353);  // s(R) rises with the mean: the caution is due
  const size_t c = find(p, "Constant Precision Model for method precision.");
  EXPECT_EQ(p[c + 2], "CAUTION!");
  EXPECT_EQ(p[c + 5], "by a single value for the REPRODUCIBILITY standard deviation.");
  EXPECT_EQ(p[c + 9], "by a single value for the MINIMUM standard deviation.");
  char rsqText[400];
  std::snprintf(rsqText, sizeof rsqText, "%10.8f", rsq);
  const size_t row = find(p, "Between-lab   " + f13(rms) + "       " + f13(rms * k) + "       " +
                                 rsqText);
  EXPECT_EQ(row, c + 19);
  char seText[400];
  std::snprintf(seText, sizeof seText, "%9.2E", static_cast<double>(static_cast<float>(
                                                    std::sqrt(sse / (n - 2)))));
  EXPECT_EQ(p[row + 4], "Reproducibility Standard Deviation: " + std::string(seText));

  // Relative model: root mean square of s / mean.
  double q = 0;
  for (int i = 0; i < n; ++i) q += (s[i] / m[i]) * (s[i] / m[i]);
  const double frac = std::sqrt(q / n);
  char pct[1024];
  std::snprintf(pct, sizeof pct, "Between-lab Relative SD, %%:%7.2f %%;      Relative R, %%:%7.2f %%",
                frac * 100, frac * 100 * k);
  const size_t r = find(p, pct);
  for (int i = 0; i < n; ++i) {
    char rowText[1024];
    std::snprintf(rowText, sizeof rowText, " %3d  %s  %s  %s", i + 1, f13(m[i]).c_str(),
                  f13(s[i]).c_str(), f13(m[i] * frac).c_str());
    EXPECT_EQ(p[r + 6 + static_cast<size_t>(i)], rowText) << i;
  }

  // General model, "reproSD": the two weighted lines of s^2 on mean^2.
  std::vector<double> x, y, wx, wy;
  for (int i = 0; i < n; ++i) {
    x.push_back(m[i] * m[i]);
    y.push_back(s[i] * s[i]);
    wx.push_back(1 / x.back());
    wy.push_back(1 / y.back());
  }
  const Line lc = weightedLine(x, y, wx), lr = weightedLine(x, y, wy);
  const double aC = root(lc.a), bC = root(lc.b), aR = root(lr.a), bR = root(lr.b);
  const size_t g = find(p, "REPRODUCIBILITY SD for COPPER IN BRASS 1987");
  for (int i = 0; i < n; ++i) {
    char rowText[1024];
    std::snprintf(rowText, sizeof rowText, "%2d    %d  %s   %s   %s   %s", i + 1, i + 1,
                  f13(m[i]).c_str(), f13(s[i]).c_str(),
                  f13(std::sqrt(aC * aC + m[i] * m[i] * bC * bC)).c_str(),
                  f13(std::sqrt(aR * aR + m[i] * m[i] * bR * bR)).c_str());
    EXPECT_EQ(p[g + 2 + static_cast<size_t>(i)], rowText) << i;
  }
  EXPECT_EQ(p[g + 9], "     sC = SQRT ( " + f13(aC) + "^2 + ( C X " + f13(bC) + " )^2 ), and");
  EXPECT_EQ(p[g + 10], "     sR = SQRT ( " + f13(aR) + "^2 + ( C X " + f13(bR) + " )^2 ).");
  EXPECT_EQ(p[g + 16], "C(tr), (the transition concentration) is:" + f13(aC / bC) + f13(aR / bR));
  char rel[1024];
  std::snprintf(rel, sizeof rel, "Estimates of the relative value (in percent):  %5.2f %%  %5.2f %%",
                bC * 100, bR * 100);
  EXPECT_EQ(p[g + 22], rel);
  find(p, "REPRODUCIBILITY INDEX for COPPER IN BRASS 1987");
  find(p, "MINIMUM SD for COPPER IN BRASS 1987");
  EXPECT_EQ(p.back(), "\f");
}

}  // namespace
}  // namespace ils
