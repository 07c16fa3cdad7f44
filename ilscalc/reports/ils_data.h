// The ILS data printout: every replicate result as typed, laboratories down and materials
// across in blocks of five, each block on new sheets numbered "Page n - Part p".
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Printer Menu item 2. Refuses, printing nothing, while no ILS data exist.
void printIlsData(Console& con, Study& s);

}  // namespace ils
