// Reads arbitrary bytes as a data file, field by field, in an order the input itself chooses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/kit/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t plan = data[0] % 16 + 1;  // how many leading bytes choose the field kinds
  if (size < plan) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + plan, size - plan);
  ils::RecordReader r(bytes, "FUZZ.DTA");
  for (int i = 0; i < 10000 && !r.atEnd(); ++i) {
    bool ok = false;
    std::string t;
    int16_t n = 0;
    float f = 0;
    double d = 0;
    switch (data[1 + i % (plan - 1 == 0 ? 1 : plan - 1)] % 4) {
      case 0: ok = r.text(t); break;
      case 1: ok = r.integer(n); break;
      case 2: ok = r.single(f); break;
      default: ok = r.dbl(d); break;
    }
    if (!ok) break;
  }
  return 0;
}
