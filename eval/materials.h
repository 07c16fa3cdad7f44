// Moving a complete list of materials into the program's EVAL data.
#pragma once

#include "eval/eval_data.h"

namespace ils {

// Takes evalCount and every per-material vector of `fresh` (entry numbers, means, SDs and the
// relative-model ratios) into `d`; title, flags and everything else of `d` stay.
void takeMaterials(EvalData& d, EvalData& fresh);

// Sorts the materials (entry number, mean, reproducibility SD and, when present, minimum SD
// travel together) by ascending mean, materials with equal means keeping their order. Leaves
// dataSorted to the caller.
void sortMaterials(EvalData& d);

}  // namespace ils
