// The relative precision model without its screen: the ratio of each SD to its mean and
// their root mean square.
#pragma once

#include "eval/eval_data.h"

namespace ils {

// Re-creates relReproRatio (and, when hasMinSD, relMinRatio) and fills relReproFrac (and
// relMinFrac). A mean of 0 leaves that material's ratio undefined, and with it the fraction.
// Sets no done flag.
void computeRelativeModel(EvalData& d);

}  // namespace ils
