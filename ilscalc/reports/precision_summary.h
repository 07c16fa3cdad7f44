// The summary of statistical data: one row per material (two in day-to-day mode) with the
// number of laboratories, mean, s(min), s(R), R and R(rel) in entered units.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Printer Menu item 6. Refuses, printing nothing, while no statistics exist.
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printPrecisionSummary(Console& con, Study& s);

}  // namespace ils
