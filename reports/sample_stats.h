// The full statistics of the materials, one printed block per material, laid out on pages.
#pragma once

#include "common/console/printer.h"
#include "study/study.h"

namespace ils {

// Prints the statistics block of material m: exactly labCount + 10 lines, no page break.
void printMaterialStatsBlock(Printer& pr, const Study& s, int m);

// Material blocks per page: (pageLength - 6) / (labCount + 11), at least 1, so a page length
// too small for one block puts each block on a page of its own.
int blocksPerPage(const Study& s);

// Prints the blocks of every material after the heading, a page break (printPageBreak) after
// every blocksPerPage-th block but the last, and ends with the form-feed line.
void printSampleStats(Printer& pr, const Study& s);

}  // namespace ils
