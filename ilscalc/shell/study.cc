#include "ilscalc/shell/study.h"

namespace ils {

namespace {

// Rows p = 3..30: h, then k for n = 2..10 replicates.
constexpr int16_t kCritTable[28][10] = {
    {115, 172, 167, 161, 156, 152, 149, 147, 144, 142},
    {149, 195, 182, 173, 166, 160, 156, 153, 150, 147},
    {174, 211, 192, 179, 171, 165, 160, 156, 153, 150},
    {192, 222, 198, 184, 175, 168, 163, 159, 155, 152},
    {205, 230, 203, 187, 177, 170, 165, 160, 157, 154},
    {215, 236, 206, 190, 179, 172, 166, 162, 158, 155},
    {223, 241, 209, 192, 181, 173, 167, 162, 159, 156},
    {229, 245, 211, 193, 182, 174, 168, 163, 159, 156},
    {234, 249, 213, 194, 183, 175, 169, 164, 160, 157},
    {238, 251, 214, 196, 184, 176, 169, 164, 160, 157},
    {241, 254, 215, 196, 184, 176, 170, 165, 161, 158},
    {244, 256, 216, 197, 185, 177, 170, 165, 161, 158},
    {247, 257, 217, 198, 186, 177, 171, 166, 162, 158},
    {249, 259, 218, 198, 186, 177, 171, 166, 162, 158},
    {251, 260, 219, 199, 186, 178, 171, 166, 162, 159},
    {253, 261, 220, 199, 187, 178, 172, 166, 162, 159},
    {254, 262, 220, 200, 187, 178, 172, 167, 162, 159},
    {256, 263, 221, 200, 187, 179, 172, 167, 163, 159},
    {257, 264, 221, 200, 188, 179, 172, 167, 163, 159},
    {258, 265, 221, 201, 188, 179, 172, 167, 163, 159},
    {259, 266, 222, 201, 188, 179, 172, 167, 163, 159},
    {260, 266, 222, 201, 188, 179, 173, 167, 163, 160},
    {261, 267, 223, 201, 188, 179, 173, 167, 163, 160},
    {262, 267, 223, 202, 189, 180, 173, 168, 163, 160},
    {262, 268, 223, 202, 189, 180, 173, 168, 163, 160},
    {263, 268, 223, 202, 189, 180, 173, 168, 163, 160},
    {264, 269, 224, 202, 189, 180, 173, 168, 164, 160},
    {264, 269, 224, 202, 189, 180, 173, 168, 164, 160},
};

}  // namespace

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
  if (dupMode != 0) {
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

  for (int p = 3; p <= 30; ++p) {
    hCrit[p] = kCritTable[p - 3][0];
    for (int n = 2; n <= 10; ++n) kCrit[p][n] = kCritTable[p - 3][n - 1];
  }
}

}  // namespace ils
