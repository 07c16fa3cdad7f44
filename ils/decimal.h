// Reading a 32-bit number from text as std::from_chars does, faster for the plain decimals
// that fill tables of results ("12.345", "-0.5"): with at most 7 digits and 10 of them after
// the point, the digits form a whole number and the power of ten a float that are both exact,
// so their quotient, one correctly rounded division, is the correctly rounded value of the
// text. Every other text goes to std::from_chars.
#pragma once

#include <charconv>
#include <cstdint>

namespace ils::cli {

inline std::from_chars_result parseFloat(const char* first, const char* last, float& value) {
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                     1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const char* p = first;
  const bool negative = p < last && *p == '-';
  p += negative;
  // At most 7 digits and a point: the text is short enough to need no bounds inside. The
  // digits before the point and those after it are read by two plain loops.
  if (last - p >= 1 && last - p <= 8) {
    uint32_t mantissa = 0;
    const char* c = p;
    for (unsigned d; c < last && (d = static_cast<unsigned char>(*c) - 0x30u) < 10; ++c)
      mantissa = mantissa * 10 + d;
    const char* point = c;
    if (c < last && *c == '.') {
      ++c;
      for (unsigned d; c < last && (d = static_cast<unsigned char>(*c) - 0x30u) < 10; ++c)
        mantissa = mantissa * 10 + d;
    }
    const int decimals = c == point ? 0 : static_cast<int>(c - point - 1);
    const int digits = static_cast<int>(point - p) + decimals;
    if (c == last && digits > 0 && digits <= 7) {
      const float v = static_cast<float>(mantissa) / kPow10[decimals];
      value = negative ? -v : v;
      return {last, std::errc()};
    }
  }
  return std::from_chars(first, last, value);
}

}  // namespace ils::cli
