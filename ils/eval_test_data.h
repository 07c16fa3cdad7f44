// The study the eval tests transfer: COPPER, five materials over three exponents, its .ADM
// and .STA bytes as ILSCALC stores them.
#pragma once

#include <string>

#include "common/console/scripted_console.h"

namespace ils::cli {

// Five materials, two laboratories, two replicates, no duplicates; the statistics in scaled
// units (material A with exponent -1, E with exponent 1).
inline const std::string kAdm =
    "\"COPPER IN BRASS\",5,2,2,0\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n\"e\"\r\n"
    "\"L1\"\r\n\"L2\"\r\n\"C\"\r\n\x1a";
inline std::string sta(const char* const materials[5]) {
  const std::string labs = "0,0,0,0\r\n1,1,1\r\n1\r\n1\r\n0,0,0,0\r\n1,1,1\r\n1\r\n1\r\n";
  std::string out;
  for (int i = 0; i < 5; ++i) out += std::string(materials[i]) + labs;
  return out + "\x1a";
}
inline const char* const kCopper[5] = {"-1,2,5.2\r\n.21,.48\r\n", "0,2,2.31\r\n.04,.091\r\n",
                                "0,2,7.95\r\n.095,.23\r\n", "0,2,24.6\r\n.27,.61\r\n",
                                "1,2,8.13\r\n.083,.195\r\n"};

inline void putCopper(MemFileSystem& files) {
  files.put("COPPER.ADM", kAdm);
  files.put("COPPER.STA", sta(kCopper));
}

}  // namespace ils::cli
