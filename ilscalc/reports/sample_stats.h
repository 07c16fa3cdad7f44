// The full statistics of the materials, one printed block per material, laid out on pages.
#pragma once

#include "common/console/console.h"
#include "ilscalc/shell/study.h"

namespace ils {

// Printer Menu item 4: all materials or materials chosen one by one. Refuses, printing
// nothing, while no statistics exist.
void printSampleStats(Console& con, Study& s);

// Material blocks per page: (pageLength - 6) / (labCount + 11), at least 1, so a page length
// too small for one block puts each block on a page of its own.
int blocksPerPage(const Study& s);

}  // namespace ils
