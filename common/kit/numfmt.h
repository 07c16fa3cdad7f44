// Number output: the free format (no template) and numeric templates such as "####.###".
// 32-bit floats print with 7 significant digits and exponent letter "E", 64-bit floats with 16
// and "D"; whole numbers as their digits.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ils {

// Free format with its sign position ("-" or a blank) and without the trailing blank that
// follows a number on screen and paper: " 12.5", "-.5", " 1.234568E+07", " 1.5D-18".
// This is also the number-to-label conversion.
std::string freeNum(int v);
std::string freeNum(float v);
std::string freeNum(double v);

// The form used in data files: the free format without the leading blank of a positive number.
std::string fileNum(int v);
std::string fileNum(float v);
std::string fileNum(double v);

// Template conversion: each value fills the next field of the template, the template starting
// again when there are more values than fields; printing stops before the first field that
// receives no value. Values of 32-bit floats are passed widened, which is exact.
// Exponent forms in templates use the letter "E". An exponent of 100 or more takes three
// digits; the field is then one position too wide and is marked with "%" like any other
// overflow. No values give "".
std::string formatUsing(std::string_view tmpl, std::initializer_list<double> values);
std::string formatUsing(std::string_view tmpl, const std::vector<double>& values);

}  // namespace ils
