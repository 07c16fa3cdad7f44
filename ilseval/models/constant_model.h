// The constant precision model: item "constant model" of the Calculation Menu (the texts it
// shares with the printed results are in reports/eval_model_parts.h).
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Computes the constant model, shows its cautions and estimates, waits for a key and sets
// constDone.
void constantModel(Console& con, EvalData& d);

}  // namespace ils
