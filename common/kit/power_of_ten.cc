#include "common/kit/power_of_ten.h"

#include <cmath>

namespace ils {

namespace {

constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double powerOfTen(int e) {
  if (e >= 0 && e <= 22) return kPowers[e];
  if (e < 0 && e >= -22) return 1.0 / kPowers[-e];
  return std::pow(10.0, e);
}

float singlePowerOfTen(int e) { return static_cast<float>(powerOfTen(e)); }

}  // namespace ils
