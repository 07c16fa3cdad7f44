// Putting the materials in ascending order of their means.
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"
#include "eval/materials.h"  // sortMaterials

namespace ils {

// Shows "PLEASE WAIT", sorts the materials (entry number, mean, reproducibility SD and, when
// present, minimum SD travel together) by ascending mean, materials with equal means keeping
// their order, and sets dataSorted.
void sortByMean(Console& con, EvalData& d);

}  // namespace ils
