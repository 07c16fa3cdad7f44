// The statistics of one material as a full screen (after a calculation): the laboratory table
// in scaled units, then the mean, s(min), the lines of the duplicates mode, s(R), R and R(rel)
// in entered units. The printed block of the same statistics is reports/sample_stats.h.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Shows the statistics of material m: clears the screen, the table pauses after every 14th
// laboratory, offers the material's comment, and clears the whole screen on leaving.
void showMaterialStats(Console& con, const Study& s, int m);

}  // namespace ils
