// The printout of the comment on every test material.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Printer Menu item 3.
// Fails, with the printer's message, when the printout failed (the user has been told).
Status printComments(Console& con, Study& s);

}  // namespace ils
