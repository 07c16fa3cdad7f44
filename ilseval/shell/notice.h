// The short message screens of ILSEVAL: a few lines, a key to go on.
#pragma once

#include <initializer_list>
#include <string_view>

#include "common/console/console.h"

namespace ils {

// Clears the screen, shows the lines one below the other from `row`, column `col` (an empty
// line leaves its row blank), waits for a key and clears the screen again.
void showNotice(Console& con, int row, int col, std::initializer_list<std::string_view> lines);

// Clears the screen and shows `message` from (row, col), folded (foldText) to the columns from
// col to 80 with each further line at col, and `closing` at col on the row below it; when that
// would pass row 25 the whole starts higher. The cursor is left after `closing`.
void showFolded(Console& con, int row, int col, std::string_view message,
                std::string_view closing);

}  // namespace ils
