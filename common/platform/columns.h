// The size of the text both programs lay out: the 80x25 screen, and the 80 columns of a
// printed line, which follows the screen's fit rule.
#pragma once

namespace ils {

constexpr int kRows = 25;
constexpr int kCols = 80;

}  // namespace ils
