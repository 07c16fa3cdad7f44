// The printout of the comment on every test material.
#pragma once

#include "common/console/printer.h"
#include "study/study.h"

namespace ils {

// Prints the comments after the heading, ending with the form-feed line.
void printComments(Printer& pr, const Study& s);

}  // namespace ils
