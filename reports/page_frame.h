// What the printed reports share between their lines: the form-feed line that ends a report
// (or a sheet) and the page break between blocks.
#pragma once

#include "common/console/printer.h"

namespace ils {

// Prints a line holding only the form-feed character, so the next output starts on a new sheet.
void printFormFeedLine(Printer& pr);

// Prints the form-feed line, then four empty lines.
void printPageBreak(Printer& pr);

}  // namespace ils
