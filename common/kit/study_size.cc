#include "common/kit/study_size.h"

namespace ils {

std::string materialLetter(int m) {
  return std::string(1, static_cast<char>(static_cast<unsigned char>(64 + m)));
}

int materialOfKey(char key, int count) {
  // The first material whose letter is lower case.
  constexpr int kFirstLowerCase = 'a' - 64;
  unsigned char u = static_cast<unsigned char>(key);
  if (count < kFirstLowerCase && u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 'a' + 'A');
  const int m = u - 64;
  return m >= 1 && m <= count ? m : 0;
}

std::string studySizeProblem(int matCount, int labCount, int repCount) {
  if (matCount > kMaxMaterials) {
    return std::to_string(matCount) + " test materials: at most " +
           std::to_string(kMaxMaterials) + " have a letter";
  }
  auto atLeast0 = [](int v) { return static_cast<long long>(v < 0 ? 0 : v); };
  const long long results = atLeast0(matCount) * atLeast0(labCount) * atLeast0(repCount);
  if (results > kMaxStudyResults) {
    return std::to_string(matCount) + " materials x " + std::to_string(labCount) +
           " laboratories x " + std::to_string(repCount) + " replicates are " +
           std::to_string(results) + " results, more than the " +
           std::to_string(kMaxStudyResults) + " a study can hold in memory";
  }
  return "";
}

}  // namespace ils
