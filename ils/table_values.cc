#include "ils/table_values.h"

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace ils::cli {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The length of the UTF-8 character at s[i], or 0 when malformed; `code` its value.
size_t utf8Length(std::string_view s, size_t i, char32_t& code) {
  const auto b = [&](size_t j) { return static_cast<unsigned char>(s[j]); };
  const unsigned char c = b(i);
  size_t extra;
  if (c < 0x80) {
    code = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    code = c & 0x1F;
    extra = 1;
  } else if ((c & 0xF0) == 0xE0) {
    code = c & 0x0F;
    extra = 2;
  } else if ((c & 0xF8) == 0xF0) {
    code = c & 0x07;
    extra = 3;
  } else {
    return 0;
  }
  if (i + extra >= s.size()) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(i + k) & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (code < kLeast[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return extra + 1;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

bool isMissingText(std::string_view t) {
  return t.empty() || equalsIgnoringCase(t, "NA") || equalsIgnoringCase(t, "N/A") ||
         equalsIgnoringCase(t, "#N/A");
}

const char* censoredConvention(std::string_view t) {
  if (t.empty()) return nullptr;
  if (t[0] == '<' || t.substr(0, 3) == "\xE2\x89\xA4") {
    return "\"<\" marks a result below the limit that follows (left-censored)";
  }
  if (t[0] == '>' || t.substr(0, 3) == "\xE2\x89\xA5") {
    return "\">\" marks a result above the limit that follows (right-censored)";
  }
  for (const char* nd : {"ND", "N.D.", "n.d", "not detected", "BDL", "BLD"}) {
    if (equalsIgnoringCase(t, nd)) return "it marks a result not detected (below a limit)";
  }
  for (const char* lim : {"LOQ", "LOD", "BLQ", "BQL", "NQ"}) {
    if (equalsIgnoringCase(t, lim)) return "it marks a result below the limit it names";
  }
  return nullptr;
}

NumberRead readNumber(std::string_view t, char decimal, double& value) {
  if (plainDecimalNumber(t.data(), t.data() + t.size(), decimal, value)) return NumberRead::kNumber;
  const char other = decimal == '.' ? ',' : '.';
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first < last && *first == '+') ++first;
  const char* body = first < last && *first == '-' ? first + 1 : first;
  // A digit or the decimal sign first: from_chars would take "inf" and "nan".
  if (body == last || !((*body >= '0' && *body <= '9') || *body == decimal || *body == other)) {
    return NumberRead::kNotNumber;
  }
  const size_t n = static_cast<size_t>(last - first);
  const char* hasOther = static_cast<const char*>(std::memchr(first, other, n));
  const char* hasOwn = static_cast<const char*>(std::memchr(first, decimal, n));
  if (hasOther != nullptr) {
    if (hasOwn != nullptr) return NumberRead::kNotNumber;
    // A number only with the other sign: said so, rather than "not a number".
    char buf[64];
    if (n >= sizeof buf) return NumberRead::kNotNumber;
    std::memcpy(buf, first, n);
    buf[hasOther - first] = '.';
    double v;
    const auto r = std::from_chars(buf, buf + n, v);
    return r.ec == std::errc() && r.ptr == buf + n ? NumberRead::kOtherDecimal
                                                   : NumberRead::kNotNumber;
  }
  std::from_chars_result r;
  if (decimal == ',' && hasOwn != nullptr) {
    char buf[400];
    if (n >= sizeof buf) return NumberRead::kNotNumber;
    std::memcpy(buf, first, n);
    buf[hasOwn - first] = '.';
    r = std::from_chars(buf, buf + n, value);
    if (r.ec == std::errc::result_out_of_range) return NumberRead::kOutOfRange;
    return r.ec == std::errc() && r.ptr == buf + n ? NumberRead::kNumber : NumberRead::kNotNumber;
  }
  r = std::from_chars(first, last, value);
  if (r.ec == std::errc::result_out_of_range) return NumberRead::kOutOfRange;
  return r.ec == std::errc() && r.ptr == last ? NumberRead::kNumber : NumberRead::kNotNumber;
}

std::string codeProblem(std::string_view t) {
  size_t characters = 0;
  for (size_t i = 0; i < t.size();) {
    char32_t c = 0;
    const size_t len = utf8Length(t, i, c);
    if (len == 0) return "is not UTF-8 text (save the table as UTF-8)";
    if (isControl(c)) return "holds a control character";
    i += len;
    ++characters;
  }
  if (characters > kMaxCodeCharacters) {
    return "is longer than " + std::to_string(kMaxCodeCharacters) + " characters";
  }
  return "";
}

std::string quotedField(std::string_view t) {
  constexpr size_t kShown = 40;
  std::string out = "\"";
  size_t characters = 0;
  for (size_t i = 0; i < t.size();) {
    if (characters == kShown) {
      out += "...";
      break;
    }
    char32_t c = 0;
    const size_t len = utf8Length(t, i, c);
    if (len == 0 || isControl(c)) {
      const size_t bytes = len == 0 ? 1 : len;
      for (size_t k = 0; k < bytes; ++k) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(t[i + k]));
        out += hex;
      }
      i += bytes;
    } else {
      out.append(t.substr(i, len));
      i += len;
    }
    ++characters;
  }
  return out + "\"";
}

}  // namespace ils::cli
