#include "common/kit/numfmt.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace ils {
namespace {

struct Case {
  const char* what;
  std::string got;
  std::string want;
};

void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Every conversion case in one table: free format, file form, templates.
TEST(NumFmt, Conversions) {
  const float f0123 = 0.123f;
  const float f01 = 0.1f;
  const float f28 = 2.8f;
  expectAll({
      {"12.5", freeNum(12.5f), " 12.5"},
      {".001", freeNum(0.001f), " .001"},
      {"-3.25", freeNum(-3.25f), "-3.25"},
      {"999999", freeNum(999999.0f), " 999999"},
      {"1.2345678e7", freeNum(1.2345678e7f), " 1.234568E+07"},
      {"1e7", freeNum(1e7f), " 1E+07"},
      {"0.00012345", freeNum(0.00012345f), " 1.2345E-04"},
      {"1e-8", freeNum(1e-8f), " 1E-08"},
      {"-0.5", freeNum(-0.5f), "-.5"},
      {"1/3 double", freeNum(1.0 / 3.0), " .3333333333333333"},
      {"1.5e-12 double", freeNum(1.5e-12), " .0000000000015"},
      {"1.5e-18 double", freeNum(1.5e-18), " 1.5D-18"},
      {"2.8f widened", freeNum(static_cast<double>(2.8f)), " 2.799999952316284"},
      {"2.8f as float", freeNum(2.8f), " 2.8"},
      {"zero float", freeNum(0.0f), " 0"},
      {"zero double", freeNum(0.0), " 0"},
      {"negative zero", freeNum(-0.0), " 0"},
      {"int zero", freeNum(0), " 0"},
      {"int", freeNum(12), " 12"},
      {"negative int", freeNum(-32768), "-32768"},
      // An exact 5 in the first dropped digit rounds away from zero, not to even.
      {"float tie", freeNum(16777205.0f), " 1.677721E+07"},
      {"double tie", freeNum(1234567890123456.5), " 1234567890123457"},
      {"negative double tie", freeNum(-1234567890123456.5), "-1234567890123457"},
      // The boundary between plain and exponent notation.
      {"1e6 float", freeNum(1e6f), " 1000000"},
      {"1e-7 float", freeNum(1e-7f), " .0000001"},
      {"1e15 double", freeNum(1e15), " 1000000000000000"},
      {"1e16 double", freeNum(1e16), " 1D+16"},
      {"1e-16 double", freeNum(1e-16), " .0000000000000001"},
      {"1e-17 double", freeNum(1e-17), " 1D-17"},
      {"carry through nines", freeNum(1.3f), " 1.3"},
      {"three-digit exponent", freeNum(1e100), " 1D+100"},
      {"negative small exponent", freeNum(-2.5e-200), "-2.5D-200"},
      {"largest double", freeNum(1.7976931348623157e308), " 1.797693134862316D+308"},
      {"smallest double", freeNum(4.9406564584124654e-324), " 4.940656458412465D-324"},
      // The file form leaves out the sign blank of a positive number.
      {"positive float", fileNum(12.5f), "12.5"},
      {"negative float", fileNum(-3.25f), "-3.25"},
      {"exponent float", fileNum(1.2345678e7f), "1.234568E+07"},
      {"double", fileNum(1.5e-18), "1.5D-18"},
      {"zero", fileNum(0.0f), "0"},
      {"int", fileNum(999), "999"},
      {"negative int", fileNum(-4), "-4"},
      // Templates.
      {"## 7", formatUsing("##", {7}), " 7"},
      {"####.### 12.3456", formatUsing("####.###", {12.3456}), "  12.346"},
      {"####.### -0.5", formatUsing("####.###", {-0.5}), "  -0.500"},
      {"#.## 0.5", formatUsing("#.##", {0.5}), "0.50"},
      {"#.## -0.5", formatUsing("#.##", {-0.5}), "-.50"},
      {"##.## -0.5", formatUsing("##.##", {-0.5}), "-0.50"},
      {"##### -123", formatUsing("##### ", {-123}), " -123 "},
      {"###.## % 12.345", formatUsing("###.## %", {12.345}), " 12.35 %"},
      {"## - 4", formatUsing(" ## - ", {4}), "  4 - "},
      {"### 1234", formatUsing("###", {1234}), "%1234"},
      {"##.##^^^^ 12345.678", formatUsing("##.##^^^^", {12345.678}), " 1.23E+04"},
      {"##.##^^^^ -0.000123", formatUsing("##.##^^^^", {-0.000123}), "-1.23E-04"},
      {".######### 0.123f", formatUsing(" .######### ", {f0123}), " .123000003 "},
      // Rounding is decided on the exact stored value.
      {"#.## 0.125", formatUsing("#.##", {0.125}), "0.13"},
      {"#.## 2.675", formatUsing("#.##", {2.675}), "2.67"},
      {"##.## 123.456", formatUsing("##.##", {123.456}), "%123.46"},
      {"#.## 0.0004", formatUsing("#.##", {0.0004}), "0.00"},
      {"#.## 0.006", formatUsing("#.##", {0.006}), "0.01"},
      {"####.######## 0.1", formatUsing("####.########", {0.1}), "   0.10000000"},
      {"####.######## 0.1f", formatUsing("####.########", {f01}), "   0.10000000"},
      {"## half", formatUsing("##", {2.5}), " 3"},
      {"## negative half", formatUsing("##", {-2.5}), "-3"},
      {"## zero", formatUsing("##", {0}), " 0"},
      {"## small negative", formatUsing("##", {-0.4}), "-0"},
      {"# small negative", formatUsing("#", {-0.4}), "%-0"},
      {"rounding pushes into overflow", formatUsing("##.##", {99.996}), "%100.00"},
      {"overflow by four", formatUsing("###", {1234567}), "%1234567"},
      {"overflow by five", formatUsing("###", {12345678}), "% 12E+06"},
      {"overflow to exponent with decimals", formatUsing("##.##", {-1234567}), "%-1.23E+06"},
      {"negative overflow", formatUsing("##", {-10}), "%-10"},
      {"exponent zero", formatUsing("##.##^^^^", {0}), " 0.00E+00"},
      {"exponent carry", formatUsing("##.##^^^^", {9.999}), " 1.00E+01"},
      {"exponent wide", formatUsing("###.#^^^^", {12345.678}), " 12.3E+03"},
      {"exponent of three digits", formatUsing("##.##^^^^", {1.5e100}), "% 1.50E+100"},
      {"overflow exponent of three digits", formatUsing("#.##", {-2e205}), "%-.20E+206"},
      // Several fields, the template starting again, stopping before a field without value.
      {"four fields",
       formatUsing(" ###  ####.########  ####.########  ####.########", {3, 1.5, 2.25, 0.125}),
       "   3     1.50000000     2.25000000     0.12500000"},
      {"fewer values than fields",
       formatUsing(" ###  ####.########  ####.########  ####.########", {3, 1.5}),
       "   3     1.50000000  "},
      {"restart", formatUsing("##", {1, 2, 3}), " 1 2 3"},
      {"restart with leading literals", formatUsing(" ## - ", {4, 12}), "  4 -  12 - "},
      {"literal percent", formatUsing("  ##.## %", {5.5}), "   5.50 %"},
      {"no values", formatUsing("###.##", std::vector<double>{}), ""},
      {"vector form", formatUsing("###", std::vector<double>{1, 22}), "  1 22"},
      // The ten 12-character templates of the precision summary.
      {"summary 1", formatUsing(" #########. ", {1234.5}), "      1235. "},
      {"summary 2", formatUsing("  #####.#   ", {12.25}), "     12.3   "},
      {"summary 3", formatUsing("   ####.##  ", {0.125}), "      0.13  "},
      {"summary 4", formatUsing("    ###.### ", {-12.3456}), "    -12.346 "},
      {"summary 5", formatUsing("    ##.#### ", {0.00005}), "     0.0001 "},
      {"summary 6", formatUsing("    #.##### ", {123.456}), "    %123.45600 "},
      {"summary 7", formatUsing("   #.###### ", {0.1}), "   0.100000 "},
      {"summary 8", formatUsing("  #.####### ", {-0.5}), "  -.5000000 "},
      {"summary 9", formatUsing(" #.######## ", {f28}), " 2.79999995 "},
      {"summary 10", formatUsing(" .######### ", {5e-10}), " .000000001 "},
      {"summary 10 overflow", formatUsing(" .######### ", {1.5}), " %1.500000000 "},
  });
}

// Output never follows the user's locale: a comma decimal point must not appear.
TEST(NumFmt, IndependentOfLocale) {
  const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (set == nullptr) set = std::setlocale(LC_ALL, "fr_FR.UTF-8");
  EXPECT_EQ(freeNum(12.5f), " 12.5");
  EXPECT_EQ(formatUsing("####.###", {12.3456}), "  12.346");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace ils
