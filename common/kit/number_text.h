// Turning typed text into numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ils {

// The characters of typed numbers and of the records that hold them.
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of the text, blanks skipped; 0 when there is none
// ("12abc" gives 12, "abc" gives 0). Accepts a sign, a point and an exponent with "E" or "D".
// A number too large for 64 bits gives an infinity of its sign; one too small gives 0.
double textToNumber(std::string_view text);

enum class NumType { Int16, Single, Double };

// The one grammar of numbers, typed and in the data files: an optional sign, digits with at most
// one point (at least one digit), and an optional exponent of "E" or "D" in either case, an
// optional sign and at least one digit; no blanks. True when all of `token` is one such number;
// `canonical` then holds its magnitude in the form std::from_chars reads (digits, "e", the
// exponent) and `negative` its sign.
bool scanNumberToken(std::string_view token, std::string& canonical, bool& negative);

// A number entry: blanks around one number of the grammar above. An empty text gives 0. Returns
// nullopt for a text that is not one number (including "1,2") or a value outside the range of
// `type`. Whole numbers are rounded to the nearest, an exact half to the even neighbour;
// Single values are rounded to 32-bit precision.
std::optional<double> parseNumberEntry(std::string_view text, NumType type);

}  // namespace ils
