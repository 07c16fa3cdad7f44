// The Data Input Menu of ILSCALC: result entry, correction and the data view; on leaving, the
// comments and the storing of the results.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Main Menu item 1; returns on "x exit to MainMenu".
void dataInputMenu(Console& con, Study& s);

}  // namespace ils
