// The table of reproducibility indices R that the general model, fitted to the reproducibility
// index, predicts at analyte levels the user types, by both fitting criteria.
#pragma once

#include <vector>

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Main Menu item "table of precision estimates": asks for 1 to 10 levels, shows the table and
// offers to print it. Needs the general model.
void predictionTable(Console& con, EvalData& d);

// Prints the table for the accepted levels, ending with a form feed.
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printPredictionTable(Console& con, EvalData& d, const std::vector<double>& levels);

}  // namespace ils
