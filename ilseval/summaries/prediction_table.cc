#include "ilseval/summaries/prediction_table.h"

#include <string>

#include "common/kit/numfmt.h"
#include "common/kit/printout.h"
#include "common/kit/prompts.h"
#include "eval/model_math.h"
#include "ilseval/models/model_text.h"
#include "ilseval/shell/notice.h"
#include "reports/eval_prediction_table.h"

namespace ils {

namespace {

constexpr int kMaxLevels = 10;

// Asks for the levels until the user accepts them. The count is asked again, without a
// message, until it lies between 1 and 10: a table needs at least one level.
std::vector<double> askLevels(Console& con) {
  for (;;) {
    int n = 0;
    do {
      n = readInt(con, "How many analyte levels (10 max) do you wish in the table? - ");
    } while (n < 1 || n > kMaxLevels);
    std::vector<double> levels(static_cast<size_t>(n), 0.0);
    con.printLine();
    con.printLine("Enter the levels in increasing analyte content:");
    for (int i = 1; i <= n; ++i) {
      // The level's number is the prompt, so a refused entry shows it again.
      levels[static_cast<size_t>(i - 1)] = readNumber(
          con, formatUsing("##", {static_cast<double>(i)}) + " - ", NumType::Double);
    }
    con.printLine();
    const bool accepted = askYesNo(con, "Are these values satisfactory?");
    con.clear();
    if (accepted) return levels;
  }
}

}  // namespace

void predictionTable(Console& con, EvalData& d) {
  if (!d.genDone) {
    showNotice(con, 4, 1,
               {"No constants have been calculated for the General Model. Use the",
                "general model option on the Calculate Menu to provide the constants.",
                "Press any key to return to the main menu"});
    return;
  }
  con.clear();
  double lo = kUndefined, hi = kUndefined;
  for (int i = 1; i <= d.evalCount; ++i) {
    const double m = d.evalMean[static_cast<size_t>(i)];
    if (i == 1 || m < lo) lo = m;
    if (i == 1 || m > hi) hi = m;
  }
  con.locate(2, 13);
  con.printLine("Preparing a table of predicted reproducibility indices:");
  con.printLine();
  con.printLine();
  con.printLine("The ILS analyte content ranges from " + numOrUndefined(kValueTemplate, lo) +
                " to " + numOrUndefined(kValueTemplate, hi));
  con.printLine();

  con.setRegion(6, 25);
  const std::vector<double> levels = askLevels(con);
  con.resetRegion();
  con.clear();

  con.locate(3, 1);
  ConsoleOut out(con);
  emitPredictionTable(out, d, levels);
  con.printLine();
  if (askYesNo(con, "Do you want to print this table on the printer?")) {
    // A failed printout has been told on the screen; the table stays where it was shown.
    (void)printPredictionTable(con, d, levels);
  }
  con.clear();
}

Status printPredictionTable(Console& con, EvalData& d, const std::vector<double>& levels) {
  startPrintout(con, d.evalTitle);
  printPredictionTable(con.printer(), d, levels);
  return finishPrintout(con);
}

}  // namespace ils
