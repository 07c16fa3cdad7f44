// Long lines of the companion's text output broken to a width.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ils::cli {

// A line in pieces of at most `width` columns, broken at blanks (within a word longer than
// the width), each continuation two columns further in than the line.
std::vector<std::string> wrapLine(const std::string& line, size_t width);

}  // namespace ils::cli
