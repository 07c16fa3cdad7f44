#include "ilseval/models/print_results.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"
#include "eval/constant_fit.h"
#include "eval/general_fit.h"
#include "eval/model_math.h"
#include "eval/model_test_data.h"
#include "eval/relative_fit.h"

namespace ils {
namespace {

using testing::makeEvalData;

// The printed lines (split at CR LF; the bytes must end with one).
std::vector<std::string> printedLines(ScriptedConsole& con) {
  const std::string& b = con.printed().bytes;
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < b.size()) {
    const size_t end = b.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "printout does not end with a line end";
      lines.push_back(b.substr(at));
      break;
    }
    lines.push_back(b.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

void expectLines(const std::vector<std::string>& got, size_t from,
                 const std::vector<std::string>& want) {
  ASSERT_GE(got.size(), from + want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[from + i], want[i]) << "line " << from + i;
}

// Lines of the printout heading for the title "ROUND ROBIN 7" (13 characters: column 33).
const std::vector<std::string> kHeading = {
    std::string(59, ' ') + "12-23-2026",
    std::string(25, ' ') + "An Interlaboratory Study of",
    std::string(32, ' ') + "ROUND ROBIN 7",
};

const std::vector<std::string> kGeneralTitle = {
    "      RELATIONSHIP BETWEEN THE ILS STATISTICS AND ANALYTE CONCENTRATION",
    "             Least-squares Curve-fit Using the Analytical Model",
    "",
    "    sC is the estimate, error minimized with respect to CONCENTRATION.",
    "    sR is the estimate, error minimized with respect to REPRODUCIBILITY.",
    "          ----------------------------------------------------------",
};
const std::vector<std::string> kPrecision = {
    "If these equations fit the ILS data properly, the method has the following",
    "precision characteristics (the first value -- minimum error relative to",
    "CONCENTRATION; second value -- minimum error relative to REPRODUCIBILITY):",
};

EvalData exactModelData() {
  const std::vector<double> means = {5, 10, 25, 50, 100};
  std::vector<double> sds;
  for (double m : means) sds.push_back(modelSD(m, 0.5, 0.02));
  EvalData d = makeEvalData(means, sds, {}, "ROUND ROBIN 7");
  d.genReproSD = fitGeneralModel(d, GeneralStat::ReproSD);
  d.genReproR = fitGeneralModel(d, GeneralStat::ReproR);
  d.genDone = true;
  return d;
}

// Starts the printout (one key for "Touch any key when ready.") and prints.
std::vector<std::string> print(EvalData& d) {
  ScriptedConsole con({"x"});
  EXPECT_TRUE(printResults(con, d));
  return printedLines(con);
}

TEST(PrintResults, NothingCalculatedPrintsNothing) {
  EvalData d = makeEvalData({10, 20, 30}, {1, 2, 3});
  ScriptedConsole con;
  EXPECT_THROW(printResults(con, d), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "No constants have been calculated.  Press any key to return to the main menu");
  EXPECT_EQ(con.screen().rowTrimmed(5),
            "and use Calculate to provide the constants for at least one precision model.");
  EXPECT_EQ(con.printed().opens, 0);
  ScriptedConsole back({"x"});
  EXPECT_TRUE(printResults(back, d));
  EXPECT_EQ(back.screen().rowTrimmed(4), "");
}

TEST(PrintResults, GeneralModelAloneWithoutMinimumSDs) {
  EvalData d = exactModelData();
  std::vector<std::string> want = kHeading;
  want.push_back("");
  want.insert(want.end(), kGeneralTitle.begin(), kGeneralTitle.end());
  const std::vector<std::string> sdPart = {
      "REPRODUCIBILITY SD for ROUND ROBIN 7",
      "     EN       Mean             Obs.          Calc. sC        Calc. sR",
      " 1    1     5.00000000      0.50990195      0.50990195      0.50990195",
      " 2    2    10.00000000      0.53851648      0.53851648      0.53851648",
      " 3    3    25.00000000      0.70710678      0.70710678      0.70710678",
      " 4    4    50.00000000      1.11803399      1.11803399      1.11803399",
      " 5    5   100.00000000      2.06155281      2.06155281      2.06155281",
      "          ----------------------------------------------------------",
      "The equations of the model for estimates of the reproducibility SD are:",
      "     sC = SQRT (    0.50000000^2 + ( C X    0.02000000 )^2 ), and",
      "     sR = SQRT (    0.50000000^2 + ( C X    0.02000000 )^2 ).",
      "", kPrecision[0], kPrecision[1], kPrecision[2], "",
      "C(tr), (the transition concentration) is:  25.00000000  25.00000000",
      "",
      "Below C(tr), the reproducibility SD approaches a constant value:",
      std::string(44, ' ') + "   0.50000000   0.50000000",
      "",
      "Above C(tr), the reproducibility SD approaches C times its relative value.",
      "Estimates of the relative value (in percent):   2.00 %   2.00 %",
      "\f",
      std::string(59, ' ') + "12-23-2026",
  };
  want.insert(want.end(), sdPart.begin(), sdPart.end());
  want.insert(want.end(), kGeneralTitle.begin(), kGeneralTitle.end());
  // The index: every value 2.79999995 times that of the SD.
  const std::vector<std::string> rPart = {
      "REPRODUCIBILITY INDEX for ROUND ROBIN 7",
      "     EN       Mean             Obs.          Calc. sC        Calc. sR",
      " 1    1     5.00000000      1.42772544      1.42772544      1.42772544",
      " 2    2    10.00000000      1.50784612      1.50784612      1.50784612",
      " 3    3    25.00000000      1.97989895      1.97989895      1.97989895",
      " 4    4    50.00000000      3.13049512      3.13049512      3.13049512",
      " 5    5   100.00000000      5.77234778      5.77234778      5.77234778",
      "          ----------------------------------------------------------",
      "The equations of the model for estimates of the reproducibility index are:",
      "     sC = SQRT (    1.39999998^2 + ( C X    0.05600000 )^2 ), and",
      "     sR = SQRT (    1.39999998^2 + ( C X    0.05600000 )^2 ).",
      "", kPrecision[0], kPrecision[1], kPrecision[2], "",
      "C(tr), (the transition concentration) is:  25.00000000  25.00000000",
      "",
      "Below C(tr), the reproducibility index approaches a constant value:",
      std::string(44, ' ') + "   1.39999998   1.39999998",
      "",
      "Above C(tr), the reproducibility index approaches C times its relative value.",
      "Estimates of the relative value (in percent):   5.60 %   5.60 %",
      "\f",
  };
  want.insert(want.end(), rPart.begin(), rPart.end());
  EXPECT_EQ(print(d), want);
}

TEST(PrintResults, MinimumSectionFollowsWithItsDate) {
  EvalData d = exactModelData();
  d.hasMinSD = true;
  for (int i = 1; i <= 5; ++i) d.evalMinSD[i] = modelSD(d.evalMean[i], 0.2, 0.01);
  d.genMinSD = fitGeneralModel(d, GeneralStat::MinSD);
  std::vector<std::string> got = print(d);
  size_t dates = 0, sections = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == std::string(59, ' ') + "12-23-2026") ++dates;
    if (got[i] == "MINIMUM SD for ROUND ROBIN 7") sections = i;
  }
  EXPECT_EQ(dates, 3u);  // the heading, then one before "reproR" and one before "minSD"
  ASSERT_GT(sections, 0u);
  EXPECT_EQ(got[sections - 7], std::string(59, ' ') + "12-23-2026");
  EXPECT_EQ(got[sections + 8], "The equations of the model for estimates of the minimum SD are:");
  EXPECT_EQ(got[sections + 9], "     sC = SQRT (    0.20000000^2 + ( C X    0.01000000 )^2 ), and");
  EXPECT_EQ(got.back(), "\f");
}

TEST(PrintResults, ALongTitleStartsOnTheLineAfterTheSectionHeading) {
  // A typed title of 60 characters does not fit after "REPRODUCIBILITY SD for ".
  EvalData d = exactModelData();
  d.evalTitle = "Total nitrogen in fertiliser blends, second round, March lab";
  ASSERT_EQ(d.evalTitle.size(), 60u);
  const std::vector<std::string> got = print(d);
  size_t at = 0;
  while (at < got.size() && got[at] != "REPRODUCIBILITY SD for ") ++at;
  ASSERT_LT(at + 2, got.size());
  EXPECT_EQ(got[at + 1], d.evalTitle);
  EXPECT_EQ(got[at + 2], "     EN       Mean             Obs.          Calc. sC        Calc. sR");
}

const char* const kConstNote[] = {
    "If caution statements appear above, the statistics given below may be",
    "meaningless.  NOTE WELL!!  The absence of a caution statement does NOT",
    "imply that these estimates provide the best available summary of the",
    "ILS statistics over the concentration range covered by the study.",
};

TEST(PrintResults, ConstantSectionWithCautionsAndStandardErrors) {
  EvalData d = makeEvalData({10, 20, 30, 40, 50}, {1.1, 1.9, 3.2, 3.9, 5.0},
                            {0.5, 0.9, 1.6, 2.0, 2.5}, "ROUND ROBIN 7");
  computeConstantModel(d);
  d.constDone = true;
  // Chosen so that the double product 0.20625 x 2.8 would print 5.78E-01 but the
  // single-precision one prints 5.77E-01.
  d.constReproSE = 0.20625000217955583;
  d.constMinSE = 0.0795822425754;
  std::vector<std::string> got = print(d);
  expectLines(got, 0, kHeading);
  expectLines(
      got, 3,
      {"Constant Precision Model for method precision.", "", "CAUTION!",
       "Regression analysis suggests that, at the 95 % confidence level, your data",
       "may not be estimated properly over the concentration range of the ILS",
       "by a single value for the REPRODUCIBILITY standard deviation.", "",
       "Regression analysis suggests that, at the 95 % confidence level, your data",
       "may not be estimated properly over the concentration range of the ILS",
       "by a single value for the MINIMUM standard deviation.", "", kConstNote[0],
       kConstNote[1], kConstNote[2], kConstNote[3], "",
       "   ESTIMATES OF THE ILS STATISTICS (Independent of concentration)", "",
       "Type        Standard Deviation      Index, R        Stat,'r-square'",
       "Between-lab      3.32475563          9.30931561       0.99338022",
       "Minimum          1.66553295                           0.99274809", "",
       "The standard errors for the statistics are:",
       "Reproducibility Standard Deviation:  2.06E-01",
       "Reproducibility Index:               5.77E-01",
       "Minimum Standard Deviations:         7.96E-02", "\f"});
  EXPECT_EQ(got.size(), 3u + 27u);
}

TEST(PrintResults, ConstantSectionShowsAnUndefinedTest) {
  EvalData d = makeEvalData({10, 20}, {3, 4}, {}, "ROUND ROBIN 7");
  computeConstantModel(d);
  d.constDone = true;
  std::vector<std::string> got = print(d);
  expectLines(got, 3,
              {"Constant Precision Model for method precision.", "",
               "NOTE: No regression test is possible with fewer than three test materials.", ""});
  expectLines(got, got.size() - 5,
              {"", "The standard errors for the statistics are:",
               "Reproducibility Standard Deviation: undefined",
               "Reproducibility Index:              undefined", "\f"});
}

// n materials with mean 10 i and SD i (and minimum SD i / 2), entry numbers 1..n.
EvalData relativeData(int n, bool withMin) {
  std::vector<double> means, sds, mins;
  for (int i = 1; i <= n; ++i) {
    means.push_back(10.0 * i);
    sds.push_back(i);
    mins.push_back(0.5 * i);
  }
  EvalData d = makeEvalData(means, sds, withMin ? mins : std::vector<double>{}, "ROUND ROBIN 7");
  computeRelativeModel(d);
  d.relDone = true;
  return d;
}

TEST(PrintResults, RelativeSection) {
  EvalData d = relativeData(3, true);
  std::vector<std::string> got = print(d);
  expectLines(got, 3,
              {"Relative Precision Model for method precision",
               "Between-lab Relative SD, %:  10.00 %;      Relative R, %:  28.00 %",
               "Minimum Relative SD, %:   5.00 %", "",
               "  ESTIMATED Standard deviations (from relative error model)",
               "For between-laboratory standard deviation:",
               "  EN.    ILS mean       ILS SD         Calc. SD",
               "   1    10.00000000     1.00000000     1.00000000",
               "   2    20.00000000     2.00000000     2.00000000",
               "   3    30.00000000     3.00000000     3.00000000", "",
               "For minimum standard deviation:",
               "  EN.     ILS mean       ILS SD         Calc. SD",
               "   1    10.00000000     0.50000000     0.50000000",
               "   2    20.00000000     1.00000000     1.00000000",
               "   3    30.00000000     1.50000000     1.50000000", "\f"});
  EXPECT_EQ(got.size(), 3u + 17u);

  EvalData noMin = relativeData(3, false);
  std::vector<std::string> short_ = print(noMin);
  EXPECT_EQ(short_[5], "");
  EXPECT_EQ(short_.size(), 3u + 10u);
}

// Where the form feeds fall, as indexes into the lines after the section's first row.
std::vector<size_t> formFeeds(const std::vector<std::string>& got, size_t from) {
  std::vector<size_t> at;
  for (size_t i = from; i < got.size(); ++i) {
    if (got[i] == "\f") at.push_back(i - from);
  }
  return at;
}

TEST(PrintResults, RelativeLineCounterBreaksPages) {
  // 70 materials: the counter starts at 9 and reaches 66 after row 57.
  EvalData d = relativeData(70, false);
  std::vector<std::string> got = print(d);
  const size_t firstRow = 3 + 6;  // heading, then six lines before the rows
  EXPECT_EQ(got[firstRow], "   1    10.00000000     1.00000000     1.00000000");
  EXPECT_EQ(got[firstRow + 56], "  57   570.00000000    57.00000000    57.00000000");
  EXPECT_EQ(formFeeds(got, firstRow), (std::vector<size_t>{57, 71}));

  // With minimum SDs: after the first list the counter is 14; 70 + 14 >= 63 starts a new sheet
  // with the counter at 4, so the minimum list breaks after its 62nd row.
  EvalData m = relativeData(70, true);
  std::vector<std::string> got2 = print(m);
  const size_t first2 = 3 + 7;
  EXPECT_EQ(got2[first2], "   1    10.00000000     1.00000000     1.00000000");
  // Rows 1..57, feed, rows 58..70, feed, empty, title, heading, min rows 1..62, feed, 63..70, feed.
  EXPECT_EQ(formFeeds(got2, first2), (std::vector<size_t>{57, 71, 72 + 3 + 62, 72 + 3 + 62 + 9}));
  EXPECT_EQ(got2[first2 + 72], "");
  EXPECT_EQ(got2[first2 + 73], "For minimum standard deviation:");
  EXPECT_EQ(got2[first2 + 72 + 3 + 61], "  62   620.00000000    31.00000000    31.00000000");
}

TEST(PrintResults, SectionsInOrderConstantRelativeGeneral) {
  EvalData d = exactModelData();
  computeConstantModel(d);
  computeRelativeModel(d);
  d.constDone = d.relDone = true;
  std::vector<std::string> got = print(d);
  std::vector<size_t> at;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == "Constant Precision Model for method precision." ||
        got[i] == "Relative Precision Model for method precision" ||
        got[i] == "REPRODUCIBILITY SD for ROUND ROBIN 7" ||
        got[i] == "REPRODUCIBILITY INDEX for ROUND ROBIN 7") {
      at.push_back(i);
    }
  }
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[0], 3u);
  EXPECT_EQ(got[at[1] - 1], "\f");
  EXPECT_EQ(got[at[2] - 8], "\f");
  EXPECT_EQ(got[at[2] - 7], "");  // the "reproSD" section opens with an empty line
}

TEST(PrintResults, PrinterNotReadyIsOfferedAgain) {
  EvalData d = exactModelData();
  ScriptedConsole con({"x", "y", "z"});
  con.printed().notReadyOpens = 2;
  EXPECT_TRUE(printResults(con, d));
  EXPECT_EQ(con.printed().opens, 3);
  EXPECT_EQ(printedLines(con)[3], "");
  EXPECT_EQ(printedLines(con)[4], kGeneralTitle[0]);
}

TEST(PrintResults, PrinterFailingInMidReportIsReported) {
  EvalData d = exactModelData();
  ScriptedConsole con({"x"});
  con.printed().failAfter = 500;
  EXPECT_THROW(printResults(con, d), ScriptEnded);  // waits on the failure notice
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "The printer stopped before the end of this report, so it is not complete.");
  EXPECT_LE(con.printed().bytes.size(), 500u);
}

}  // namespace
}  // namespace ils
