#include "ilscalc/reports/sample_stats.h"

#include "common/kit/printout.h"
#include "common/kit/prompts.h"
#include "ilscalc/entry/field_input.h"
#include "ilscalc/reports/report_frame.h"
#include "reports/page_frame.h"
#include "reports/sample_stats.h"

namespace ils {

Status printSampleStats(Console& con, Study& s) {
  if (refuseWithoutStats(con, s)) return Status::success();
  con.clear();
  con.locate(4, 1);
  con.printLine("If you want to print the statistics for all materials, touch <ENTER>.");
  con.printLine("If you want to print each material individually, touch any other key.");
  const bool all = con.waitKey() == "\r";
  startPrintout(con, s.studyTitle);
  con.clear();
  Printer& pr = con.printer();

  if (all) {
    printSampleStats(pr, s);
    con.clear();
    return finishPrintout(con);
  }

  // Every block printed counts, the same material again included.
  const int perPage = blocksPerPage(s);
  int count = 0;
  for (;;) {
    con.locate(4, 1);
    con.print("Enter the letter for the desired material: ");
    const int m = readMaterialLetter(con, s.matCount);
    printMaterialStatsBlock(pr, s, m);
    ++count;
    con.newLine();
    // Once the printer has failed nothing more reaches the paper: stop asking for materials.
    if (pr.failed()) break;
    if (askYesNo(con, "Do you wish to print statistics for another material?") == 0) break;
    con.clear();
    if (count % perPage == 0) printPageBreak(pr);
  }
  con.clear();
  printFormFeedLine(pr);
  return finishPrintout(con);
}

}  // namespace ils
