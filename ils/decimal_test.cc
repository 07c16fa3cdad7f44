#include "ils/decimal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace ils::cli {
namespace {

// The value and the end of the text, or the error, exactly as std::from_chars gives them.
void expectAsFromChars(const std::string& text) {
  float fast = 0, reference = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  const auto r1 = parseFloat(b, e, fast);
  const auto r2 = std::from_chars(b, e, reference);
  ASSERT_EQ(r1.ec, r2.ec) << text;
  ASSERT_EQ(r1.ptr, r2.ptr) << text;
  if (r1.ec == std::errc()) {
    uint32_t x, y;
    std::memcpy(&x, &fast, 4);
    std::memcpy(&y, &reference, 4);
    ASSERT_EQ(x, y) << text;  // the same bits, the sign of a zero included
  }
}

TEST(ParseFloat, EveryDecimalAsFromChars) {
  for (const char* t : {"0", "-0", "0.0", "-0.000", "1", "12.5", "999999", "9999999",
                        "16777217", "0.1", ".5", "5.", "-.25", "0.0000000001", "1234567.",
                        "1.234567", "0.00000001", "12345678", "3.4028235e38", "1e-50", "inf",
                        "nan", "", "-", ".", "1.2.3", "12a", "--1", "1e5", "0x10", "   1"}) {
    expectAsFromChars(t);
  }
  // Random decimals of every length of the direct path and beyond it.
  std::mt19937_64 gen(7);
  char buf[40];
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(gen() % 9);
    const int decimals = static_cast<int>(gen() % (digits + 3));
    std::string d;
    for (int k = 0; k < digits; ++k) d += static_cast<char>('0' + gen() % 10);
    std::string text = decimals >= digits ? "0." + std::string(decimals - digits, '0') + d
                                          : d.substr(0, digits - decimals) + "." +
                                                d.substr(digits - decimals);
    if (gen() % 4 == 0) text = "-" + text;
    std::snprintf(buf, sizeof buf, "%s", text.c_str());
    expectAsFromChars(buf);
  }
}

}  // namespace
}  // namespace ils::cli
