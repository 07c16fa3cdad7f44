// ILSEVAL's printed model results: every model calculated in this run, one section each.
#pragma once

#include "common/console/printer.h"
#include "common/platform/date.h"
#include "eval/eval_data.h"
#include "eval/general_fit.h"

namespace ils {

// Prints, after the heading, the constant and the relative section when calculated and, when
// the general model was calculated, its sections for the reproducibility SD, the index and
// (with minimum SDs) the minimum SD. Each section ends with the form-feed line; `today` is the
// date the general sections after the first show at column 60.
void printModelResults(Printer& pr, const EvalData& d, const Date& today);

// One general-model section, ending with the form-feed line. The section of the
// reproducibility SD starts with an empty line, the others with the date line.
void printGeneralFit(Printer& pr, const EvalData& d, GeneralStat stat, const Date& today);

}  // namespace ils
