#include "ilscalc/reports/ils_data.h"

#include "common/kit/printout.h"
#include "ilscalc/reports/report_frame.h"
#include "reports/ils_data.h"

namespace ils {

Status printIlsData(Console& con, Study& s) {
  if (refuseWithoutData(con, s)) return Status::success();
  startPrintout(con, s.studyTitle);
  printIlsData(con.printer(), s);
  con.clear();
  return finishPrintout(con);
}

}  // namespace ils
