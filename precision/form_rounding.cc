#include "precision/form_rounding.h"

#include <cmath>

namespace ils::precision {

double roundToDecimals(double value, int decimals) {
  if (!std::isfinite(value) || decimals < 0 || decimals > kMaxFormDecimals) return value;
  const double scale = std::pow(10.0, decimals);  // exact up to 10^22
  const double v = value * scale;
  const double whole = std::trunc(v);
  const double fraction = std::fabs(v - whole);
  double rounded = std::round(v);
  if (std::fabs(fraction - 0.5) <= 1e-12 * std::fabs(v)) rounded = whole + std::copysign(1.0, v);
  return rounded / scale;
}

}  // namespace ils::precision
