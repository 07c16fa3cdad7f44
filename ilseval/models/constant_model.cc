#include "ilseval/models/constant_model.h"

#include "eval/constant_fit.h"
#include "ilseval/models/model_text.h"
#include "reports/eval_model_parts.h"

namespace ils {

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
  d.constDone = true;
}

}  // namespace ils
