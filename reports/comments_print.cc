#include "reports/comments_print.h"

#include "reports/page_frame.h"

namespace ils {

void printComments(Printer& pr, const Study& s) {
  pr.newLine();
  pr.newLine();
  pr.printLine("Comments on the test materials concern especially any observations");
  pr.printLine("of original test data that has been deleted or replaced.");
  pr.newLine();
  pr.newLine();
  for (int i = 1; i <= s.matCount; ++i) {
    pr.print("Material ");
    pr.printLine(materialLetter(i));
    // A comment keeps the line breaks (CR) of its entry; the printer ends a line at each.
    pr.printLine(s.matComment(i));
    pr.newLine();
  }
  printFormFeedLine(pr);
}

}  // namespace ils
