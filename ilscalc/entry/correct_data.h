// Correction of single cells: pick a laboratory and a material, see the stored results beside
// empty fields, and type new values or keep the old ones with Enter.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Data Input Menu item 3.
void correctData(Console& con, Study& s);

}  // namespace ils
