// The review page's charts as SVG, drawn by the same code as the PDF charts: h or k of every
// laboratory in one material, and precision against level with the fitted models.
#pragma once

#include <cstddef>

#include "precision/evaluation.h"
#include "render/consistency_chart.h"
#include "render/document.h"

namespace ils::cli {

// h or k of material `material` (an index into evaluation.materials, which must hold it).
Rendered consistencySvg(const precision::Evaluation& evaluation, size_t material,
                        ConsistencyStatistic statistic);

// s_r and s_R against the material means, with the models fitted to them.
Rendered levelSvg(const precision::Evaluation& evaluation);

}  // namespace ils::cli
