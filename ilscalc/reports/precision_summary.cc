#include "ilscalc/reports/precision_summary.h"

#include "common/kit/printout.h"
#include "ilscalc/reports/report_frame.h"
#include "reports/precision_summary.h"

namespace ils {

void printPrecisionSummary(Console& con, Study& s) {
  if (refuseWithoutStats(con, s)) return;
  startPrintout(con, s.studyTitle);
  printPrecisionSummary(con.printer(), s);
  con.clear();
  finishPrintout(con);
}

}  // namespace ils
