// The opening question of both programs: where the data files live.
#pragma once

#include <string>
#include <string_view>

#include "common/console/console.h"

namespace ils {

// Clears the screen, shows the program's title at row 2, column `titleCol`, explains the
// choice from row 4 and returns the typed directory (a text entry; empty keeps the current one).
std::string askDataDirectory(Console& con, std::string_view title, int titleCol);

}  // namespace ils
