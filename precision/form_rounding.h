// Cell means and standard deviations as a study's forms record them: rounded to a fixed number
// of decimals (ISO 5725-2 asks for one digit more than the results), with the figures and the
// tests then computed from the rounded values, as the standard's worked examples are.
#pragma once

namespace ils::precision {

// The decimals a form may record.
inline constexpr int kMaxFormDecimals = 12;

// `value` rounded to `decimals` (0 to kMaxFormDecimals) decimals, halves away from zero. A
// value within a relative 1e-12 of a half counts as the half: a mean such as 4.99 / 4 is
// 1.2475 on the form, whatever the last bit of its double says. The result is the double
// nearest to the rounded decimal, the same as reading its text.
double roundToDecimals(double value, int decimals);

}  // namespace ils::precision
