#include "study/study.h"

#include "study/hk_table.h"

namespace ils {

std::string text12(const std::string& s) {
  std::string t = s.substr(0, 12);
  t.resize(12, ' ');
  return t;
}

void Study::setUp() {
  const int m = matCount, l = labCount, k = repCount;
  matDescription = Table<std::string, 1>({m}, "");
  labName = Table<std::string, 1>({l}, "");
  matComment = Table<std::string, 1>({m}, kNoComment);
  matDups = Table<int16_t, 1>({m}, 0);
  result = Table<float, 3>({m, l, k}, kMissingValue);
  resultText = Table<std::string, 3>({m, l, k}, kMissingText);
  if (dupMode != DupMode::None) {
    dupResult = Table<float, 4>({m, l, k, 2}, kMissingValue);
    dupResultText = Table<std::string, 4>({m, l, k, 2}, kMissingText);
    sMatDay = Table<double, 1>({m}, 0.0);
    fMat = Table<double, 1>({m}, 0.0);
    fDf1 = Table<int16_t, 1>({m}, 0);
    fDf2 = Table<int16_t, 1>({m}, 0);
    fMatUndefined = Table<int16_t, 1>({m}, 0);
  }
  scalePower = Table<int16_t, 1>({m}, 0);
  labsUsed = Table<int16_t, 1>({m}, 0);
  matMean = Table<double, 1>({m}, 0.0);
  sCellMeans = Table<double, 1>({m}, 0.0);
  sMin = Table<double, 1>({m}, 0.0);
  sR = Table<double, 1>({m}, 0.0);
  hPct = Table<int16_t, 2>({m, l}, 0);
  kPct = Table<int16_t, 2>({m, l}, 0);
  hFlag = Table<int16_t, 2>({m, l}, 0);
  kFlag = Table<int16_t, 2>({m, l}, 0);
  cellMean = Table<double, 2>({m, l}, 0.0);
  cellSD = Table<double, 2>({m, l}, 0.0);
  cellDev = Table<double, 2>({m, l}, 0.0);
  scaledResult = Table<float, 3>({m, l, k}, 0.0f);

  for (int p = kHkMinLabs; p <= kHkMaxLabs; ++p) {
    hCrit[p] = hCritical(p);
    for (int n = kHkMinReps; n <= kHkMaxReps; ++n) kCrit[p][n] = kCritical(p, n);
  }
}

}  // namespace ils
