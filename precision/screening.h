// The outlier screening of one material in ISO 5725-2's order: Cochran's test on the cell
// variances, Grubbs' single test on the cell means, and Grubbs' double test only where the
// single test found no outlier at the 1 % level. Verdicts at 5 % (straggler) and 1 % (outlier).
#pragma once

#include <string>
#include <vector>

#include "precision/evaluation.h"

namespace ils::precision {

// Screens the retained cells of `m` (cells filled, replicatesUsed set). `labs` are the table's
// laboratory codes, for the notes.
//
// Cochran: C = the largest cell variance over their sum, over the cells with two results or
// more; n is the count most of them have (the smaller on a tie). When counts differ the test
// is approximate and the note says so; it is refused when a count differs from n by more than
// one, with fewer than two such cells, or when every variance is zero. Cells of one result
// take no part (the note names them). Grubbs: p >= 3 for the single test, p >= 4 for the
// double, cell means not all equal.
Screening screenMaterial(const MaterialEvaluation& m, const std::vector<std::string>& labs);

}  // namespace ils::precision
