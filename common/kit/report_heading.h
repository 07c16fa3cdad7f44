// The three heading lines every study printout starts with, printed without a screen so that
// a dialogue and a program without one give the same bytes.
#pragma once

#include <string_view>

#include "common/console/printer.h"
#include "common/platform/date.h"

namespace ils {

// Prints the date "MM-DD-YYYY" at column 60, "An Interlaboratory Study of" at column 26 and
// the title centred (titleColumn), each on its own line. The printer has begun; the report
// continues on the fourth line.
void printReportHeading(Printer& pr, const Date& date, std::string_view title);

// The first of those lines alone: the date "MM-DD-YYYY" at column 60.
void printDateLine(Printer& pr, const Date& date);

}  // namespace ils
