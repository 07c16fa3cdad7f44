// The preparation pass of the Calculate Menu: fixes for every material the power of ten in
// which its statistics are held, forms the averages of duplicate results, and fills the
// scaled results the statistics are computed from. No screen, no files.
#pragma once

#include <cstdint>

#include "study/study.h"

namespace ils {

// The exponent E that brings a largest result `max` (or, when every result is 0 or below, a
// most negative result `min`) to between 10 and 100 after scaling by 10^-E:
// floor(ln(v) x 0.4342945) - 1 with the 32-bit constant nearest 1 / ln 10. `previous` when
// no result was seen (max = 0, min = 10).
int16_t scaleExponent(float max, float min, int16_t previous);

// For every material: scalePower from the largest of its results (results not entered are
// passed over; a material with none keeps the exponent of the material before it, 0 for the
// first); result = the average of the two duplicates for a material with duplicates; and
// scaledResult = result x 10^-scalePower for every result, the missing ones included.
void prepareScaledResults(Study& s);

// Brings the statistics of material m, held in the units of 10^fromPower, to the units of its
// present scalePower: the means and standard deviations are multiplied by
// 10^(fromPower - scalePower); markers of absent laboratories and undefined values stay.
// Used when statistics were loaded or computed before the exponent changed.
void rescaleStatistics(Study& s, int m, int16_t fromPower);

}  // namespace ils
