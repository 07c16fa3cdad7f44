// Precision against level drawn from EVAL data, and the EVAL data of a study's statistics as
// ILSEVAL takes them over. (The h and k charts and the report draw from the evaluation:
// ils/report_typeset.h.)
#pragma once

#include <string>
#include <vector>

#include "study/study.h"
#include "eval/eval_data.h"
#include "render/level_chart.h"

namespace ils::cli {

// The study's statistics as ILSEVAL takes them over: each material's mean, s(min) and s(R)
// in entered units (the entry number is the material's index), materials without
// statistics left out.
EvalData evalDataFromStudy(const Study& s, std::vector<std::string>* leftOut = nullptr);

// s(R) and, when the data have them, s(min) against the material means, with the lines of
// every model whose done flag is set (the general model by its fit with respect to
// concentration) and of each series' best ISO 5725-2 relationship.
LevelChartData levelChartData(const EvalData& d, const std::vector<std::string>& leftOut = {});

}  // namespace ils::cli
