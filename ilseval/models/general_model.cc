#include "ilseval/models/general_model.h"

#include <string>
#include <vector>

#include "common/kit/numfmt.h"
#include "eval/model_math.h"

namespace ils {

namespace {

std::string value(double v) { return numOrUndefined(kValueTemplate, v); }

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

void generalFitFor(Console& con, EvalData& d, std::string_view key) {
  d.*generalKey(key).record = fitGeneralModel(d, key);
  showGeneralFit(con, d, key);
}

}  // namespace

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

std::vector<RowPart> generalRowParts(const EvalData& d, std::string_view key, const GeneralFit& f,
                                     int i) {
  const size_t at = static_cast<size_t>(i);
  const double mean = d.evalMean[at];
  return {{1, formatUsing("##", {static_cast<double>(i)})},
          {5, formatUsing(" ##", {static_cast<double>(d.entryNo[at])})},
          {10, value(mean)},
          {26, value(observedValue(d, key, i))},
          {42, value(modelSD(mean, f.aC, f.bC))},
          {58, value(modelSD(mean, f.aR, f.bR))}};
}

void emitGeneralRow(ReportOut& out, const EvalData& d, std::string_view key, const GeneralFit& f,
                    int i) {
  out.printParts(generalRowParts(d, key, f, i));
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
  out.printLine("Estimates of the relative value (in percent):" +
                numOrUndefined("  ##.## %", f.bC * 100) + numOrUndefined("  ##.## %", f.bR * 100));
}

void showGeneralFit(Console& con, EvalData& d, std::string_view key) {
  const GeneralKey& k = generalKey(key);
  const GeneralFit& f = d.*k.record;
  ConsoleOut out(con);

  con.clear();
  emitGeneralTitle(out);
  // A long title is cut at the screen's edge so that the list keeps its rows.
  con.print((std::string(k.heading) + d.evalTitle).substr(0, kCols));
  con.locate(8, 1);
  emitGeneralColumns(out);
  con.locate(25, 5);
  con.print("Touch any key to continue ...         EN = entry number");

  // Pages of up to 16 materials; a row that wide values make take two screen rows counts
  // both, and a material that no longer fits starts the next page.
  con.setRegion(9, 24);
  con.clear();
  ListArea area(con, 9, 24);
  int onPage = 0;
  for (int i = 1; i <= d.evalCount; ++i) {
    const std::vector<std::string> lines = layOutRow(generalRowParts(d, key, f, i));
    if (onPage == 16 || !area.fits(lines.size())) {
      con.waitKey();
      con.clear();
      area.newPage();
      onPage = 0;
    }
    area.write(lines);
    ++onPage;
  }
  if (d.evalCount > 0) {
    con.waitKey();
    con.clear();
  }

  con.setRegion(8, 25);
  con.clear();
  con.locate(25, 5);
  con.print("Touch any key to continue ...                          ");
  con.setRegion(8, 24);
  con.locate(8, 1);
  out.printLine();
  emitGeneralEquations(out, k, f);
  con.waitKey();
  con.resetRegion();
  con.clear();
}

void generalModel(Console& con, EvalData& d) {
  generalFitFor(con, d, "reproSD");
  generalFitFor(con, d, "reproR");
  if (d.hasMinSD) generalFitFor(con, d, "minSD");
  d.genDone = -1;
}

}  // namespace ils
