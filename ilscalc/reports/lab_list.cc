#include "ilscalc/reports/lab_list.h"

#include "common/kit/printout.h"
#include "reports/lab_list.h"

namespace ils {

Status printLabList(Console& con, Study& s) {
  con.clear();
  con.locate(4, 1);
  con.printLine("If you want the lab names listed by their assigned number,");
  con.printLine("touch <ENTER>. If you want the numbers omitted and lab names");
  con.print("listed in alphabetical order, touch any other key: ");
  const bool numbered = con.waitKey() == "\r";

  startPrintout(con, s.studyTitle);
  printLabList(con.printer(), s, numbered);
  con.clear();
  return finishPrintout(con);
}

}  // namespace ils
