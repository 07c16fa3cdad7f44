// The cells of a long table: per material, one cell per laboratory with a row in it, holding
// its results in replicate order (with duplicates, each replicate's average and its pair),
// the exclusions applied, and the cell's mean and standard deviation.
#pragma once

#include <vector>

#include "common/platform/result.h"
#include "precision/evaluation.h"
#include "precision/exclusions.h"
#include "precision/result_table.h"

namespace ils::precision {

// One MaterialEvaluation per material of `table`, in its order, with `material`,
// `hasDuplicates`, `cells` (one per laboratory of the table, in its order; n = 0 where it has
// no result) and `exclusions` filled; the cells' n, mean
// and sd are set, h and k are not. Bad data, naming the line, for a result given twice or a
// duplicate number where the table has no duplicates (or its absence where it has them).
Result<std::vector<MaterialEvaluation>> buildCells(const ResultTable& table,
                                                   const std::vector<ResolvedExclusion>& exclusions);

// The mean and the standard deviation (n - 1 divisor) of `values`; missing where there are
// too few values.
double meanOf(const std::vector<double>& values);
double sdOf(const std::vector<double>& values, double mean);

}  // namespace ils::precision
