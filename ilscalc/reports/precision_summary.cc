#include "ilscalc/reports/precision_summary.h"

#include "common/kit/printout.h"
#include "ilscalc/reports/report_frame.h"
#include "reports/precision_summary.h"

namespace ils {

Status printPrecisionSummary(Console& con, Study& s) {
  if (refuseWithoutStats(con, s)) return Status::success();
  startPrintout(con, s.studyTitle);
  printPrecisionSummary(con.printer(), s);
  con.clear();
  return finishPrintout(con);
}

}  // namespace ils
