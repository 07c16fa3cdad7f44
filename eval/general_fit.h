// The general analytical model s(C) = sqrt(a^2 + (C x b)^2) without its screen: the two
// weighted least-squares fits of y = A + B x (x = mean^2, y = s^2, a = sqrt A, b = sqrt B),
// one with weights 1/x (error minimised with respect to concentration) and one with weights
// 1/y (with respect to reproducibility), for each of the three statistics of GeneralStat.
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

// The statistics the general model is fitted to: the reproducibility SD, the reproducibility
// index R (2.8 times the SD) and the minimum SD.
enum class GeneralStat { ReproSD, ReproR, MinSD };

// What belongs to each statistic.
struct GeneralKey {
  GeneralStat stat;
  std::string_view heading;  // screen and print heading, followed by the title
  std::string_view name;     // the statistic's name in sentences
  GeneralFit EvalData::*record;
};

const GeneralKey& generalKey(GeneralStat stat);

// The observed value s[i] that the statistic's fit describes (1 <= i <= evalCount).
double observedValue(const EvalData& d, GeneralStat stat, int i);

// Fits the statistic; displays nothing and changes nothing.
GeneralFit fitGeneralModel(const EvalData& d, GeneralStat stat);

}  // namespace ils
