// The ILSCALC Main Menu loop, until "x exit program".
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

void mainMenu(Console& con, Study& s);

}  // namespace ils
