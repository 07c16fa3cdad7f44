// The printed model results: item "print results on printer" of the ILSEVAL Main Menu.
#pragma once

#include <string_view>

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Prints every model calculated in this run: constant, relative, and one general section per
// fitted statistic. Says so on the screen when no model has been calculated.
void printResults(Console& con, EvalData& d);

// One general-model section for "reproSD", "reproR" or "minSD", ending with a form feed.
void printGeneralFit(Console& con, const EvalData& d, std::string_view key);

}  // namespace ils
