// The display of the input data: sorts the materials by ascending mean, pages through them with
// their relative SDs, and prints the sorted listing.
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Main Menu item "display input data". The sort is permanent and opens the Calculation Menu.
void displayInputData(Console& con, EvalData& d);

// "SORTED DATA FROM THE ILS": every material with its SDs, the index R and R in percent of
// the mean, ending with a form feed.
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printSortedData(Console& con, EvalData& d);

// Rows a page of the display holds: the 19 rows of the list area, so none scrolls out of view
// before the key wait.
inline constexpr int kDisplayPageRows = 19;

}  // namespace ils
