// The dialogue of the full statistics of the materials.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Printer Menu item 4: all materials or materials chosen one by one, printed as the blocks of
// reports/sample_stats.h. Refuses, printing nothing, while no statistics exist.
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printSampleStats(Console& con, Study& s);

}  // namespace ils
