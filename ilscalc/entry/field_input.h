// The small keyboard and screen routines of the data-entry, correction, comment and
// calculation screens: the bounded whole-number field, the result line editor, the choice of a
// material by its letter, the lab and material list at the top of the entry screens, and the
// alignment of a material's result texts on their decimal points.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "study/result_text.h"
#include "study/study.h"

namespace ils {

// Reads a whole number 1..limit at the cursor: no prompt, echoed, the cursor left after the
// typed text. A value outside the range (tested before rounding; a text without a number is 0)
// beeps, prints the arrow (code 26) after the text and is typed again on the same line.
// The value is rounded to the nearest whole number, an exact half to the even neighbour.
int16_t readNumberInRange(Console& con, int limit);

// Reads a result at the cursor: a blank as prompt, then the typed text. A character that
// cannot be part of a decimal number plays the warning tune; a second point or a sign after
// the first position is refused silently; either way the field is blanked and asked again in
// place. Keys that would make the result text longer than its 12 characters beep and are not
// taken. Returns the empty text at once on an empty line (cursor left on the line); otherwise
// ends the line and returns the normalised text (see normaliseResultText).
std::string readResultText(Console& con);

// Waits for a key naming one of `count` materials (materialOfKey: either case while no
// material has a lower-case letter; other keys beep), echoes the material's letter, ends the
// line and returns the material number 1..count.
int16_t readMaterialLetter(Console& con, int count);

// The notice shown in place of the lab and material list when the study is too large for it.
void showTooManyWarning(Console& con);

// Fills s.labMatList with the lab and material list and sets s.listBuilt.
void buildEntryList(Study& s);

// Clears the screen, shows the list (or the notice), a rule of 79 dashes, and restricts
// scrolling to the rows below it down to row 24. Returns the region's top row.
int showEntryHeader(Console& con, Study& s);


// Pieces of the above, for the other entry screens and for tests.



// Prints a field's text at (row, col) over an echo of up to 13 characters, blanking the rest.
void showFieldText(Console& con, int row, int col, const std::string& text);

// The row for line k below `base` in the scrolling region; when it would fall below the
// region, the region scrolls up and `base` moves up with it.
int rowBelow(Console& con, int& base, int k);

}  // namespace ils
