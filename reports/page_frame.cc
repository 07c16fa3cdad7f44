#include "reports/page_frame.h"

namespace ils {

void printFormFeedLine(Printer& pr) { pr.printLine("\f"); }

void printPageBreak(Printer& pr) {
  printFormFeedLine(pr);
  for (int i = 0; i < 4; ++i) pr.newLine();
}

}  // namespace ils
