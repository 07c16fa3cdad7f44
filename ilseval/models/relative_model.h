// The relative precision model: item "relative model" of the Calculation Menu, and the
// listing row that the printed results repeat.
#pragma once

#include <string>

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Computes the relative model, shows the relative SDs and the listing of observed and
// calculated SDs a page at a time, and sets relDone.
void relativeModel(Console& con, EvalData& d);

// A relative SD in percent, "####.## %".
std::string percentText(double percent);

// One listing row, " ###  ####.########  ####.########  ####.########": entry number, mean,
// observed SD and calculated SD.
std::string relativeRow(int entry, double mean, double sd, double calc);

}  // namespace ils
