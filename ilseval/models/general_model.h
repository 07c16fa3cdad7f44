// The general analytical model: item "general analytical model" of the Calculation Menu and
// its screens (the texts they share with the printed results are in reports/eval_model_parts.h).
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"
#include "eval/general_fit.h"

namespace ils {

// Fits and shows the reproducibility SD, the index and, when hasMinSD, the minimum SD; sets
// genDone.
void generalModel(Console& con, EvalData& d);

// The screens of one fit: the observed and calculated values in pages of 16 rows, then the
// equations and precision characteristics.
void showGeneralFit(Console& con, EvalData& d, GeneralStat stat);

}  // namespace ils
