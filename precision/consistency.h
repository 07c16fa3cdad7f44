// Mandel's consistency statistics of one material's cells and their flags: h from the cell
// means about the general mean, k from each cell's standard deviation over the pooled one,
// judged by the critical values of the chosen set.
#pragma once

#include <vector>

#include "precision/evaluation.h"

namespace ils::precision {

// The number of results most retained cells with a spread (n >= 2) have, the smaller on a
// tie; 0 when no cell has two results. The n of the k and Cochran critical values.
int typicalReplicates(const std::vector<Cell>& cells);

// The two levels of a critical value for h (n = 0) or k: level 1 (straggler; the programs'
// 87 %) and level 2 (outlier); missing where p or n has none.
struct CriticalPair {
  double level1 = kMissing, level2 = kMissing;
};
CriticalPair hCriticalPair(CriticalSet set, int p);
CriticalPair kCriticalPair(CriticalSet set, int p, int n);

// The flag of |v| against a pair: 2 at or past level 2, 1 at or past level 1 (ISO's set:
// strictly past), else 0; -1 when v or the pair is missing.
int flagOf(CriticalSet set, double v, const CriticalPair& c);

// Fills h, k and their flags of every retained cell of `m` (after poolMaterial) and the
// material's critical values and replicatesUsed. Excluded cells keep h and k missing. Fewer
// than three laboratories: h and k are given, every flag is -1.
void consistency(MaterialEvaluation& m, CriticalSet set);

}  // namespace ils::precision
