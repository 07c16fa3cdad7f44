// The printout of the comment on every test material.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Printer Menu item 3.
void printComments(Console& con, Study& s);

}  // namespace ils
