#include "study/scaled_results.h"

#include <cfloat>
#include <cmath>

#include "study/material_stats.h"

namespace ils {

namespace {

// 1 / ln 10 as the nearest 32-bit float, widened: 0.4342944920063019.
constexpr double kLog10e = static_cast<double>(0.4342945f);

int16_t exponentOf(float v) {
  const double e = std::floor(std::log(static_cast<double>(v)) * kLog10e) - 1;
  if (e > 32767) return 32767;
  if (e < -32768) return -32768;
  return static_cast<int16_t>(e);
}

// The product rounded to a 32-bit float, kept finite (a missing value scaled by a large power
// could exceed the float range).
float scaledFloat(double scale, float x) {
  const double v = scale * x;
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

}  // namespace

int16_t scaleExponent(float max, float min, int16_t previous) {
  if (max > 0) return exponentOf(max);
  if (min == 0) return 0;
  if (min < 0) return exponentOf(std::fabs(min));
  return previous;
}

void prepareScaledResults(Study& s) {
  const int L = s.labCount > 0 ? s.labCount : 0;
  const int n = s.repCount > 0 ? s.repCount : 0;
  const size_t cells = static_cast<size_t>(L) * n;

  // Material by material: for one with duplicates the averages of the pairs into result,
  // then the exponent from its largest result, then its scaled results.
  int16_t e = 0;
  for (int m = 1; m <= s.matCount; ++m) {
    float* r = s.result.raw().data() + (m - 1) * cells;
    if (s.dupMode != DupMode::None && s.matDups(m) != 0) {
      const float* d = s.dupResult.raw().data() + (m - 1) * cells * 2;
      for (size_t i = 0; i < cells; ++i)
        r[i] = d[2 * i] != kMissingValue ? (d[2 * i] + d[2 * i + 1]) / 2 : kMissingValue;
    }
    float max = 0, min = 10;
    for (size_t i = 0; i < cells; ++i) {
      const float x = r[i];
      if (x == kMissingValue) continue;
      if (x > max) max = x;
      if (x < min) min = x;
    }
    e = scaleExponent(max, min, e);
    s.scalePower(m) = e;
    // Every result lies within [min, max] or is the missing value, so the products stay
    // within the float range unless the exponent is extreme; only then is each one checked.
    const double scale = powerOfTen(-e);
    float* out = s.scaledResult.raw().data() + (m - 1) * cells;
    const double largest = std::fmax(std::fmax(std::fabs(max), std::fabs(min)), kMissingValue);
    if (largest * scale <= FLT_MAX) {
      for (size_t i = 0; i < cells; ++i) out[i] = static_cast<float>(scale * r[i]);
    } else {
      for (size_t i = 0; i < cells; ++i) out[i] = scaledFloat(scale, r[i]);
    }
  }
}

void rescaleStatistics(Study& s, int m, int16_t fromPower) {
  if (fromPower == s.scalePower(m)) return;
  const double f = powerOfTen(fromPower - s.scalePower(m));
  auto scale = [f](double& v) {
    if (!isMissingValue(v)) v *= f;
  };
  scale(s.matMean(m));
  scale(s.sCellMeans(m));
  scale(s.sMin(m));
  scale(s.sR(m));
  if (s.dupMode != DupMode::None) scale(s.sMatDay(m));
  for (int l = 1; l <= s.labCount; ++l) {
    scale(s.cellMean(m, l));
    scale(s.cellSD(m, l));
    scale(s.cellDev(m, l));
  }
}

}  // namespace ils
