// The figures of one material from its retained cells, by ISO 5725-2's formulas for unequal
// numbers of results per cell: p, the general mean, n-bar, s_r, s_d, s_L, s_R, r, R and the
// relative standard deviations; with duplicates the Plan B and day-to-day figures as well.
#pragma once

#include "precision/evaluation.h"
#include "precision/result_table.h"

namespace ils::precision {

// Fills every pooled figure of `m` from its cells that are not excluded and have a result.
// `mode` is the table's duplicates mode (used where m.hasDuplicates).
void poolMaterial(MaterialEvaluation& m, Duplicates mode);

}  // namespace ils::precision
