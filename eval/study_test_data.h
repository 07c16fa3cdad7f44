// The stored files of small studies for the tests of the transfer from a study.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ils::testing {

// The bytes of a study without duplicates: every material gets its own exponent and values.
struct Mat {
  int power;
  const char* mean;
  const char* sMin;
  const char* sR;
};
inline std::pair<std::string, std::string> plainStudy(const std::vector<Mat>& mats, int labs,
                                                      int reps, int dupMode = 0) {
  std::string adm = "\"Plain\"," + std::to_string(mats.size()) + "," + std::to_string(labs) +
                    "," + std::to_string(reps) + "," + std::to_string(dupMode) + "\r\n";
  std::string sta;
  for (const Mat& m : mats) {
    adm += dupMode ? "\"x\",0\r\n" : "\"x\"\r\n";
    sta += std::to_string(m.power) + "," + std::to_string(labs) + "," + m.mean + "\r\n";
    sta += std::string(m.sMin) + "," + m.sR + "\r\n";
    for (int l = 0; l < labs; ++l) {
      sta += "9999,9999,-1,-1\r\n999999,999999,999999\r\n";
      for (int k = 0; k < reps; ++k) sta += "9.99999E+07\r\n";
    }
  }
  for (int l = 0; l < labs; ++l) adm += "\"L\"\r\n";
  adm += "\"C\"\r\n\x1a";
  return {adm, sta + "\x1a"};
}

}  // namespace ils::testing
