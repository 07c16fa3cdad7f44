// What the six printed reports share: the refusal when there is nothing to print, the page
// break and the closing form-feed line.
#pragma once

#include "common/console/console.h"
#include "ilscalc/shell/study.h"

namespace ils {

// Prints a line holding only the form-feed character, then four empty lines.
void pageBreak(Console& con);

// Prints a line holding only the form-feed character, so the next report starts on a new sheet.
void printFormFeedLine(Console& con);

// True (after telling the user and pausing) when no statistics exist to report.
bool refuseWithoutStats(Console& con, const Study& s);

// True (after telling the user and pausing) when no ILS data exist to print.
bool refuseWithoutData(Console& con, const Study& s);

}  // namespace ils
