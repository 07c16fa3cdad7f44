#include "ilseval/summaries/summary_menu.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/kit/menu.h"
#include "common/kit/printout.h"
#include "eval/model_math.h"
#include "ilseval/models/model_text.h"
#include "ilseval/shell/notice.h"

namespace ils {

namespace {

const MenuItems kSummaryItems = {"available constants", "view summaries (screen)",
                                 "print summaries (printer)", "x exit to main menu"};

constexpr std::string_view kNoConstants =
    "No constants have been calculated, touch any key to return to the menu.";
constexpr std::string_view kPercentTemplate = "####.##";
const std::string kRule(74, '_');

constexpr std::string_view kConstantTitle =
    "CONSTANT SIGMA MODEL. Precision INDEPENDENT of analyte concentration.";
constexpr std::string_view kRelativeTitle =
    "RELATIVE SIGMA MODEL. Precision PROPORTIONAL to analyte concentration.";
constexpr std::string_view kSdHeading =
    "Variability Level           std. deviation      reproducibility (R)";
constexpr std::string_view kGeneralTitle[] = {
    "GENERAL SIGMA MODEL. Includes a range in which precision is INDEPENDENT of,",
    "and a range in which it is PROPORTIONAL to, analyte concentration.",
    "This nonlinear precision model is discussed in detail in Practice M 2408."};
constexpr std::string_view kScreenNote =
    "These estimates apply only within the analyte range tested in the ILS.";
constexpr std::string_view kPrintNote =
    "NOTE: These estimates apply only within the analyte range tested in the ILS.";

// The reproducibility regression test decides; a caution on the minimum SDs alone does not.
bool constantCounts(const EvalData& d) { return d.constDone && !d.reproCaution; }

void row(ReportOut& out, std::string_view label, std::initializer_list<RowPart> cells) {
  std::vector<RowPart> parts{{1, std::string(label)}};
  parts.insert(parts.end(), cells.begin(), cells.end());
  out.printRow(parts);
}

std::string value(double v) { return numOrUndefined(kValueTemplate, v); }
std::string percent(double v) { return numOrUndefined(kPercentTemplate, v); }

void constantRows(ReportOut& out, const EvalData& d) {
  row(out, "Between-laboratory",
      {{28, value(d.constReproSD)}, {50, value(d.constReproSD * kIndexFactorWide)}});
  if (d.hasMinSD) row(out, "Minimum (Instrument)", {{28, value(d.constMinSD)}});
}

void relativeRows(ReportOut& out, const EvalData& d) {
  const double p = 100 * d.relReproFrac;
  row(out, "Between-laboratory", {{32, percent(p)}, {54, percent(p * kIndexFactorWide)}});
  if (d.hasMinSD) row(out, "Minimum (Instrument)", {{32, percent(100 * d.relMinFrac)}});
}

// The general-model rows of one fitting criterion: K(SD) and its relative value from the fit
// of the reproducibility SD, K(R) and its relative value from the fit of the index.
void generalRows(ReportOut& out, const EvalData& d, bool concentration) {
  const auto a = [&](const GeneralFit& f) { return value(concentration ? f.aC : f.aR); };
  const auto b = [&](const GeneralFit& f) { return value(concentration ? f.bC : f.bR); };
  row(out, "Between-labs",
      {{22, a(d.genReproSD)}, {36, b(d.genReproSD)}, {50, a(d.genReproR)}, {64, b(d.genReproR)}});
  if (d.hasMinSD) row(out, "Minimum (Instrument)", {{22, a(d.genMinSD)}, {36, b(d.genMinSD)}});
}

// The K heading is placed at column 10 but is too long for the rest of that line, so it starts
// on the next one and leaves a line of nine blanks above it.
void printKHeading(ReportOut& out, std::string_view heading) {
  out.moveToColumn(10);
  out.printLine(heading);
}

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
        printModelSummaries(con, d);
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

  if (constantCounts(d)) {
    con.locate(5, 1);
    out.printLine(kConstantTitle);
    con.locate(10, 10);
    out.printLine(kSdHeading);
    out.printLine(kRule);
    constantRows(out, d);
    out.printLine();
    out.printLine(kScreenNote);
    closeScreen(con);
  }

  if (d.relDone) {
    con.locate(5, 1);
    out.printLine(kRelativeTitle);
    con.locate(10, 1);
    out.printLine(kSdHeading);
    out.printLine(kRule);
    relativeRows(out, d);
    out.printLine();
    out.printLine(kScreenNote);
    closeScreen(con);
  }

  if (d.genDone) {
    static constexpr std::string_view kHeading =
        "Variability Level        K(SD)       K(rel%SD)        K(R)        K(rel%R)";
    con.locate(2, 1);
    for (std::string_view line : kGeneralTitle) out.printLine(line);
    con.locate(7, 1);
    out.printLine("Curve fit with least-squares error minimized with respect to concentration.");
    out.printLine();
    printKHeading(out, kHeading);
    out.printLine(kRule);
    generalRows(out, d, true);
    con.locate(16, 1);
    out.printLine("Curve fit with least-squares error minimized with respect to reproducibility.");
    out.printLine();
    printKHeading(out, kHeading);
    out.printLine(kRule);
    generalRows(out, d, false);
    closeScreen(con);
  }
}

void printModelSummaries(Console& con, EvalData& d) {
  // Told before the printer is readied, so no heading is printed for an empty summary.
  if (toldNoConstants(con, d)) return;
  startPrintout(con, d.evalTitle);
  PrinterOut out(con.printer());
  out.printLine();
  out.moveToColumn(27);
  out.printLine("SUMMARY OF MODEL CONSTANTS");
  out.printLine();
  out.printLine();

  if (constantCounts(d)) {
    out.printLine(kConstantTitle);
    out.printLine();
    out.printLine(kSdHeading);
    out.printLine(kRule);
    constantRows(out, d);
    out.printLine();
    out.printLine(kPrintNote);
    out.printLine(kRule);
    out.printLine();
    out.printLine();
  }

  if (d.relDone) {
    out.printLine(kRelativeTitle);
    out.printLine();
    out.printLine("Variability Level           % std. dev.(rel)    % reproducibility (R)");
    out.printLine(kRule);
    relativeRows(out, d);
    out.printLine();
    out.printLine(kPrintNote);
    out.printLine(kRule);
    out.printLine();
    out.printLine();
  }

  if (d.genDone) {
    static constexpr std::string_view kHeading =
        "Variability Level        K(SD)        K(relSD)        K(R)        K(relR)";
    for (std::string_view line : kGeneralTitle) out.printLine(line);
    out.printLine();
    out.printLine(" << Least-squares errors minimized with respect to ANALYTE CONCENTRATION. >>");
    printKHeading(out, kHeading);
    out.printLine(kRule);
    generalRows(out, d, true);
    out.printLine(kRule);
    out.printLine();
    out.printLine("    << Least-squares errors minimized with respect to REPRODUCIBILITY. >>    ");
    printKHeading(out, kHeading);
    out.printLine(kRule);
    generalRows(out, d, false);
    out.printLine();
    out.printLine("note: These estimates apply from zero to the highest ILS analyte content.");
    out.printLine(kRule);
  }
  finishPrintout(con);
}

}  // namespace ils
