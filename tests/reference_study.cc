#include "tests/reference_study.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ils::reference {

const char* const kTyped[kLabs][kMats][kReps] = {
    //  A               B               C                D                E
    {{".52", "0.50"}, {"12.1", "12.3"}, {"148", "151"}, {"2510", "2490"}, {"40.2", "40.6"}},
    {{"0.47", "0.49"}, {"11.8", "12.0"}, {"152", "150"}, {"2475", "2500"}, {"39.8", "40.1"}},
    {{"0.55", "0.53"}, {"12.6", "12.4"}, {"147", "149"}, {"2560", "2570"}, {"41.0", "40.7"}},
    {{"0.51", "0.51"}, {"12.2", "12.1"}, {"155", "153"}, {"2495", "2505"}, {"40.4", "40.4"}},
    {{"0.48", "0.50"}, {"11.9", "12.2"}, {"150", "150"}, {"2460", "2480"}, {"39.5", "39.9"}},
    {{"0.58", "0.56"}, {"12.5", "12.7"}, {"146.0", "148"}, {"2520", "2515"}, {"40.8", "41.2"}},
    {{"0.50", "0.52"}, {"12.0", "11.9"}, {"151", "162"}, {"2500", "2490"}, {"40.0", "40.3"}},
    {{"0.46", "0.47"}, {"13.6", "13.4"}, {"149", "147"}, {"2540", "2525"}, {"999999", ""}},
};

double value(const char* typed) { return std::strtod(typed, nullptr); }

namespace {

// Critical values x 100 of h, and of k for two replicates, for 3..30 laboratories.
constexpr int kHCrit[] = {115, 149, 174, 192, 205, 215, 223, 229, 234, 238, 241, 244, 247, 249,
                          251, 253, 254, 256, 257, 258, 259, 260, 261, 262, 262, 263, 264, 264};
constexpr int kKCrit2[] = {172, 195, 211, 222, 230, 236, 241, 245, 249, 251, 254, 256, 257, 259,
                           260, 261, 262, 263, 264, 265, 266, 266, 267, 267, 268, 268, 269, 269};

int flag(int pct, int critical) {
  if (std::abs(pct) >= critical) return 2;
  return std::abs(pct) >= 0.87 * critical ? 1 : 0;
}

}  // namespace

MaterialFigures figures(int m) {
  MaterialFigures f;
  double largest = 0;
  for (int l = 0; l < kLabs; ++l) {
    f.present[l] = std::strcmp(kTyped[l][m][0], "999999") != 0;
    if (!f.present[l]) continue;
    for (int k = 0; k < kReps; ++k) largest = std::max(largest, value(kTyped[l][m][k]));
  }
  f.exponent = static_cast<int>(std::floor(std::log10(largest))) - 1;

  // One-way analysis of variance over the laboratories with data.
  double sumMeans = 0, pooled = 0;
  for (int l = 0; l < kLabs; ++l) {
    if (!f.present[l]) continue;
    const double a = value(kTyped[l][m][0]), b = value(kTyped[l][m][1]);
    f.cellMean[l] = (a + b) / 2;
    f.cellSD[l] = std::fabs(a - b) / std::sqrt(2.0);
    sumMeans += f.cellMean[l];
    pooled += f.cellSD[l] * f.cellSD[l];
    ++f.labs;
  }
  const int p = f.labs;
  f.mean = sumMeans / p;
  double between = 0;
  for (int l = 0; l < kLabs; ++l) {
    if (!f.present[l]) continue;
    f.cellDev[l] = f.cellMean[l] - f.mean;
    between += f.cellDev[l] * f.cellDev[l];
  }
  const double sx2 = between / (p - 1), sr2 = pooled / p;
  f.sx = std::sqrt(sx2);
  f.sMin = std::sqrt(sr2);
  f.sR = std::max(f.sMin, std::sqrt(sx2 + sr2 * (kReps - 1) / kReps));
  f.hCritical = kHCrit[p - 3];
  f.kCritical = kKCrit2[p - 3];
  for (int l = 0; l < kLabs; ++l) {
    if (!f.present[l]) continue;
    f.h[l] = static_cast<int>(std::nearbyint(f.cellDev[l] / f.sx * 100));
    f.k[l] = static_cast<int>(std::nearbyint(f.cellSD[l] / f.sMin * 100));
    f.hFlag[l] = flag(f.h[l], f.hCritical);
    f.kFlag[l] = flag(f.k[l], f.kCritical);
  }
  return f;
}

}  // namespace ils::reference
