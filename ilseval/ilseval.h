// The ILSEVAL program: start-up, the Initial Menu that obtains the EVAL data, the count check
// and the Main Menu.
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Runs one whole session of ILSEVAL on `con` with `d` as its program state. Ends by
// endProgram() (ProgramEnd) on every way out.
[[noreturn]] void runIlseval(Console& con, EvalData& d);

}  // namespace ils
