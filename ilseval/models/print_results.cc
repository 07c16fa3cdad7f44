#include "ilseval/models/print_results.h"

#include "common/kit/printout.h"
#include "reports/eval_results.h"

namespace ils {

Status printResults(Console& con, EvalData& d) {
  if (!d.anyModelDone()) {
    con.clear();
    con.locate(4, 1);
    con.printLine("No constants have been calculated.  Press any key to return to the main menu");
    con.printLine("and use Calculate to provide the constants for at least one precision model.");
    con.waitKey();
    con.clear();
    return Status::success();
  }
  startPrintout(con, d.evalTitle);
  printModelResults(con.printer(), d, con.today());
  return finishPrintout(con);
}

}  // namespace ils
