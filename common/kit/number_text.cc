#include "common/kit/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace ils {

namespace {

// A decimal number as read: value = ± digits × 10^exp10, digits without leading zeros (empty
// for zero).
struct Scanned {
  bool negative = false;
  std::string digits;
  long exp10 = 0;
};

bool isExponentLetter(char ch) { return ch == 'E' || ch == 'e' || ch == 'D' || ch == 'd'; }

// Exponents are capped far beyond any representable value, so that huge typed exponents
// cannot overflow the arithmetic.
constexpr long kExponentCap = 100000;

void addMantissaDigit(Scanned& s, char ch, bool afterPoint) {
  if (!s.digits.empty() || ch != '0') s.digits.push_back(ch);
  if (afterPoint) --s.exp10;
}

void addExponentDigit(long& e, char ch) {
  if (e < kExponentCap) e = e * 10 + (ch - '0');
}

// Reads a number with blanks allowed anywhere (blanks = true) or nowhere; returns the position
// just after the longest number found at `i`, or `i` itself when there is none (no digit in the
// mantissa).
size_t scan(std::string_view t, size_t i, bool blanks, Scanned& s) {
  auto skip = [&](size_t& j) {
    if (blanks)
      while (j < t.size() && isBlank(t[j])) ++j;
  };
  const size_t start = i;
  skip(i);
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    s.negative = t[i] == '-';
    ++i;
  }
  bool anyDigit = false;
  bool point = false;
  for (;;) {
    skip(i);
    if (i >= t.size()) break;
    if (isDigit(t[i])) {
      addMantissaDigit(s, t[i], point);
      anyDigit = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!anyDigit) {
    s = Scanned{};
    return start;
  }
  size_t end = i;
  if (i < t.size() && isExponentLetter(t[i])) {
    size_t j = i + 1;
    skip(j);
    bool expNegative = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
      expNegative = t[j] == '-';
      ++j;
    }
    long e = 0;
    bool expDigit = false;
    for (;;) {
      skip(j);
      if (j >= t.size() || !isDigit(t[j])) break;
      addExponentDigit(e, t[j]);
      expDigit = true;
      ++j;
    }
    if (expDigit) {
      s.exp10 += expNegative ? -e : e;
      end = j;
    }
  }
  return end;
}

// Converts to the nearest value of type T. Overflow gives infinity (`overflow` set), a value too
// small for T gives zero; both keep the sign.
template <typename T>
T toBinary(const Scanned& s, bool& overflow) {
  overflow = false;
  T v = 0;
  if (!s.digits.empty()) {
    const long order = static_cast<long>(s.digits.size()) + s.exp10;  // digits before the point
    if (order > 400) {
      overflow = true;
    } else if (order < -400) {
      v = 0;
    } else {
      std::string text = s.digits;
      text.push_back('e');
      text += std::to_string(s.exp10);
      auto res = std::from_chars(text.data(), text.data() + text.size(), v);
      if (res.ec == std::errc::result_out_of_range) {
        if (order > 0)
          overflow = true;
        else
          v = 0;
      }
    }
    if (overflow) v = std::numeric_limits<T>::infinity();
  }
  return s.negative ? -v : v;
}

// The nearest whole number of the exact decimal value, an exact half going to the even
// neighbour; nullopt when it lies outside -32768..32767.
std::optional<double> roundToInt16(const Scanned& s) {
  if (s.digits.empty()) return 0.0;
  const long order = static_cast<long>(s.digits.size()) + s.exp10;
  if (order > 6) return std::nullopt;
  auto digitAt = [&](long k) {
    return (k >= 0 && k < static_cast<long>(s.digits.size())) ? s.digits[static_cast<size_t>(k)] - '0'
                                                              : 0;
  };
  long whole = 0;
  for (long k = 0; k < order; ++k) whole = whole * 10 + digitAt(k);
  const int first = digitAt(order);  // the first decimal
  bool rest = false;
  for (long k = std::max(order + 1, 0L); k < static_cast<long>(s.digits.size()); ++k)
    if (s.digits[static_cast<size_t>(k)] != '0') rest = true;
  if (first > 5 || (first == 5 && (rest || whole % 2 == 1))) ++whole;
  const long v = s.negative ? -whole : whole;
  if (v < -32768 || v > 32767) return std::nullopt;
  return static_cast<double>(v);
}

}  // namespace

double textToNumber(std::string_view text) {
  Scanned s;
  scan(text, 0, true, s);
  bool overflow = false;
  return toBinary<double>(s, overflow);
}

bool scanNumberToken(std::string_view token, std::string& canonical, bool& negative) {
  Scanned s;
  if (token.empty() || scan(token, 0, false, s) != token.size()) return false;
  negative = s.negative;
  if (s.digits.empty()) {
    canonical = "0";
  } else {
    canonical = s.digits;
    canonical.push_back('e');
    canonical += std::to_string(s.exp10);
  }
  return true;
}

std::optional<double> parseNumberEntry(std::string_view text, NumType type) {
  size_t a = 0;
  size_t b = text.size();
  while (a < b && isBlank(text[a])) ++a;
  while (b > a && isBlank(text[b - 1])) --b;
  std::string_view t = text.substr(a, b - a);
  if (t.empty()) return 0.0;
  Scanned s;
  if (scan(t, 0, false, s) != t.size()) return std::nullopt;
  bool overflow = false;
  switch (type) {
    case NumType::Int16:
      return roundToInt16(s);
    case NumType::Single: {
      float v = toBinary<float>(s, overflow);
      if (overflow) return std::nullopt;
      return static_cast<double>(v);
    }
    case NumType::Double: {
      double v = toBinary<double>(s, overflow);
      if (overflow) return std::nullopt;
      return v;
    }
  }
  return std::nullopt;
}

}  // namespace ils
