#include "ilscalc/reports/ils_data.h"

#include "common/kit/printout.h"
#include "ilscalc/reports/report_frame.h"
#include "reports/ils_data.h"

namespace ils {

void printIlsData(Console& con, Study& s) {
  if (refuseWithoutData(con, s)) return;
  startPrintout(con, s.studyTitle);
  printIlsData(con.printer(), s);
  con.clear();
  finishPrintout(con);
}

}  // namespace ils
