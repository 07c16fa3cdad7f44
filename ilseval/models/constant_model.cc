#include "ilseval/models/constant_model.h"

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

void constantModel(Console& con, EvalData& d) {
  con.clear();
  computeConstantModel(d);
  ConsoleOut out(con);
  emitConstantCautions(out, d);
  emitConstantEstimates(out, d, "Type        Standard Deviation  Predictive Index    Stat,'r-square'");
  con.locate(25, 20);
  con.print("Touch any key to continue");
  con.waitKey();
  con.clear();
  d.constDone = -1;
}

}  // namespace ils
