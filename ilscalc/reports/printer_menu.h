// The Printer Menu: the entry to every printed report of the study.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Main Menu item 4: runs the menu until its exit item is chosen.
void printerMenu(Console& con, Study& s);

}  // namespace ils
