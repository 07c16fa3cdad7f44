// The h and k consistency tables: 100h and 100k of every laboratory and material, marked
// against the critical values, in blocks of at most 11 materials.
#pragma once

#include "common/console/printer.h"
#include "study/study.h"

namespace ils {

// Prints both tables after the heading, the k table on a new sheet under repeated title lines
// when the two do not fit on one, ending with the form-feed line.
void printHKTables(Printer& pr, const Study& s);

// 100 x the critical value the tables print for material m (h when `h`, else k), or -1 where
// the table has none: fewer than three laboratories with data, or (for k) a replicate count
// outside 2..10. More than 30 laboratories take the value for 30.
int hkCriticalPct(const Study& s, int m, bool h);

}  // namespace ils
