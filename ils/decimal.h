// Reading a 32-bit number from text as std::from_chars does, faster for the plain decimals
// that fill tables of results ("12.345", "-0.5"): with at most 7 digits, any of them after the
// point, the digits form a whole number and the power of ten a float that are both exact,
// so their quotient, one correctly rounded division, is the correctly rounded value of the
// text. Every other text goes to std::from_chars.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ils::cli {

// The plain decimal [first, last) ("12.345", "-.5": an optional minus, at most 7 digits and at
// most one point) into `value`; false, `value` untouched, for any other text.
[[gnu::always_inline]] inline bool parsePlainDecimal(const char* first, const char* last,
                                                     float& value) {
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
  constexpr uint64_t kOnes = 0x0101010101010101u;
  const bool negative = first < last && *first == '-';
  const char* p = first + negative;
  const size_t n = static_cast<size_t>(last - p);
  // At most 8 bytes, read into one word (the first byte lowest, the rest zero) by two loads
  // that overlap, and taken as digits a few bytes at a time rather than one by one.
  if (n >= 1 && n <= 8) {
    uint64_t w;
    if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      w = a | (uint64_t{b} << (8 * (n - 4)));
    } else if (n >= 2) {
      uint16_t a, b;
      std::memcpy(&a, p, 2);
      std::memcpy(&b, p + n - 2, 2);
      w = a | (uint64_t{b} << (8 * (n - 2)));
    } else {
      w = static_cast<unsigned char>(*p);
    }
    // The first point, if any, taken out: the bytes after it move down one.
    size_t digits = n;
    size_t decimals = 0;
    const uint64_t x = w ^ (kOnes * '.');
    const uint64_t points = (x - kOnes) & ~x & (kOnes * 0x80);
    if (points != 0) {
      const size_t at = static_cast<size_t>(__builtin_ctzll(points)) / 8;
      const uint64_t before = (uint64_t{1} << (8 * at)) - 1;
      w = (w & before) | ((w >> 8) & ~before);
      digits = n - 1;
      decimals = n - 1 - at;
    }
    if (digits >= 1 && digits <= 7) {
      // Every byte a digit once the bytes past the digits are made '0' (0x30 to 0x39: the high
      // half 3, before and after adding 6); then the digits, moved to the top as an 8-digit
      // number with leading zeros, are summed in pairs, fours and eights.
      const uint64_t zeros = kOnes * '0';
      w |= zeros & ~((uint64_t{1} << (8 * digits)) - 1);
      const uint64_t high = kOnes * 0xF0;
      if ((w & high) == zeros && ((w + kOnes * 6) & high) == zeros) {
        uint64_t t = (w - zeros) << (8 * (8 - digits));
        t = t * 10 + (t >> 8);
        t = (((t & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
             (((t >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
            32;
        const float v = static_cast<float>(static_cast<uint32_t>(t)) / kPow10[decimals];
        value = negative ? -v : v;
        return true;
      }
    }
  }
  return false;
}

[[gnu::always_inline]] inline std::from_chars_result parseFloat(const char* first, const char* last,
                                                                float& value) {
  if (parsePlainDecimal(first, last, value)) return {last, std::errc()};
  return std::from_chars(first, last, value);
}

}  // namespace ils::cli
