// ILSEVAL's printed model results: every model calculated in this run, one section each.
#pragma once

#include <string_view>

#include "common/console/printer.h"
#include "eval/eval_data.h"

namespace ils {

struct Date;  // common/console/console.h

// Prints, after the heading, the constant and the relative section when calculated and, when
// the general model was calculated, its sections for "reproSD", "reproR" and (with minimum
// SDs) "minSD". Each section ends with the form-feed line; `today` is the date the general
// sections after the first show at column 60.
void printModelResults(Printer& pr, const EvalData& d, const Date& today);

// One general-model section for "reproSD", "reproR" or "minSD", ending with the form-feed
// line. The "reproSD" section starts with an empty line, the others with the date line.
void printGeneralFit(Printer& pr, const EvalData& d, std::string_view key, const Date& today);

}  // namespace ils
