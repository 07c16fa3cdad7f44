// Messages longer than the rest of a row (a long path, a file name with its reason), folded so
// that no word or name is cut at the end of a row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/console/console.h"

namespace ils {

// The text as lines of at most `width` characters: each line ends at the last blank (which
// is dropped) or after the last path separator ("\" or "/") that lets it fit. A run with
// neither that is longer than `width` is cut at `width`. A text that fits is one line.
std::vector<std::string> foldText(std::string_view text, int width);

// Prints the text folded to the rest of the row from the cursor's column, each further line
// starting at that column, and ends the last line.
void printFolded(Console& con, std::string_view text);

}  // namespace ils
