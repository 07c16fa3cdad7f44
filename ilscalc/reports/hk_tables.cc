#include "ilscalc/reports/hk_tables.h"

#include "common/kit/printout.h"
#include "ilscalc/reports/report_frame.h"
#include "reports/hk_tables.h"

namespace ils {

Status printHKTables(Console& con, Study& s) {
  if (refuseWithoutStats(con, s)) return Status::success();
  startPrintout(con, s.studyTitle);
  con.clear();
  printHKTables(con.printer(), s);
  return finishPrintout(con);
}

}  // namespace ils
