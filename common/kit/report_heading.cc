#include "common/kit/report_heading.h"

#include "common/kit/menu.h"
#include "common/kit/printout.h"

namespace ils {

void printDateLine(Printer& pr, const Date& date) {
  pr.moveToColumn(60);
  pr.printLine(dateText(date));
}

void printReportHeading(Printer& pr, const Date& date, std::string_view title) {
  printDateLine(pr, date);
  pr.moveToColumn(26);
  pr.printLine("An Interlaboratory Study of");
  pr.moveToColumn(titleColumn(title));
  pr.printLine(title);
}

}  // namespace ils
