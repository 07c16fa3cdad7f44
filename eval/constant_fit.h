// The constant precision model without its screen: root-mean-square standard deviations and
// the regression of the standard deviation on the mean that tests whether the SD rises with
// the mean (one-sided, 95 %).
#pragma once

#include <cstdint>

#include "eval/eval_data.h"
#include "eval/model_math.h"

namespace ils {

// The one-sided 95 % critical value of Student's t for df degrees of freedom. Degrees 1 to 11
// come from the program's table (whose entry for 11 is 1.75); beyond 11 the value is the
// quantile itself, from its expansion in 1/df, accurate to about 1e-5. Undefined below 1.
float tCritical(int df);

// Why a regression test could not be made (held in EvalData::reproTestFailure and
// minTestFailure; 0 when it was made).
enum RegressionFailure : int16_t {
  kTestMade = 0,
  kTestTooFewMaterials = 1,  // fewer than three materials: no residual degrees of freedom
  kTestEqualMeans = 2,       // every material has the same mean: no slope
};

struct SlopeRegression {
  int16_t failure = kTestMade;
  double slope = kUndefined;
  double rSquare = kUndefined;           // also undefined when every SD is the same
  double residualVariance = kUndefined;
  double t = kUndefined;  // slope / its standard error; +-infinity for a perfect line
  int df = 0;
  double critical = kUndefined;
  bool caution = false;  // the SD rises significantly with the mean
};

// The standard deviation a regression takes as y.
enum class RegressedSD { Repro, Min };  // evalReproSD, evalMinSD

// Regression of y = the chosen SD on x = evalMean.
SlopeRegression slopeRegression(const EvalData& d, RegressedSD which);

struct ConstantModelResult {
  SlopeRegression repro, min;  // min only when hasMinSD
};

// Fills constReproSD, constReproRsq, constReproSE, reproCaution, reproTestFailure and, when
// hasMinSD, the minimum-SD counterparts. Sets no done flag.
ConstantModelResult computeConstantModel(EvalData& d);

}  // namespace ils
