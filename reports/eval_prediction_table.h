// The table of reproducibility indices R that the general model, fitted to the reproducibility
// index, predicts at given analyte levels, by both fitting criteria.
#pragma once

#include <vector>

#include "common/console/printer.h"
#include "eval/eval_data.h"
#include "reports/eval_text.h"

namespace ils {

// The heading, the symbols and one row per level, the same on the screen and on paper.
void emitPredictionTable(ReportOut& out, const EvalData& d, const std::vector<double>& levels);

// Prints the table after the heading, ending with the form-feed line.
void printPredictionTable(Printer& pr, const EvalData& d, const std::vector<double>& levels);

}  // namespace ils
