// The h and k consistency tables: 100h and 100k of every laboratory and material, marked
// against the critical values, in blocks of at most 11 materials.
#pragma once

#include "common/console/printer.h"
#include "study/study.h"

namespace ils {

// Prints both tables after the heading, the k table on a new sheet under repeated title lines
// when the two do not fit on one, ending with the form-feed line.
void printHKTables(Printer& pr, const Study& s);

}  // namespace ils
