// The rules every command applies to the fields of a table of results: which values are
// missing, which are censored, how a number is read (to the nearest double, with a decimal
// point or comma), which texts may name a laboratory, material, replicate or analyte, and how
// a field is quoted in a message.
#pragma once

#include <string>
#include <string_view>

namespace ils::cli {

// Without blanks or tabs around. Most fields have none and are handed back at once.
inline std::string_view trimField(std::string_view s) {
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
