// The general analytical model s(C) = sqrt(a^2 + (C x b)^2) without its screen: the two
// weighted least-squares fits of y = A + B x (x = mean^2, y = s^2, a = sqrt A, b = sqrt B),
// one with weights 1/x (error minimised with respect to concentration) and one with weights
// 1/y (with respect to reproducibility), for the statistics selected by the keys "reproSD",
// "reproR" and "minSD".
#pragma once

#include <cstdint>
#include <string_view>

#include "eval/eval_data.h"
#include "eval/model_math.h"

namespace ils {

// Why a fit is undefined (GeneralFit::cFailure, rFailure; 0 when it is defined). Its two
// constants are then kUndefined.
enum FitFailure : int16_t {
  kFitMade = 0,
  kFitTooFewMaterials = 1,  // fewer than two materials
  kFitEqualMeans = 2,       // every mean the same (or too close for the arithmetic)
  kFitZeroMean = 3,         // a mean of 0 would get an infinite weight (fit sC)
  kFitZeroValue = 4,        // an observed value of 0 would get an infinite weight (fit sR)
};

// One row of the key table.
struct GeneralKey {
  std::string_view key;      // "reproSD", "reproR", "minSD"
  std::string_view heading;  // screen and print heading, followed by the title
  std::string_view name;     // the statistic's name in sentences
  GeneralFit EvalData::*record;
};

// The row for a key; an unknown key is a programming error and selects "reproSD".
const GeneralKey& generalKey(std::string_view key);

// The observed value s[i] that the key's fit describes (1 <= i <= evalCount).
double observedValue(const EvalData& d, std::string_view key, int i);

// Fits the key's statistic; displays nothing and changes nothing.
GeneralFit fitGeneralModel(const EvalData& d, std::string_view key);

}  // namespace ils
