// The figures the companion gives beside the classical evaluation of a material, from its
// MaterialEvaluation: the robust figures of ISO 5725-5, the 95 % intervals of s_r and s_R and
// HorRat; and ISO 5725-2's level relationships over the materials of an Evaluation.
#pragma once

#include <optional>
#include <string>

#include "precision/evaluation.h"
#include "precision/horrat.h"
#include "precision/intervals.h"
#include "precision/level_relationships.h"
#include "precision/robust.h"

namespace ils::precision {

// The robust figures from the cells the panel's exclusions leave (outliers need no exclusion:
// the algorithms pull them in).
RobustPrecision robustOf(const MaterialEvaluation& m);

// 100 (robust - classical) / classical; missing where either is missing or classical is 0.
double percentDifference(double robust, double classical);

// The intervals of s_r and s_R. With duplicates neither is given (the note says why).
Interval srIntervalOf(const MaterialEvaluation& m);
Interval sRIntervalOf(const MaterialEvaluation& m);

// HorRat of the material with results in a unit of mass fraction factor `factor`.
HorRat horratOf(const MaterialEvaluation& m, double factor);

// The three relationships of s_r (reproducibility false) or s_R against the general means.
LevelRelationships relationshipsOf(const Evaluation& e, bool reproducibility);

}  // namespace ils::precision
