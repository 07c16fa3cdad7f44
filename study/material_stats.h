// The precision statistics of one test material: cell averages and standard deviations, the
// consistency statistics h and k with their flags, s(x), s(min), s(R) and, for materials with
// duplicates, s(mat) or the day-to-day s(r) and F(mat). Pure arithmetic over the study's
// tables: no screen, no files, so it can be tested and timed alone.
#pragma once

#include <cstdint>

#include "common/kit/power_of_ten.h"
#include "study/study.h"

namespace ils {

// The factor 2.8 that turns a standard deviation into a limit (r, R), held as a 32-bit float
// and used widened, 2.799999952316284; and the factor of R(rel) in percent.
inline constexpr float kIndexFactor = 2.8f;
inline constexpr double kRelFactor = 279.9999952316284;

// 100h or 100k that cannot be formed (a zero or undefined divisor, or no data).
inline constexpr int16_t kUndefinedPct = 9999;

// Computes the statistics of material m (1..matCount) from result(m, l, 1) (presence of a
// cell), scaledResult and, for a material with duplicates, dupResult and scalePower(m); writes
// every statistic of m, sets statsAvailable and statsChanged.
// Returns true when fewer than three laboratories have data: the h and k flags of m are then
// all -1 and the caller owes the user the few-laboratories notice.
//
// Undefined values: with no laboratory, matMean, sCellMeans, sMin, sR (and sMatDay of a
// material with duplicates) are kMissingValue; with one laboratory, sCellMeans and sR are.
// A Plan B reproducibility radicand below zero means T lies below s(min), so s(R) = s(min).
// F(mat) is undefined (fMatUndefined = -1) when s(min) is 0 or undefined. With more than 10
// replicates the k flags have no critical value and are -1; the h flags are evaluated.
bool computeMaterialStats(Study& s, int m);

}  // namespace ils
