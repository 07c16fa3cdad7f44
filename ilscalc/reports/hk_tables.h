// The h and k consistency tables: 100h and 100k of every laboratory and material, marked
// against the critical values, in blocks of at most 11 materials.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Printer Menu item 5. Refuses, printing nothing, while no statistics exist.
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printHKTables(Console& con, Study& s);

}  // namespace ils
