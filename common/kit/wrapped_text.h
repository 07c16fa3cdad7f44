// A message longer than a screen line, shown in lines broken at blanks.
#pragma once

#include <string_view>

#include "common/console/console.h"

namespace ils {

// Prints `text` from the cursor's column in lines of at most `width` characters, broken at
// blanks (a word longer than that is cut), each ending the line.
void printWrapped(Console& con, std::string_view text, size_t width = 79);

}  // namespace ils
