// The Summary Menu: which model constants are available, and the constants of every model that
// counts, gathered on one screen per model or on the printer.
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Main Menu item "model constants summaries". Open once the Calculation Menu has been left.
void summaryMenu(Console& con, EvalData& d);

// Tells for each model whether its constants are available.
void showAvailability(Console& con, EvalData& d);

// One screen per model that counts: the constant model unless its reproducibility regression
// test raised the caution, the relative and the general model when calculated.
void showModelSummaries(Console& con, EvalData& d);

// The same summaries on the printer, worded for paper. Ends without a form feed, so the next
// printout continues on the same sheet.
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printModelSummaries(Console& con, EvalData& d);

}  // namespace ils
