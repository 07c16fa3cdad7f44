#include "ilscalc/reports/comments_print.h"

#include "common/kit/printout.h"
#include "reports/comments_print.h"

namespace ils {

Status printComments(Console& con, Study& s) {
  startPrintout(con, s.studyTitle);
  printComments(con.printer(), s);
  return finishPrintout(con);
}

}  // namespace ils
