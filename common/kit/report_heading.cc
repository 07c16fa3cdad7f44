#include "common/kit/report_heading.h"

#include "common/kit/menu.h"
#include "common/kit/printout.h"

namespace ils {

void printReportHeading(Printer& pr, const Date& date, std::string_view title) {
  pr.moveToColumn(60);
  pr.printLine(dateText(date));
  pr.moveToColumn(26);
  pr.printLine("An Interlaboratory Study of");
  pr.moveToColumn(titleColumn(title));
  pr.printLine(title);
}

}  // namespace ils
