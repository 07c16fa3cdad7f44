// ISO 5725-2's relationships of precision with the level (precision/level_relationships.h) as
// the companion shows them: a text block for `ils eval` and the report, a JSON object, and the
// best relationship of each series added to the chart of precision against level.
#pragma once

#include <string>
#include <vector>

#include "eval/eval_data.h"
#include "precision/level_relationships.h"
#include "render/level_chart.h"

namespace ils::cli {

// The (mean, s) pairs of EVAL data: s(R) (reproducibility true) or s(min).
std::vector<precision::LevelPoint> evalLevelPoints(const EvalData& d, bool reproducibility);

// A block within 80 columns: for `label` ("s(R)") the three relationships with their
// constants, the relative residuals level by level and the scatter of the levels about each,
// and which fits best (smallest scatter; the simpler where two agree to three figures).
std::string isoRelationshipsText(const std::string& label,
                                 const std::vector<precision::LevelPoint>& points);

// The same as one JSON object: {"I":{...},"II":{...},"III":{...},"best":"II"}, each with
// formula, evaluated, note, constants, fitted, residuals and residual_sd.
std::string isoRelationshipsJson(const std::vector<precision::LevelPoint>& points);

// Adds to the chart, for each series with a relationship that fits, the best one as a line
// labelled "s(R), ISO 5725-2 II".
void addIsoRelationshipLines(LevelChartData& chart);

}  // namespace ils::cli
