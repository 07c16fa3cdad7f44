// The Youden plot of two materials of an evaluation: each laboratory with a retained cell in
// both, at its two cell means; the median lines, Youden's circle and the 95 % ellipse; the
// laboratories outside either marked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/platform/result.h"
#include "precision/evaluation.h"
#include "precision/youden.h"
#include "render/youden_chart.h"

namespace ils::cli {

// The material named `code` (as the table names it, any letter case), or bad usage naming it
// and the codes there are.
Result<size_t> materialIndex(const precision::Evaluation& e, const std::string& code);

// The two materials of --materials A,B: bad usage unless two different known codes.
Result<std::pair<size_t, size_t>> youdenMaterials(const precision::Evaluation& e,
                                                  const std::string& list);

// The pairs of the laboratories with a retained cell mean in both materials.
std::vector<precision::YoudenPair> youdenPairs(const precision::Evaluation& e, size_t x, size_t y);

// The chart of materials x and y; `statistics` receives the figures drawn.
YoudenChartData youdenChartData(const precision::Evaluation& e, size_t x, size_t y,
                                precision::YoudenStatistics* statistics = nullptr);

}  // namespace ils::cli
