// The printed model results: item "print results on printer" of the ILSEVAL Main Menu.
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Readies the printer and prints every model calculated in this run (printModelResults). Says
// so on the screen, printing nothing, when no model has been calculated.
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printResults(Console& con, EvalData& d);

}  // namespace ils
