// The stored files of small studies for the tests of the transfer from a study.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ils::testing {

// A Plan B study of 2 materials, 3 laboratories, 2 replicates; material A has duplicates and
// the scale exponent -2, material B none and the exponent 0.
inline const std::string kLeadInSoilAdm =
    "\"Lead in soil\",2,3,2,-1\r\n"
    "\"Sample one  \",-1\r\n"
    "\"Sample two  \",0\r\n"
    "\"Lab 1\"\r\n\"Lab 2\"\r\n\"Lab 3\"\r\n"
    "\"J. Smith\"\r\n\x1a";
inline const std::string kLeadInSoilLab = "100,-50,0,1\r\n1234.5,12.3,.5\r\n1234\r\n1235\r\n";
inline const std::string kLeadInSoilSta =
    "-2,3,1234.5\r\n12.5,1.25\r\n123.4,250.5\r\n" + kLeadInSoilLab + kLeadInSoilLab +
    kLeadInSoilLab + "0,2,40.25\r\n1.5,3.75\r\n" + kLeadInSoilLab + kLeadInSoilLab +
    kLeadInSoilLab + "\x1a";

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
