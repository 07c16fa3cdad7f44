// The data of the charts drawn from a study and from EVAL data: the h and k bars with the
// critical values and flags of the text tables, and precision against level with the fitted
// models.
#pragma once

#include <string>
#include <vector>

#include "study/study.h"
#include "eval/eval_data.h"
#include "render/consistency_chart.h"
#include "render/level_chart.h"

namespace ils::cli {

// h or k of every laboratory and material (100h / 100 as the tables print it; undefined and
// not evaluated cells have no value), the critical values of the tables' CV row and the
// tables' flags as marks. The study's statistics must be available.
ConsistencyChartData consistencyChartData(const Study& s, ConsistencyStatistic statistic);

// The study's laboratory names as UTF-8 codes, numbers where a laboratory has no name.
std::vector<std::string> studyLabCodes(const Study& s);

// The study's statistics as ILSEVAL takes them over: each material's mean, s(min) and s(R)
// in entered units (the entry number is the material's index), materials without
// statistics left out.
EvalData evalDataFromStudy(const Study& s, std::vector<std::string>* leftOut = nullptr);

// s(R) and, when the data have them, s(min) against the material means, with the lines of
// every model whose done flag is set (the general model by its fit with respect to
// concentration) and of each series' best ISO 5725-2 relationship.
LevelChartData levelChartData(const EvalData& d, const std::vector<std::string>& leftOut = {});

}  // namespace ils::cli
