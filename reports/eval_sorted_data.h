// "SORTED DATA FROM THE ILS": the printed listing of the input data in their current order.
#pragma once

#include "common/console/printer.h"
#include "eval/eval_data.h"

namespace ils {

// Whether entry number `entry` is shown as a material letter: a study's materials are known by
// their letters, typed or recalled data by entry numbers. An entry number that has no letter
// (below A or beyond the character set) shows as a number.
bool showsMaterialLetter(const EvalData& d, int entry);

// Prints, after the heading, every material with its SDs, the index R and R in percent of the
// mean, ending with the form-feed line.
void printSortedData(Printer& pr, const EvalData& d);

}  // namespace ils
