// The options that change how a material's figures are estimated, applied to its cells and
// pooled figures: the cells rounded as a study's forms record them (before anything is pooled
// or tested), restricted maximum likelihood in place of the analysis of variance, and A_r and
// A_R of the estimates.
#pragma once

#include <string>
#include <vector>

#include "common/platform/result.h"
#include "precision/evaluation.h"

namespace ils::precision {

// Rounds the mean and the standard deviation of every cell of `m` to `decimals` decimals
// (precision/form_rounding.h). Before poolMaterial, so that every figure and test uses them.
void roundCellsAsForms(MaterialEvaluation& m, int decimals);

// Replaces the general mean, s_r, s_L, s_R, r, R and the relative standard deviations of `m`
// (after poolMaterial) by their restricted maximum likelihood estimates from the retained
// cells, and sets meanSe. Left as they are where REML has no estimate (fewer than two
// laboratories, no cell of two results). h, k and the screening are not estimates of the
// variance components and keep the analysis of variance's figures.
void estimateByReml(MaterialEvaluation& m);

// Sets ar and aR of `m` from its p, srDf, n-bar, s_r and s_R.
void setEstimateUncertainty(MaterialEvaluation& m);

// Bad usage for options that cannot go together: REML for a table with duplicates.
Status checkEstimationOptions(const EvaluationOptions& options, const ResultTable& table);

}  // namespace ils::precision
