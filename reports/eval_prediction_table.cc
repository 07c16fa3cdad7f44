#include "reports/eval_prediction_table.h"

#include <string>

#include "eval/model_math.h"

namespace ils {

void emitPredictionTable(ReportOut& out, const EvalData& d, const std::vector<double>& levels) {
  out.moveToColumn(24);
  out.printLine("PREDICTED REPRODUCIBILITY INDEX");
  out.printLine();
  out.moveToColumn(10);
  out.printLine("Reproducibility Index Symbols:");
  out.moveToColumn(10);
  out.printLine("R(c) = error minimized relative to Concentration");
  out.moveToColumn(10);
  out.printLine("R(r) = error minimized relative to Reproducibility");
  out.printLine();
  out.moveToColumn(12);
  out.print("Analyte Content");
  out.moveToColumn(31);
  out.print("Predicted R(c)");
  out.moveToColumn(50);
  out.printLine("Predicted R(r)");
  out.moveToColumn(12);
  out.printLine(std::string(52, '_'));

  const GeneralFit& f = d.genReproR;
  for (double level : levels) {
    out.moveToColumn(12);
    out.print(numOrUndefined(kValueTemplate, level));
    out.moveToColumn(31);
    out.print(numOrUndefined(kValueTemplate, modelSD(level, f.aC, f.bC)));
    out.moveToColumn(50);
    out.print(numOrUndefined(kValueTemplate, modelSD(level, f.aR, f.bR)));
    out.newLine();
  }
}

void printPredictionTable(Printer& pr, const EvalData& d, const std::vector<double>& levels) {
  PrinterOut out(pr);
  emitPredictionTable(out, d, levels);
  out.printLine("\f");
}

}  // namespace ils
