// Building expected screen rows and printed lines, and comparing them with what a program
// showed: every character must match, except that the numbers in a line may differ from the
// expected ones by one unit in their last decimal place or a millionth of their size (the
// programs work in single precision where the independent figures do not).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ils {

// A line put together text by text, each at its column (from 1), blanks in between.
class Line {
 public:
  Line& at(int col, std::string_view text);
  Line& then(std::string_view text);  // right after the previous text
  const std::string& str() const { return s_; }
  operator std::string() const { return s_; }
  operator std::string_view() const { return s_; }

 private:
  std::string s_;
};

// printf into a std::string.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The numbers of a text in order (a "D" exponent is read as "E").
std::vector<double> numbersIn(std::string_view text);

// `actual` against `expected` as described above.
// `relative`: how far a number may differ, as a part of its size.
::testing::AssertionResult closeLine(std::string_view actual, std::string_view expected,
                                     double relative = 1e-6);
// Within a millionth of `expected`, or within `tolerance`.
::testing::AssertionResult closeNumber(double actual, double expected, double tolerance = 0);

}  // namespace ils
