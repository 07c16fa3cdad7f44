#include "reports/eval_summaries.h"

#include <initializer_list>
#include <vector>

#include "eval/model_math.h"

namespace ils {

namespace {

constexpr std::string_view kPercentTemplate = "####.##";
constexpr std::string_view kPrintNote =
    "NOTE: These estimates apply only within the analyte range tested in the ILS.";

void row(ReportOut& out, std::string_view label, std::initializer_list<RowPart> cells) {
  std::vector<RowPart> parts{{1, std::string(label)}};
  parts.insert(parts.end(), cells.begin(), cells.end());
  out.printRow(parts);
}

std::string value(double v) { return numOrUndefined(kValueTemplate, v); }
std::string percent(double v) { return numOrUndefined(kPercentTemplate, v); }

}  // namespace

bool constantSummaryCounts(const EvalData& d) { return d.constDone && !d.reproCaution; }

void emitConstantSummaryRows(ReportOut& out, const EvalData& d) {
  row(out, "Between-laboratory",
      {{28, value(d.constReproSD)}, {50, value(d.constReproSD * kIndexFactorWide)}});
  if (d.hasMinSD) row(out, "Minimum (Instrument)", {{28, value(d.constMinSD)}});
}

void emitRelativeSummaryRows(ReportOut& out, const EvalData& d) {
  const double p = 100 * d.relReproFrac;
  row(out, "Between-laboratory", {{32, percent(p)}, {54, percent(p * kIndexFactorWide)}});
  if (d.hasMinSD) row(out, "Minimum (Instrument)", {{32, percent(100 * d.relMinFrac)}});
}

void emitGeneralSummaryRows(ReportOut& out, const EvalData& d, bool concentration) {
  const auto a = [&](const GeneralFit& f) { return value(concentration ? f.aC : f.aR); };
  const auto b = [&](const GeneralFit& f) { return value(concentration ? f.bC : f.bR); };
  row(out, "Between-labs",
      {{22, a(d.genReproSD)}, {36, b(d.genReproSD)}, {50, a(d.genReproR)}, {64, b(d.genReproR)}});
  if (d.hasMinSD) row(out, "Minimum (Instrument)", {{22, a(d.genMinSD)}, {36, b(d.genMinSD)}});
}

void emitKHeading(ReportOut& out, std::string_view heading) {
  out.moveToColumn(10);
  out.printLine(heading);
}

void printModelSummaries(Printer& pr, const EvalData& d) {
  PrinterOut out(pr);
  out.printLine();
  out.moveToColumn(27);
  out.printLine("SUMMARY OF MODEL CONSTANTS");
  out.printLine();
  out.printLine();

  if (constantSummaryCounts(d)) {
    out.printLine(kConstantSummaryTitle);
    out.printLine();
    out.printLine(kSummarySdHeading);
    out.printLine(kSummaryRule);
    emitConstantSummaryRows(out, d);
    out.printLine();
    out.printLine(kPrintNote);
    out.printLine(kSummaryRule);
    out.printLine();
    out.printLine();
  }

  if (d.relDone) {
    out.printLine(kRelativeSummaryTitle);
    out.printLine();
    out.printLine("Variability Level           % std. dev.(rel)    % reproducibility (R)");
    out.printLine(kSummaryRule);
    emitRelativeSummaryRows(out, d);
    out.printLine();
    out.printLine(kPrintNote);
    out.printLine(kSummaryRule);
    out.printLine();
    out.printLine();
  }

  if (d.genDone) {
    static constexpr std::string_view kHeading =
        "Variability Level        K(SD)        K(relSD)        K(R)        K(relR)";
    for (std::string_view line : kGeneralSummaryTitle) out.printLine(line);
    out.printLine();
    out.printLine(" << Least-squares errors minimized with respect to ANALYTE CONCENTRATION. >>");
    emitKHeading(out, kHeading);
    out.printLine(kSummaryRule);
    emitGeneralSummaryRows(out, d, true);
    out.printLine(kSummaryRule);
    out.printLine();
    out.printLine("    << Least-squares errors minimized with respect to REPRODUCIBILITY. >>    ");
    emitKHeading(out, kHeading);
    out.printLine(kSummaryRule);
    emitGeneralSummaryRows(out, d, false);
    out.printLine();
    out.printLine("note: These estimates apply from zero to the highest ILS analyte content.");
    out.printLine(kSummaryRule);
  }
}

}  // namespace ils
