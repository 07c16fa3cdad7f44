#include "ilseval/summaries/summary_menu.h"

#include <string>
#include <string_view>

#include "common/kit/menu.h"
#include "common/kit/printout.h"
#include "ilseval/models/model_text.h"
#include "ilseval/shell/notice.h"
#include "reports/eval_summaries.h"

namespace ils {

namespace {

const MenuItems kSummaryItems = {"available constants", "view summaries (screen)",
                                 "print summaries (printer)", "x exit to main menu"};

constexpr std::string_view kNoConstants =
    "No constants have been calculated, touch any key to return to the menu.";
constexpr std::string_view kScreenNote =
    "These estimates apply only within the analyte range tested in the ILS.";

// When no model has been calculated, says so and waits for a key; true in that case.
bool toldNoConstants(Console& con, const EvalData& d) {
  if (d.anyModelDone()) return false;
  showNotice(con, 10, 5, {kNoConstants});
  return true;
}

void closeScreen(Console& con) {
  con.newLine();
  con.moveToColumn(15);
  con.print("Touch any key to continue.");
  con.waitKey();
  con.clear();
}

}  // namespace

void summaryMenu(Console& con, EvalData& d) {
  if (!d.calcMenuUsed) {
    showNotice(con, 5, 1,
               {"No method constants have been calculated. Please return to the Main Menu",
                "and use the 'calculate' option for at least one model.", "",
                "Touch any key to return to Main Menu."});
    return;
  }
  con.clear();
  d.menuTitle = "Summary Menu";
  for (;;) {
    switch (menuChoice(con, d.menuTitle, kSummaryItems)) {
      case 1:
        showAvailability(con, d);
        break;
      case 2:
        showModelSummaries(con, d);
        break;
      case 3:
        // A failed printout has been told on the screen.
        static_cast<void>(printModelSummaries(con, d));
        break;
      default:
        con.clear();
        return;
    }
  }
}

void showAvailability(Console& con, EvalData& d) {
  con.clear();
  con.locate(6, 20);
  con.print("AVAILABILITY OF MODEL CONSTANT SUMMARIES");
  con.locate(10, 5);
  if (!d.anyModelDone()) {
    con.print(kNoConstants);
  } else {
    con.print(std::string("Constants for the 'Constant Model' are ") +
              (!d.constDone      ? "not available."
               : d.reproCaution ? "calculated but not valid."
                                : "available."));
    con.locate(15, 5);
    con.print(std::string("Constants for the 'Relative Model' are ") +
              (d.relDone ? "available." : "not available"));
    con.locate(20, 5);
    con.print(std::string("Constants for the 'General Model' are ") +
              (d.genDone ? "available." : "not available."));
    // The line end on the bottom row moves the whole screen up by one row.
    con.locate(25, 15);
    con.printLine("Touch any key to return to the Summary Menu.");
  }
  con.waitKey();
  con.clear();
}

void showModelSummaries(Console& con, EvalData& d) {
  if (toldNoConstants(con, d)) return;
  con.clear();
  ConsoleOut out(con);

  if (constantSummaryCounts(d)) {
    con.locate(5, 1);
    out.printLine(kConstantSummaryTitle);
    con.locate(10, 10);
    out.printLine(kSummarySdHeading);
    out.printLine(kSummaryRule);
    emitConstantSummaryRows(out, d);
    out.printLine();
    out.printLine(kScreenNote);
    closeScreen(con);
  }

  if (d.relDone) {
    con.locate(5, 1);
    out.printLine(kRelativeSummaryTitle);
    con.locate(10, 1);
    out.printLine(kSummarySdHeading);
    out.printLine(kSummaryRule);
    emitRelativeSummaryRows(out, d);
    out.printLine();
    out.printLine(kScreenNote);
    closeScreen(con);
  }

  if (d.genDone) {
    static constexpr std::string_view kHeading =
        "Variability Level        K(SD)       K(rel%SD)        K(R)        K(rel%R)";
    con.locate(2, 1);
    for (std::string_view line : kGeneralSummaryTitle) out.printLine(line);
    con.locate(7, 1);
    out.printLine("Curve fit with least-squares error minimized with respect to concentration.");
    out.printLine();
    emitKHeading(out, kHeading);
    out.printLine(kSummaryRule);
    emitGeneralSummaryRows(out, d, true);
    con.locate(16, 1);
    out.printLine("Curve fit with least-squares error minimized with respect to reproducibility.");
    out.printLine();
    emitKHeading(out, kHeading);
    out.printLine(kSummaryRule);
    emitGeneralSummaryRows(out, d, false);
    closeScreen(con);
  }
}

Status printModelSummaries(Console& con, EvalData& d) {
  // Started as every printout is; with no model calculated the heading is all it prints.
  startPrintout(con, d.evalTitle);
  if (!toldNoConstants(con, d)) printModelSummaries(con.printer(), d);
  return finishPrintout(con);
}

}  // namespace ils
