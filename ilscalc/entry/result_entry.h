// Typing the replicate results: every laboratory in turn (sequential entry), or all materials
// of one laboratory chosen by number. Both change the study in memory only.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Data Input Menu item 1: every laboratory and, within it, every material.
void enterSequential(Console& con, Study& s);
// Data Input Menu item 2: all materials of laboratories named by number, one after another.
void enterForLab(Console& con, Study& s);

}  // namespace ils
