// The relative precision model: item "relative model" of the Calculation Menu (its listing
// row, which the printed results repeat, is in reports/eval_model_parts.h).
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Computes the relative model, shows the relative SDs and the listing of observed and
// calculated SDs a page at a time, and sets relDone.
void relativeModel(Console& con, EvalData& d);

}  // namespace ils
