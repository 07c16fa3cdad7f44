#include "reports/eval_results.h"

#include <string>
#include <vector>

#include "common/kit/report_heading.h"
#include "eval/general_fit.h"
#include "eval/model_math.h"
#include "reports/eval_model_parts.h"
#include "reports/eval_text.h"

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

void printGeneralFit(Printer& pr, const EvalData& d, GeneralStat stat, const Date& today) {
  const GeneralKey& k = generalKey(stat);
  const GeneralFit& f = d.*k.record;
  PrinterOut out(pr);
  if (k.stat == GeneralStat::ReproSD) {
    out.printLine();
  } else {
    printDateLine(pr, today);
  }
  emitGeneralTitle(out);
  // Two texts: a title that does not fit after the heading starts on the next line whole.
  out.print(k.heading);
  out.printLine(d.evalTitle);
  emitGeneralColumns(out);
  for (int i = 1; i <= d.evalCount; ++i) {
    emitGeneralRow(out, d, stat, f, i);
    out.newLine();
  }
  out.printLine(kGeneralRule);
  emitGeneralEquations(out, k, f);
  out.printLine(kFormFeed);
}

void printModelResults(Printer& pr, const EvalData& d, const Date& today) {
  PrinterOut out(pr);
  if (d.constDone) printConstant(out, d);
  if (d.relDone) printRelative(out, d);
  if (d.genDone) {
    printGeneralFit(pr, d, GeneralStat::ReproSD, today);
    printGeneralFit(pr, d, GeneralStat::ReproR, today);
    if (d.hasMinSD) printGeneralFit(pr, d, GeneralStat::MinSD, today);
  }
}

}  // namespace ils
