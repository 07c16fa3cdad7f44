// The texts of the statistics that the statistics screen and the printed reports share: the
// display scale, a statistic in entered units, R(rel) and a laboratory's row of the table.
// No screen: the printed reports use them without a console.
#pragma once

#include <string>
#include <string_view>

#include "study/study.h"

namespace ils {

// The template of every statistic below the laboratory table.
inline constexpr const char* kStatTemplate = "####.########";

// The display scale of material m: 10^scalePower(m) as the nearest 32-bit float, the factor
// ILSEVAL's transfer uses too (singlePowerOfTen).
float displayScale(const Study& s, int m);

// A statistic in entered units, (scale x value) x factor in double precision (factor 2.8 as
// the widened float for a limit, 1 otherwise), in the template; a value that could not be
// computed (kMissingValue) shows as "undefined", right-aligned in the template's width.
std::string formatStatistic(std::string_view tmpl, float scale, double value,
                            double factor = 1.0);

// R(rel) in percent, sR / matMean x 279.9999952316284 in the template, or `undefinedText`
// when the mean is 0 or either value is undefined.
std::string formatRelativeR(std::string_view tmpl, double sR, double matMean,
                            std::string_view undefinedText);

// Laboratory l's row of material m's table, for a laboratory with data: the number, the
// replicates when fewer than six, mean, s, d, then 100h and 100k (on the screen dashes while
// h and k are not evaluated). A row of five replicates comes to one or two characters beyond
// the 80 columns, all blanks or dashes: they are dropped so that the row stays on its line. A
// row widened by a value too large for its template (marked "%") is kept whole.
std::string statsLabRow(const Study& s, int m, int l, bool screen);

}  // namespace ils
