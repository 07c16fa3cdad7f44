#include "ilseval/models/general_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "common/console/scripted_console.h"
#include "eval/model_test_data.h"

namespace ils {
namespace {

using testing::f13;
using testing::makeEvalData;

const std::vector<std::string> kTitle = {
    "      RELATIONSHIP BETWEEN THE ILS STATISTICS AND ANALYTE CONCENTRATION",
    "             Least-squares Curve-fit Using the Analytical Model",
    "",
    "    sC is the estimate, error minimized with respect to CONCENTRATION.",
    "    sR is the estimate, error minimized with respect to REPRODUCIBILITY.",
    "          ----------------------------------------------------------",
};
const char* const kColumns = "     EN       Mean             Obs.          Calc. sC        Calc. sR";
const char* const kPrecision[] = {
    "If these equations fit the ILS data properly, the method has the following",
    "precision characteristics (the first value -- minimum error relative to",
    "CONCENTRATION; second value -- minimum error relative to REPRODUCIBILITY):",
};

// s = sqrt(0.5^2 + (0.02 C)^2) exactly.
EvalData exactModelData(bool withMin = false) {
  const std::vector<double> means = {5, 10, 25, 50, 100};
  std::vector<double> sds, mins;
  for (double m : means) {
    sds.push_back(modelSD(m, 0.5, 0.02));
    mins.push_back(modelSD(m, 0.2, 0.01));
  }
  return makeEvalData(means, sds, withMin ? mins : std::vector<double>{}, "ROUND ROBIN 7");
}

void expectRows(const Screen& s, int first, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(s.rowTrimmed(first + static_cast<int>(i)), lines[i]) << "row " << first + i;
  }
}

TEST(GeneralModelScreen, ListOfObservedAndFittedValues) {
  EvalData d = exactModelData();
  d.entryNo[1] = 4;
  ScriptedConsole con;
  EXPECT_THROW(generalModel(con, d), ScriptEnded);
  const Screen& s = con.screen();
  expectRows(s, 1, kTitle);
  EXPECT_EQ(s.rowTrimmed(7), "REPRODUCIBILITY SD for ROUND ROBIN 7");
  EXPECT_EQ(s.rowTrimmed(8), kColumns);
  // sqrt(0.26) = 0.50990195 at C = 5, ..., sqrt(4.25) = 2.06155281 at C = 100.
  expectRows(s, 9,
             {" 1    4     5.00000000      0.50990195      0.50990195      0.50990195",
              " 2    2    10.00000000      0.53851648      0.53851648      0.53851648",
              " 3    3    25.00000000      0.70710678      0.70710678      0.70710678",
              " 4    4    50.00000000      1.11803399      1.11803399      1.11803399",
              " 5    5   100.00000000      2.06155281      2.06155281      2.06155281", ""});
  EXPECT_EQ(s.rowTrimmed(25), "    Touch any key to continue ...         EN = entry number");
  EXPECT_EQ(s.regionTop(), 9);
}

TEST(GeneralModelScreen, EquationsAndPrecisionCharacteristics) {
  EvalData d = exactModelData();
  ScriptedConsole con({"x"});
  EXPECT_THROW(generalModel(con, d), ScriptEnded);
  const Screen& s = con.screen();
  expectRows(s, 1, kTitle);
  EXPECT_EQ(s.rowTrimmed(7), "REPRODUCIBILITY SD for ROUND ROBIN 7");
  expectRows(s, 8,
             {"", "The equations of the model for estimates of the reproducibility SD are:",
              "     sC = SQRT (    0.50000000^2 + ( C X    0.02000000 )^2 ), and",
              "     sR = SQRT (    0.50000000^2 + ( C X    0.02000000 )^2 ).", "", kPrecision[0],
              kPrecision[1], kPrecision[2], "",
              "C(tr), (the transition concentration) is:  25.00000000  25.00000000", "",
              "Below C(tr), the reproducibility SD approaches a constant value:",
              std::string(44, ' ') + "   0.50000000   0.50000000", "",
              "Above C(tr), the reproducibility SD approaches C times its relative value.",
              "Estimates of the relative value (in percent):   2.00 %   2.00 %", ""});
  EXPECT_EQ(s.row(25), "    Touch any key to continue ..." + std::string(80 - 33, ' '));
  EXPECT_EQ(s.regionTop(), 8);
  EXPECT_EQ(s.regionBottom(), 24);
}

TEST(GeneralModelScreen, IndexScreenScalesByTheFactor) {
  EvalData d = exactModelData();
  ScriptedConsole con({"x", "x"});
  EXPECT_THROW(generalModel(con, d), ScriptEnded);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(7), "REPRODUCIBILITY INDEX for ROUND ROBIN 7");
  // 2.79999995 x 0.50990195 = 1.42772544.
  EXPECT_EQ(s.rowTrimmed(9), " 1    1     5.00000000      1.42772544      1.42772544      1.42772544");
  ScriptedConsole eq({"x", "x", "x"});
  EXPECT_THROW(generalModel(eq, d), ScriptEnded);
  expectRows(eq.screen(), 9,
             {"The equations of the model for estimates of the reproducibility index are:",
              "     sC = SQRT (    1.39999998^2 + ( C X    0.05600000 )^2 ), and",
              "     sR = SQRT (    1.39999998^2 + ( C X    0.05600000 )^2 )."});
  EXPECT_EQ(eq.screen().rowTrimmed(17),
            "C(tr), (the transition concentration) is:  25.00000000  25.00000000");
  EXPECT_EQ(eq.screen().rowTrimmed(19),
            "Below C(tr), the reproducibility index approaches a constant value:");
  EXPECT_EQ(eq.screen().rowTrimmed(23),
            "Estimates of the relative value (in percent):   5.60 %   5.60 %");
}

TEST(GeneralModelScreen, FitsStoredAndMinimumScreensOnlyWithMinimumSDs) {
  EvalData d = exactModelData();
  ScriptedConsole con({"x", "x", "x", "x"});
  generalModel(con, d);
  EXPECT_TRUE(d.genDone);
  EXPECT_NEAR(d.genReproSD.aC, 0.5, 1e-12);
  EXPECT_NEAR(d.genReproR.bR, 0.02 * 2.799999952316284, 1e-14);
  EXPECT_EQ(d.genMinSD.aC, 0);  // untouched without minimum SDs
  EXPECT_EQ(con.screen().regionTop(), 1);
  EXPECT_EQ(con.screen().rowTrimmed(25), "");

  EvalData m = exactModelData(true);
  ScriptedConsole withMin({"x", "x", "x", "x"});
  EXPECT_THROW(generalModel(withMin, m), ScriptEnded);
  EXPECT_EQ(withMin.screen().rowTrimmed(7), "MINIMUM SD for ROUND ROBIN 7");
  ScriptedConsole minEq({"x", "x", "x", "x", "x"});
  EXPECT_THROW(generalModel(minEq, m), ScriptEnded);
  EXPECT_EQ(minEq.screen().rowTrimmed(9),
            "The equations of the model for estimates of the minimum SD are:");
  EXPECT_EQ(minEq.screen().rowTrimmed(10),
            "     sC = SQRT (    0.20000000^2 + ( C X    0.01000000 )^2 ), and");
  ScriptedConsole all({"x", "x", "x", "x", "x", "x"});
  generalModel(all, m);
  EXPECT_NEAR(m.genMinSD.bC, 0.01, 1e-14);
}

TEST(GeneralModelScreen, SeventeenMaterialsNeedTwoPages) {
  std::vector<double> means, sds;
  for (int i = 1; i <= 17; ++i) {
    means.push_back(i);
    sds.push_back(modelSD(i, 0.5, 0.02));
  }
  EvalData d = makeEvalData(means, sds);
  ScriptedConsole first;
  EXPECT_THROW(generalModel(first, d), ScriptEnded);
  EXPECT_EQ(first.screen().rowTrimmed(24).substr(0, 7), "16   16");
  ScriptedConsole second({"x"});
  EXPECT_THROW(generalModel(second, d), ScriptEnded);
  // sqrt(0.25 + 0.34^2) = 0.60464866.
  EXPECT_EQ(second.screen().rowTrimmed(9),
            "17   17    17.00000000      0.60464866      0.60464866      0.60464866");
  for (int r = 10; r <= 24; ++r) EXPECT_EQ(second.screen().rowTrimmed(r), "") << r;
  EXPECT_EQ(second.screen().rowTrimmed(8), kColumns);
}

TEST(GeneralModelScreen, NegativeConstantPrintsNegative) {
  // s^2 = -0.5 + 0.01 C^2: A = -0.5, so a = -0.70710678; sC squares it.
  std::vector<double> means = {10, 20, 30, 40}, sds;
  for (double m : means) sds.push_back(std::sqrt(-0.5 + 0.01 * m * m));
  EvalData d = makeEvalData(means, sds);
  ScriptedConsole con;
  EXPECT_THROW(generalModel(con, d), ScriptEnded);
  // sqrt(0.5 + 1) = 1.22474487 at C = 10.
  EXPECT_EQ(con.screen().rowTrimmed(9),
            " 1    1    10.00000000      0.70710678      1.22474487      1.22474487");
  ScriptedConsole eq({"x"});
  EXPECT_THROW(generalModel(eq, d), ScriptEnded);
  EXPECT_EQ(eq.screen().rowTrimmed(10),
            "     sC = SQRT (   -0.70710678^2 + ( C X    0.10000000 )^2 ), and");
  EXPECT_EQ(eq.screen().rowTrimmed(17),
            "C(tr), (the transition concentration) is:  -7.07106781  -7.07106781");
}

TEST(GeneralModelScreen, UndefinedFitsSayWhy) {
  // A mean of 0 leaves sC undefined; sR is still fitted.
  EvalData d = makeEvalData({0, 10, 20}, {0.5, 0.6, 0.9});
  ScriptedConsole con;
  EXPECT_THROW(generalModel(con, d), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(9).substr(0, 54),
            " 1    1     0.00000000      0.50000000       undefined");
  ScriptedConsole eq({"x"});
  EXPECT_THROW(generalModel(eq, d), ScriptEnded);
  const Screen& s = eq.screen();
  EXPECT_EQ(s.rowTrimmed(10), "     sC = undefined: a mean of 0 would get an infinite weight.");
  EXPECT_EQ(s.rowTrimmed(11).substr(0, 17), "     sR = SQRT ( ");
  EXPECT_EQ(s.rowTrimmed(17).substr(0, 54),
            "C(tr), (the transition concentration) is:    undefined");
  EXPECT_EQ(s.rowTrimmed(20).substr(0, 57), std::string(44, ' ') + "    undefined");
  // Each relative value in a field of its own: the undefined one after its two blanks.
  EXPECT_EQ(s.rowTrimmed(23).substr(0, 56),
            "Estimates of the relative value (in percent):  undefined");
  EXPECT_EQ(s.rowTrimmed(23).substr(56, 2), "  ");
  EXPECT_EQ(s.rowTrimmed(23).substr(63), " %");

  // A mean of 0 with an SD of 0 leaves both fits undefined: two fields, not one word.
  EvalData zero = makeEvalData({0, 10, 20}, {0, 0.6, 0.9});
  ScriptedConsole eq0({"x"});
  EXPECT_THROW(generalModel(eq0, zero), ScriptEnded);
  EXPECT_EQ(eq0.screen().rowTrimmed(11),
            "     sR = undefined: an observed value of 0 would get an infinite weight.");
  EXPECT_EQ(eq0.screen().rowTrimmed(23),
            "Estimates of the relative value (in percent):  undefined  undefined");

  // Every mean the same: neither fit exists; b = 0 would leave C(tr) undefined as well.
  EvalData same = makeEvalData({10, 10, 10}, {0.5, 0.6, 0.9});
  ScriptedConsole eq2({"x"});
  EXPECT_THROW(generalModel(eq2, same), ScriptEnded);
  EXPECT_EQ(eq2.screen().rowTrimmed(10),
            "     sC = undefined: the means are all equal or too close together.");
  EXPECT_EQ(eq2.screen().rowTrimmed(11),
            "     sR = undefined: the means are all equal or too close together.");
  EXPECT_EQ(eq2.screen().rowTrimmed(17),
            "C(tr), (the transition concentration) is:    undefined    undefined");
}

TEST(GeneralModelScreen, ConstantSDsGiveBZeroAndAnUndefinedTransition) {
  // The same SD everywhere: B = 0, so C(tr) = a / b has no value.
  EvalData d = makeEvalData({10, 20, 40}, {0.5, 0.5, 0.5});
  ScriptedConsole eq({"x"});
  EXPECT_THROW(generalModel(eq, d), ScriptEnded);
  EXPECT_EQ(eq.screen().rowTrimmed(17),
            "C(tr), (the transition concentration) is:    undefined    undefined");
  EXPECT_EQ(eq.screen().rowTrimmed(23),
            "Estimates of the relative value (in percent):   0.00 %   0.00 %");
}


// Texts placed at their columns, each right after the one before when that reaches its column.
std::string at(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string s;
  for (const auto& [col, text] : parts) {
    if (static_cast<int>(s.size()) < col - 1) s.resize(static_cast<size_t>(col - 1), ' ');
    s += text;
  }
  return s;
}

TEST(GeneralModelScreen, TooWideMeansPushTheRestOfTheirRowRight) {
  // 19 materials with means 1,000,000 + 1000 (i - 1) and SDs 50 + (i - 1); the fit is set so
  // that sC = 30 and sR = mean / 20000 for every material.
  std::vector<double> means, sds;
  for (int i = 1; i <= 19; ++i) {
    means.push_back(1000000 + 1000 * (i - 1));
    sds.push_back(50 + (i - 1));
  }
  EvalData d = makeEvalData(means, sds);
  d.genReproSD = {30, 0, 0, 1.0 / 20000};
  for (int keys = 0; keys < 2; ++keys) {
    ScriptedConsole con(std::vector<Typed>(static_cast<size_t>(keys), "k"));
    EXPECT_THROW(showGeneralFit(con, d, GeneralStat::ReproSD), ScriptEnded);
    const Screen& s = con.screen();
    const int first = keys == 0 ? 1 : 17, last = keys == 0 ? 16 : 19;
    for (int i = first; i <= last; ++i) {
      char in[8], mean[32];
      std::snprintf(in, sizeof in, "%2d", i);
      std::snprintf(mean, sizeof mean, "%%%d.00000000", 1000000 + 1000 * (i - 1));
      EXPECT_EQ(s.rowTrimmed(9 + i - first),
                at({{1, in}, {5, " " + std::string(in)}, {10, mean}, {27, f13(50.0 + (i - 1))},
                    {42, f13(30)}, {58, f13((1000000 + 1000 * (i - 1)) / 20000.0)}}))
          << "material " << i;
    }
    if (keys == 1) {
      EXPECT_EQ(s.rowTrimmed(12), "");
    }
  }
}

TEST(GeneralModelScreen, RowsWrappedByWideValuesCountTowardsThePage) {
  // Means of 10^8 i, observed and fitted SDs of 10^7 i: every row runs past column 79, so its
  // last value continues on the next row at its column and a page holds 8 materials.
  std::vector<double> means, sds;
  for (int i = 1; i <= 17; ++i) {
    means.push_back(1e8 * i);
    sds.push_back(1e7 * i);
  }
  EvalData d = makeEvalData(means, sds);
  d.genReproSD = {0, 0.1, 0, 0.1};
  const std::string first = at({{1, " 1"},
                                {5, "  1"},
                                {10, "% 100.00000000E+06"},
                                {28, "%10000000.00000000"},
                                {46, "%10000000.00000000"}});
  const std::string continued = at({{58, "%10000000.00000000"}});
  for (int keys = 0; keys < 3; ++keys) {
    ScriptedConsole con(std::vector<Typed>(static_cast<size_t>(keys), "k"));
    EXPECT_THROW(showGeneralFit(con, d, GeneralStat::ReproSD), ScriptEnded);
    const Screen& s = con.screen();
    if (keys == 0) {
      EXPECT_EQ(s.rowTrimmed(9), first);
      EXPECT_EQ(s.rowTrimmed(10), continued);
    }
    const int shown = keys < 2 ? 8 : 1;
    for (int k = 0; k < shown; ++k) {
      const int i = 8 * keys + k + 1;
      char in[8];
      std::snprintf(in, sizeof in, "%2d ", i);
      EXPECT_EQ(s.text(9 + 2 * k, 1, 3), in) << "material " << i;
      EXPECT_EQ(s.text(10 + 2 * k, 1, 57), std::string(57, ' ')) << "material " << i;
      EXPECT_EQ(s.text(10 + 2 * k, 58, 1), "%") << "material " << i;
    }
    if (keys == 2) {
      EXPECT_EQ(s.rowTrimmed(11), "");
    }
  }
}

}  // namespace
}  // namespace ils
