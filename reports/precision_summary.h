// The summary of statistical data: one row per material (two in day-to-day mode) with the
// number of laboratories, mean, s(min), s(R), R and R(rel) in entered units.
#pragma once

#include "common/console/printer.h"
#include "study/study.h"

namespace ils {

// Prints the summary after the heading, ending with the form-feed line.
void printPrecisionSummary(Printer& pr, const Study& s);

}  // namespace ils
