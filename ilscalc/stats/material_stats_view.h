// The statistics of one material as a full screen (after a calculation) and as the printed
// block of the sample-statistics report: the laboratory table in scaled units, then the mean,
// s(min), the lines of the duplicates mode, s(R), R and R(rel) in entered units.
#pragma once

#include <string>
#include <string_view>

#include "common/console/console.h"
#include "ilscalc/shell/study.h"

namespace ils {

// The display scale of material m: 10^scalePower(m) as the nearest 32-bit float, the factor
// ILSEVAL's transfer uses too (singlePowerOfTen).
float displayScale(const Study& s, int m);

// A statistic in entered units, (scale x value) x factor in double precision (factor 2.8 as
// the widened float for a limit, 1 otherwise), in the template; a value that could not be
// computed (kUndefinedStat) shows as "undefined", right-aligned in the template's width.
std::string formatStatistic(std::string_view tmpl, float scale, double value,
                            double factor = 1.0);

// R(rel) in percent, sR / matMean x 279.9999952316284 in the template, or `undefinedText`
// when the mean is 0 or either value is undefined.
std::string formatRelativeR(std::string_view tmpl, double sR, double matMean,
                            std::string_view undefinedText);

// Shows the statistics of material m: clears the screen, the table pauses after every 14th
// laboratory, offers the material's comment, and clears the whole screen on leaving.
void showMaterialStats(Console& con, const Study& s, int m);

// Prints the statistics block of material m: exactly labCount + 10 lines, no page break. The
// caller has started the printout.
void printMaterialStats(Console& con, const Study& s, int m);

}  // namespace ils
