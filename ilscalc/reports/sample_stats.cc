#include "ilscalc/reports/sample_stats.h"

#include "common/kit/printout.h"
#include "common/kit/prompts.h"
#include "ilscalc/entry/field_input.h"
#include "ilscalc/reports/report_frame.h"
#include "ilscalc/stats/material_stats_view.h"

namespace ils {

int blocksPerPage(const Study& s) {
  const int blockLines = s.labCount + 11;
  if (blockLines <= 0) return 1;
  const int perPage = (s.pageLength - 6) / blockLines;
  return perPage < 1 ? 1 : perPage;
}

void printSampleStats(Console& con, Study& s) {
  if (refuseWithoutStats(con, s)) return;
  con.clear();
  con.locate(4, 1);
  con.printLine("If you want to print the statistics for all materials, touch <ENTER>.");
  con.printLine("If you want to print each material individually, touch any other key.");
  const bool all = con.waitKey() == "\r";
  startPrintout(con, s.studyTitle);
  con.clear();
  const int perPage = blocksPerPage(s);
  int count = 0;

  if (all) {
    for (int m = 1; m <= s.matCount; ++m) {
      printMaterialStats(con, s, m);
      ++count;
      if (count % perPage == 0 && m < s.matCount) pageBreak(con);
    }
    con.clear();
    printFormFeedLine(con);
    finishPrintout(con);
    return;
  }

  for (;;) {
    con.locate(4, 1);
    con.print("Enter the letter for the desired material: ");
    const int m = readMaterialLetter(con, s.matCount);
    printMaterialStats(con, s, m);
    ++count;
    con.newLine();
    // Once the printer has failed nothing more reaches the paper: stop asking for materials.
    if (con.printer().failed()) break;
    if (askYesNo(con, "Do you wish to print statistics for another material?") == 0) break;
    con.clear();
    if (count % perPage == 0) pageBreak(con);
  }
  con.clear();
  printFormFeedLine(con);
  finishPrintout(con);
}

}  // namespace ils
