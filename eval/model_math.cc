#include "eval/model_math.h"

namespace ils {

double signedSqrt(double v) { return v >= 0 ? std::sqrt(v) : -std::sqrt(-v); }

double modelSD(double c, double a, double b) { return signedSqrt(a * a + (c * b) * (c * b)); }

float toSingle(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(v) > std::numeric_limits<float>::max()) {
    return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(v);
}

}  // namespace ils
