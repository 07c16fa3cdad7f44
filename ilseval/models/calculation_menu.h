// The Calculation Menu: item "calculate method constants" of the ILSEVAL Main Menu.
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Refuses when there are no data or they are not sorted by mean; otherwise offers the
// model-selection help and the three model calculations until "x exit to main menu", then
// sets calcMenuUsed.
void calculationMenu(Console& con, EvalData& d);

// The help screen on choosing a precision model; waits for a key.
void modelSelectionHelp(Console& con);

}  // namespace ils
