// ILSEVAL's printouts as functions of the EVAL data, printed without a console.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/platform/date.h"
#include "eval/model_test_data.h"
#include "reports/eval_prediction_table.h"
#include "reports/eval_results.h"
#include "reports/eval_sorted_data.h"
#include "reports/eval_summaries.h"
#include "reports/report_test_support.h"

namespace ils {
namespace {

using testing::CapturedPrintout;
using testing::lines;
using testing::makeEvalData;

std::string spaces(size_t n) { return std::string(n, ' '); }

// Two materials that lie exactly on s = sqrt(0.5^2 + (C x 0.02)^2), with the general model's
// constants set as its two fits find them: a = 0.5 and b = 0.02 for the SD, and 2.8 times
// that for the index (the observed index is the SD times the widened single 2.8).
EvalData generalOnly() {
  EvalData d = makeEvalData({25, 100}, {std::sqrt(0.5), std::sqrt(4.25)}, {}, "T");
  d.genReproSD = {0.5, 0.02, 0.5, 0.02};
  d.genReproR = {1.4, 0.056, 1.4, 0.056};
  d.genDone = true;
  return d;
}

TEST(EvalModelResultsText, GeneralModelAloneGivesTheSdAndTheIndexSections) {
  EvalData d = generalOnly();
  CapturedPrintout out;
  printModelResults(out.printer, d, Date{12, 23, 2026});
  const std::vector<std::string> title = {
      "      RELATIONSHIP BETWEEN THE ILS STATISTICS AND ANALYTE CONCENTRATION",
      "             Least-squares Curve-fit Using the Analytical Model",
      "",
      "    sC is the estimate, error minimized with respect to CONCENTRATION.",
      "    sR is the estimate, error minimized with respect to REPRODUCIBILITY.",
      "          ----------------------------------------------------------"};
  const std::vector<std::string> precision = {
      "If these equations fit the ILS data properly, the method has the following",
      "precision characteristics (the first value -- minimum error relative to",
      "CONCENTRATION; second value -- minimum error relative to REPRODUCIBILITY):"};
  auto section = [&](std::string first, std::string heading, std::string name,
                     std::vector<std::string> rows, std::string a, std::string b,
                     std::string percent) {
    std::vector<std::string> s = {first};
    s.insert(s.end(), title.begin(), title.end());
    s.push_back(heading + "T");
    s.push_back("     EN       Mean             Obs.          Calc. sC        Calc. sR");
    s.insert(s.end(), rows.begin(), rows.end());
    s.push_back(title.back());
    s.push_back("The equations of the model for estimates of the " + name + " are:");
    s.push_back("     sC = SQRT ( " + a + "^2 + ( C X " + b + " )^2 ), and");
    s.push_back("     sR = SQRT ( " + a + "^2 + ( C X " + b + " )^2 ).");
    s.push_back("");
    s.insert(s.end(), precision.begin(), precision.end());
    s.push_back("");
    s.push_back("C(tr), (the transition concentration) is:  25.00000000  25.00000000");
    s.push_back("");
    s.push_back("Below C(tr), the " + name + " approaches a constant value:");
    s.push_back(spaces(44) + a + a);
    s.push_back("");
    s.push_back("Above C(tr), the " + name + " approaches C times its relative value.");
    s.push_back("Estimates of the relative value (in percent):" + percent + percent);
    s.push_back("\f");
    return s;
  };
  std::vector<std::string> want = section(
      "", "REPRODUCIBILITY SD for ", "reproducibility SD",
      {" 1    1    25.00000000      0.70710678      0.70710678      0.70710678",
       " 2    2   100.00000000      2.06155281      2.06155281      2.06155281"},
      "   0.50000000", "   0.02000000", "   2.00 %");
  const std::vector<std::string> index = section(
      spaces(59) + "12-23-2026", "REPRODUCIBILITY INDEX for ", "reproducibility index",
      {" 1    1    25.00000000      1.97989895      1.97989899      1.97989899",
       " 2    2   100.00000000      5.77234778      5.77234788      5.77234788"},
      "   1.40000000", "   0.05600000", "   5.60 %");
  want.insert(want.end(), index.begin(), index.end());
  std::string bytes;
  for (const std::string& l : want) bytes += l + "\r\n";
  EXPECT_EQ(out.bytes(), bytes);
}

TEST(EvalModelSummariesText, RelativeModelAloneWhenTheConstantModelIsFlagged) {
  EvalData d = makeEvalData({10, 20, 30}, {1, 2, 3});
  d.constDone = true;
  d.reproCaution = true;  // calculated but not valid: no constant section
  d.constReproSD = 2;
  d.relDone = true;
  d.relReproFrac = 0.05;
  CapturedPrintout out;
  printModelSummaries(out.printer, d);
  const std::string rule(74, '_');
  const std::string note =
      "NOTE: These estimates apply only within the analyte range tested in the ILS.";
  EXPECT_EQ(out.bytes(),
            lines({"", spaces(26) + "SUMMARY OF MODEL CONSTANTS", "", "",
                   "RELATIVE SIGMA MODEL. Precision PROPORTIONAL to analyte concentration.", "",
                   "Variability Level           % std. dev.(rel)    % reproducibility (R)", rule,
                   "Between-laboratory" + spaces(13) + "   5.00" + spaces(15) + "  14.00", "",
                   note, rule, "", ""}));
}

TEST(EvalSortedDataText, TransferredDataShowLettersAndTheIndex) {
  EvalData d = makeEvalData({20, 40}, {1, 4}, {0.5, 2});
  d.entryNo = {0, 3, 1};
  const std::string head1 = "INDEX TEST    MATERIAL        MINIMUM    REPRODUCIBILITY REPRODUCIBILITY";
  const std::string head2 =
      " NO.  MAT.      MEAN            SD             SD           INDEX, R    R(rel%)";
  const std::string first = "   20.00000000     0.50000000     1.00000000     2.79999995   14.00";
  const std::string second = "   40.00000000     2.00000000     4.00000000    11.19999981   28.00";
  const std::vector<std::string> top = {"", spaces(27) + "SORTED DATA FROM THE ILS", "", head1,
                                        head2, std::string(80, '_')};
  CapturedPrintout typed;
  printSortedData(typed.printer, d);
  std::vector<std::string> want = top;
  want.push_back("  1    3" + first);
  want.push_back("  2    1" + second);
  want.push_back("\f");
  std::string bytes;
  for (const std::string& l : want) bytes += l + "\r\n";
  EXPECT_EQ(typed.bytes(), bytes);

  d.dataTransferred = true;
  CapturedPrintout transferred;
  printSortedData(transferred.printer, d);
  want = top;
  want.push_back("  1    C   " + first);
  want.push_back("  2    A   " + second);
  want.push_back("\f");
  bytes.clear();
  for (const std::string& l : want) bytes += l + "\r\n";
  EXPECT_EQ(transferred.bytes(), bytes);
}

TEST(EvalPredictionTableText, RowsInTheOrderGiven) {
  EvalData d = makeEvalData({10, 20, 30}, {1, 2, 3});
  d.genReproR = {0.5, 0.02, 1, 0};
  CapturedPrintout out;
  printPredictionTable(out.printer, d, {100, 0});
  EXPECT_EQ(out.bytes(),
            lines({spaces(23) + "PREDICTED REPRODUCIBILITY INDEX", "",
                   spaces(9) + "Reproducibility Index Symbols:",
                   spaces(9) + "R(c) = error minimized relative to Concentration",
                   spaces(9) + "R(r) = error minimized relative to Reproducibility", "",
                   spaces(11) + "Analyte Content" + spaces(4) + "Predicted R(c)" + spaces(5) +
                       "Predicted R(r)",
                   spaces(11) + std::string(52, '_'),
                   spaces(11) + " 100.00000000" + spaces(6) + "   2.06155281" + spaces(6) +
                       "   1.00000000",
                   spaces(11) + "   0.00000000" + spaces(6) + "   0.50000000" + spaces(6) +
                       "   1.00000000",
                   "\f"}));
}

}  // namespace
}  // namespace ils
