// The Calculate Menu: brings stored statistics in, scales the results, calculates the
// statistics of all materials or of a selected one, shows them, and offers to store them.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Main Menu "calculate statistics".
void calculateMenu(Console& con, Study& s);
// Menu item 1: every material that has data, then offers to view materials.
void calcAllMaterials(Console& con, Study& s);
// Menu item 2: one material at a time, until the user declines another.
void calcSelectedMaterial(Console& con, Study& s);

// The statistics of material m, then the few-laboratories notice when fewer than three
// laboratories have data (row 4, column 10, two beeps, 5 seconds that a key cuts short).
void computeMaterialStats(Console& con, Study& s, int m);

// True when at least one laboratory has data for material m (after the scaling pass).
bool materialHasData(const Study& s, int m);

}  // namespace ils
