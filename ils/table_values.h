// The rules every command applies to the fields of a table of results: which values are
// missing, which are censored, how a number is read (to the nearest double, with a decimal
// point or comma), which texts may name a laboratory, material, replicate or analyte, and how
// a field is quoted in a message.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ils::cli {

// Without blanks or tabs around. Most fields have none and are handed back at once.
[[gnu::always_inline]] inline std::string_view trimField(std::string_view s) {
  // Blanks and tabs are below '!'.
  if (s.empty() || (static_cast<unsigned char>(s.front()) > ' ' &&
                    static_cast<unsigned char>(s.back()) > ' '))
    return s;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A missing result: an empty field, NA, N/A or #N/A (case ignored), or the programs' marker
// 999999 (checked on the number read).
bool isMissingText(std::string_view text);
inline constexpr double kMissingMarker = 999999.0;

// The convention a censored value follows ("<0.5", ">100", "ND", "<LOQ"), said in words
// (""<" marks a result below the limit that follows"), or nullptr when `text` is not one.
const char* censoredConvention(std::string_view text);
// The same, with numbers (a digit, sign or point first) passed at once.
inline const char* censoredConventionOf(std::string_view text) {
  const unsigned char c = text.empty() ? 0 : static_cast<unsigned char>(text.front());
  if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return nullptr;
  return censoredConvention(text);
}

// The plain decimal [p, last) ("12.345", "-.5": an optional minus, at most 15 digits and at
// most one decimal sign) into `value`; false for any other text. Its digits form a whole
// number below 2^53 and its power of ten (at most 10^15) a double that are both exact, so
// their quotient, one correctly rounded division, is the nearest double to the text.
// Texts of at most 8 bytes, most of a table's, are read as one word, a few digits at a time.
[[gnu::always_inline]] inline bool plainDecimalNumber(const char* p, const char* last,
                                                      char decimal, double& value) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr uint64_t kOnes = 0x0101010101010101u;
  const bool negative = p < last && *p == '-';
  p += negative;
  const size_t n = static_cast<size_t>(last - p);
  if (n >= 1 && n <= 8) {
    // The bytes in one word (the first lowest, the rest zero), by two loads that overlap.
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
    // The first decimal sign, if any, taken out: the bytes after it move down one.
    size_t digits = n, decimals = 0;
    const uint64_t x = w ^ (kOnes * static_cast<unsigned char>(decimal));
    const uint64_t signs = (x - kOnes) & ~x & (kOnes * 0x80);
    if (signs != 0) {
      const size_t at = static_cast<size_t>(__builtin_ctzll(signs)) / 8;
      if (at < n) {
        const uint64_t before = (uint64_t{1} << (8 * at)) - 1;
        w = (w & before) | ((w >> 8) & ~before);
        digits = n - 1;
        decimals = n - 1 - at;
      }
    }
    if (digits >= 1) {
      // Every byte a digit once those past the digits are made '0'; then the digits, moved to
      // the top as an 8-digit number with leading zeros, summed in pairs, fours and eights.
      const uint64_t zeros = kOnes * '0';
      if (digits < 8) w |= zeros & ~((uint64_t{1} << (8 * digits)) - 1);
      const uint64_t high = kOnes * 0xF0;
      if ((w & high) == zeros && ((w + kOnes * 6) & high) == zeros) {
        uint64_t t = (w - zeros) << (8 * (8 - digits));
        t = t * 10 + (t >> 8);
        t = (((t & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
             (((t >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
            32;
        const double v = static_cast<double>(static_cast<uint32_t>(t)) / kPow10[decimals];
        value = negative ? -v : v;
        return true;
      }
    }
    return false;
  }
  if (n == 0 || n > 16) return false;
  uint64_t digits = 0;
  int count = 0;
  const char* point = nullptr;
  for (; p < last; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - 0x30u;
    if (d <= 9) {
      digits = digits * 10 + d;
      ++count;
    } else if (*p == decimal && point == nullptr) {
      point = p;
    } else {
      return false;
    }
  }
  if (count == 0 || count > 15) return false;
  const int decimals = point == nullptr ? 0 : static_cast<int>(last - point - 1);
  const double v = static_cast<double>(digits) / kPow10[decimals];
  value = negative ? -v : v;
  return true;
}

enum class NumberRead { kNumber, kNotNumber, kOutOfRange, kOtherDecimal };

// `text` (trimmed, not missing, not censored) read whole as a decimal number with `decimal`
// ('.' or ',') as its sign, to the nearest double: an optional sign, digits with at most one
// decimal sign, an optional exponent; no "inf", "nan" or hexadecimal. kOtherDecimal: the text
// would be a number with the other decimal sign.
NumberRead readNumber(std::string_view text, char decimal, double& value);

// Why `text` cannot be a code (of a laboratory, material, replicate or analyte), or "": it
// must be UTF-8 without control characters, at most kMaxCodeCharacters characters.
inline constexpr size_t kMaxCodeCharacters = 255;
std::string codeProblem(std::string_view text);

// `text` in double quotes for a message: at most 40 characters of it (then "..."), control
// characters and bytes that are not UTF-8 shown as \xNN.
std::string quotedField(std::string_view text);

}  // namespace ils::cli
