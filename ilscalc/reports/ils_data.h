// The ILS data printout: every replicate result as typed, laboratories down and materials
// across in blocks of five, each block on new sheets numbered "Page n - Part p".
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Printer Menu item 2. Refuses, printing nothing, while no ILS data exist.
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printIlsData(Console& con, Study& s);

}  // namespace ils
