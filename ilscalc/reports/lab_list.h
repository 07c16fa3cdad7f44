// The dialogue of the list of the coordinator, the laboratories and the test materials.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Printer Menu item 1: asks whether the laboratories are listed by number or alphabetically,
// readies the printer and prints the list (reports/lab_list.h).
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printLabList(Console& con, Study& s);

}  // namespace ils
