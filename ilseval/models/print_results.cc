#include "ilseval/models/print_results.h"

#include <string>

#include "common/kit/numfmt.h"
#include "common/kit/printout.h"
#include "eval/model_math.h"
#include "ilseval/models/constant_model.h"
#include "ilseval/models/general_model.h"
#include "ilseval/models/model_text.h"
#include "ilseval/models/relative_model.h"

namespace ils {

namespace {

constexpr std::string_view kFormFeed = "\f";

// A standard error in single precision, "##.##^^^^".
std::string errorText(float v) { return numOrUndefined("##.##^^^^", v); }

void printConstant(ReportOut& out, const EvalData& d) {
  out.printLine("Constant Precision Model for method precision.");
  emitConstantCautions(out, d);
  emitConstantEstimates(out, d, "Type        Standard Deviation      Index, R        Stat,'r-square'");
  out.printLine();
  out.printLine("The standard errors for the statistics are:");
  const float se = toSingle(d.constReproSE);
  const float indexSE = se * kIndexFactor;  // single-precision product, as printed
  out.printLine("Reproducibility Standard Deviation: " + errorText(se));
  out.printLine("Reproducibility Index:              " + errorText(indexSE));
  if (d.hasMinSD) out.printLine("Minimum Standard Deviations:        " + errorText(toSingle(d.constMinSE)));
  out.printLine(kFormFeed);
}

// Rows of the relative section, counting printed lines and starting a new sheet when the
// count reaches the page length.
void relativeRows(ReportOut& out, const EvalData& d, const std::vector<double>& sd, double frac,
                  int16_t& lines) {
  for (int i = 1; i <= d.evalCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    out.printLine(relativeRow(d.entryNo[at], d.evalMean[at], sd[at], d.evalMean[at] * frac));
    ++lines;
    if (lines >= d.pageLength) {
      lines = 1;
      out.printLine(kFormFeed);
    }
  }
}

void printRelative(ReportOut& out, const EvalData& d) {
  int16_t lines = 9;
  const double p = d.relReproFrac * 100;
  out.printLine("Relative Precision Model for method precision");
  out.printLine("Between-lab Relative SD, %:" + percentText(p) + ";      Relative R, %:" +
                percentText(p * kIndexFactorWide));
  if (d.hasMinSD) out.printLine("Minimum Relative SD, %:" + percentText(d.relMinFrac * 100));
  out.printLine();
  out.printLine("  ESTIMATED Standard deviations (from relative error model)");
  out.printLine("For between-laboratory standard deviation:");
  out.printLine("  EN.    ILS mean       ILS SD         Calc. SD");
  relativeRows(out, d, d.evalReproSD, d.relReproFrac, lines);
  if (d.hasMinSD) {
    if (d.evalCount + lines >= d.pageLength - 3) {
      lines = 4;
      out.printLine(kFormFeed);
    }
    out.printLine();
    out.printLine("For minimum standard deviation:");
    out.printLine("  EN.     ILS mean       ILS SD         Calc. SD");
    relativeRows(out, d, d.evalMinSD, d.relMinFrac, lines);
  }
  out.printLine(kFormFeed);
}

}  // namespace

void printGeneralFit(Console& con, const EvalData& d, std::string_view key) {
  const GeneralKey& k = generalKey(key);
  const GeneralFit& f = d.*k.record;
  PrinterOut out(con.printer());
  if (k.key == "reproSD") {
    out.printLine();
  } else {
    out.moveToColumn(60);
    out.printLine(dateText(con.today()));
  }
  emitGeneralTitle(out);
  // Two texts: a title that does not fit after the heading starts on the next line whole.
  out.print(k.heading);
  out.printLine(d.evalTitle);
  emitGeneralColumns(out);
  for (int i = 1; i <= d.evalCount; ++i) {
    emitGeneralRow(out, d, key, f, i);
    out.newLine();
  }
  out.printLine(kGeneralRule);
  emitGeneralEquations(out, k, f);
  out.printLine(kFormFeed);
}

void printResults(Console& con, EvalData& d) {
  if (!d.anyModelDone()) {
    con.clear();
    con.locate(4, 1);
    con.printLine("No constants have been calculated.  Press any key to return to the main menu");
    con.printLine("and use Calculate to provide the constants for at least one precision model.");
    con.waitKey();
    con.clear();
    return;
  }
  startPrintout(con, d.evalTitle);
  PrinterOut out(con.printer());
  if (d.constDone) printConstant(out, d);
  if (d.relDone) printRelative(out, d);
  if (d.genDone) {
    printGeneralFit(con, d, "reproSD");
    printGeneralFit(con, d, "reproR");
    if (d.hasMinSD) printGeneralFit(con, d, "minSD");
  }
  finishPrintout(con);
}

}  // namespace ils
