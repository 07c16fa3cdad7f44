#include "reports/eval_model_parts.h"

#include <string>
#include <vector>

#include "common/kit/numfmt.h"
#include "eval/constant_fit.h"
#include "eval/model_math.h"

namespace ils {

namespace {

constexpr std::string_view kRsqTemplate = "#.########";

void cautionLines(ReportOut& out, std::string_view which) {
  out.printLine("Regression analysis suggests that, at the 95 % confidence level, your data");
  out.printLine("may not be estimated properly over the concentration range of the ILS");
  out.printLine("by a single value for the " + std::string(which) + " standard deviation.");
}

std::string value(double v) { return numOrUndefined(kValueTemplate, v); }

// A relative value b in percent in "  ##.## %". The word "undefined", wider than the number,
// follows the template's two leading blanks, so two values of a line never run together.
std::string relativeValueText(double b) {
  static constexpr std::string_view kTemplate = "  ##.## %";
  const double percent = b * 100;
  return isDefined(percent) ? formatUsing(kTemplate, {percent}) : "  undefined";
}

// a / b, undefined when b is 0.
double ratio(double a, double b) { return b != 0 ? a / b : kUndefined; }

const char* failureText(int16_t failure) {
  switch (failure) {
    case kFitTooFewMaterials:
      return "it needs data for at least two materials.";
    case kFitEqualMeans:
      return "the means are all equal or too close together.";
    case kFitZeroMean:
      return "a mean of 0 would get an infinite weight.";
    case kFitZeroValue:
      return "an observed value of 0 would get an infinite weight.";
    default:
      return "";
  }
}

void equation(ReportOut& out, std::string_view which, int16_t failure, double a, double b,
              std::string_view end) {
  if (failure != kFitMade) {
    out.printLine("     " + std::string(which) + " = undefined: " + failureText(failure));
    return;
  }
  out.printLine("     " + std::string(which) + " = SQRT ( " + value(a) + "^2 + ( C X " + value(b) +
                " )^2 )" + std::string(end));
}

}  // namespace

void emitConstantCautions(ReportOut& out, const EvalData& d) {
  if (d.reproCaution) {
    out.printLine();
    out.printLine("CAUTION!");
    cautionLines(out, "REPRODUCIBILITY");
  }
  if (d.hasMinSD && d.minCaution) {
    out.printLine();
    if (!d.reproCaution) out.printLine("CAUTION!");
    cautionLines(out, "MINIMUM");
  }
  // Both tests regress on the same means, so they fail together and for the same reason.
  int16_t failure = d.reproTestFailure;
  if (failure == kTestMade && d.hasMinSD) failure = d.minTestFailure;
  if (failure == kTestTooFewMaterials) {
    out.printLine();
    out.printLine("NOTE: No regression test is possible with fewer than three test materials.");
  } else if (failure == kTestEqualMeans) {
    out.printLine();
    out.printLine("NOTE: No regression test is possible when every material has the same mean.");
  }
}

void emitConstantEstimates(ReportOut& out, const EvalData& d, std::string_view columnHeading) {
  out.printLine();
  out.printLine("If caution statements appear above, the statistics given below may be");
  out.printLine("meaningless.  NOTE WELL!!  The absence of a caution statement does NOT");
  out.printLine("imply that these estimates provide the best available summary of the");
  out.printLine("ILS statistics over the concentration range covered by the study.");
  out.printLine();
  out.printLine("   ESTIMATES OF THE ILS STATISTICS (Independent of concentration)");
  out.printLine();
  out.printLine(columnHeading);

  out.printRow({{1, "Between-lab"},
                {15, numOrUndefined(kValueTemplate, d.constReproSD)},
                {35, numOrUndefined(kValueTemplate, d.constReproSD * kIndexFactorWide)},
                {55, numOrUndefined(kRsqTemplate, d.constReproRsq)}});
  if (d.hasMinSD) {
    out.printRow({{1, "Minimum"},
                  {15, numOrUndefined(kValueTemplate, d.constMinSD)},
                  {55, numOrUndefined(kRsqTemplate, d.constMinRsq)}});
  }
}

std::string percentText(double percent) { return numOrUndefined("####.## %", percent); }

std::string relativeRow(int entry, double mean, double sd, double calc) {
  // The row template " ###  ####.########  ####.########  ####.########" field by field, so
  // that an undefined value shows as such in its own field.
  return " " + formatUsing("###", {static_cast<double>(entry)}) + "  " +
         numOrUndefined(kValueTemplate, mean) + "  " + numOrUndefined(kValueTemplate, sd) + "  " +
         numOrUndefined(kValueTemplate, calc);
}

void emitGeneralTitle(ReportOut& out) {
  out.printLine("      RELATIONSHIP BETWEEN THE ILS STATISTICS AND ANALYTE CONCENTRATION");
  out.printLine("             Least-squares Curve-fit Using the Analytical Model");
  out.printLine();
  out.printLine("    sC is the estimate, error minimized with respect to CONCENTRATION.");
  out.printLine("    sR is the estimate, error minimized with respect to REPRODUCIBILITY.");
  out.printLine(kGeneralRule);
}

void emitGeneralColumns(ReportOut& out) {
  out.printLine("     EN       Mean             Obs.          Calc. sC        Calc. sR");
}

std::vector<RowPart> generalRowParts(const EvalData& d, GeneralStat stat, const GeneralFit& f,
                                     int i) {
  const size_t at = static_cast<size_t>(i);
  const double mean = d.evalMean[at];
  return {{1, formatUsing("##", {static_cast<double>(i)})},
          {5, formatUsing(" ##", {static_cast<double>(d.entryNo[at])})},
          {10, value(mean)},
          {26, value(observedValue(d, stat, i))},
          {42, value(modelSD(mean, f.aC, f.bC))},
          {58, value(modelSD(mean, f.aR, f.bR))}};
}

void emitGeneralRow(ReportOut& out, const EvalData& d, GeneralStat stat, const GeneralFit& f,
                    int i) {
  out.printParts(generalRowParts(d, stat, f, i));
}

void emitGeneralEquations(ReportOut& out, const GeneralKey& k, const GeneralFit& f) {
  const std::string name(k.name);
  out.printLine("The equations of the model for estimates of the " + name + " are:");
  equation(out, "sC", f.cFailure, f.aC, f.bC, ", and");
  equation(out, "sR", f.rFailure, f.aR, f.bR, ".");
  out.printLine();
  out.printLine("If these equations fit the ILS data properly, the method has the following");
  out.printLine("precision characteristics (the first value -- minimum error relative to");
  out.printLine("CONCENTRATION; second value -- minimum error relative to REPRODUCIBILITY):");
  out.printLine();
  out.printLine("C(tr), (the transition concentration) is:" + value(ratio(f.aC, f.bC)) +
                value(ratio(f.aR, f.bR)));
  out.printLine();
  out.printLine("Below C(tr), the " + name + " approaches a constant value:");
  out.moveToColumn(45);
  out.printLine(value(f.aC) + value(f.aR));
  out.printLine();
  out.printLine("Above C(tr), the " + name + " approaches C times its relative value.");
  out.printLine("Estimates of the relative value (in percent):" + relativeValueText(f.bC) +
                relativeValueText(f.bR));
}

}  // namespace ils
