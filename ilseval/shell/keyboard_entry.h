// Typing a new set of EVAL data at the keyboard.
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Initial Menu "create new EVAL data file": asks for a file name that is not yet in use, the
// title, whether minimum SDs are given and the number of materials, then reads each material's
// mean, reproducibility SD (and minimum SD) in columns. Sets dataEntered when a data set was
// typed; the typed data count as not yet stored. A count of 0 returns without data.
void keyboardEntry(Console& con, EvalData& d);

}  // namespace ils
