// The constant precision model: item "constant model" of the Calculation Menu, and the parts
// of its output that the printed results repeat.
#pragma once

#include <string_view>

#include "common/console/console.h"
#include "eval/eval_data.h"
#include "ilseval/models/model_text.h"

namespace ils {

// Computes the constant model, shows its cautions and estimates, waits for a key and sets
// constDone.
void constantModel(Console& con, EvalData& d);

// The caution blocks of the regression tests (and, when no test could be made, a note
// saying so), each starting with an empty line.
void emitConstantCautions(ReportOut& out, const EvalData& d);

// From the empty line before the note "If caution statements appear above, ..." to the
// "Between-lab" and "Minimum" rows, under the given column heading.
void emitConstantEstimates(ReportOut& out, const EvalData& d, std::string_view columnHeading);

}  // namespace ils
