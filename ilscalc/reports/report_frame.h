// What the dialogues of the six printed reports share: the refusal when there is nothing to
// print. The printed lines themselves are in reports/.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// True (after telling the user and pausing) when no statistics exist to report.
bool refuseWithoutStats(Console& con, const Study& s);

// True (after telling the user and pausing) when no ILS data exist to print.
bool refuseWithoutData(Console& con, const Study& s);

}  // namespace ils
