#include "common/kit/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <optional>
#include <vector>

namespace ils {
namespace {

TEST(NumberText, TextToNumber) {
  struct Case {
    const char* text;
    double want;
  };
  const std::vector<Case> cases = {
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {"  12  ", 12},
      {"1 2 3", 123},  // blanks are skipped anywhere
      {"- 1 . 5", -1.5},
      {"+7", 7},
      {"-.25", -0.25},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"1,2", 1},
      {"1.2.3", 1.2},
      {"1.5E3", 1500},
      {"1.5e-3", 0.0015},
      {"2D2", 200},
      {"2d+2", 200},
      {"2 E 2", 200},
      {"12E", 12},  // an exponent letter without digits is not part of the number
      {"12E+x", 12},
      {"12EX3", 12},
      {"0.1", 0.1},
      {"007", 7},
      {"1e-400", 0},
      {"3.14159265358979323846", 3.141592653589793},
  };
  for (const Case& c : cases) EXPECT_EQ(textToNumber(c.text), c.want) << '"' << c.text << '"';
  EXPECT_TRUE(std::isinf(textToNumber("1E400")));
  EXPECT_LT(textToNumber("-1E99999999999999999999"), 0);
}

TEST(NumberText, NumberEntry) {
  struct Case {
    const char* text;
    NumType type;
    std::optional<double> want;
  };
  const std::vector<Case> cases = {
      {" 12 ", NumType::Int16, 12},
      {"12.5", NumType::Int16, 12},
      {"13.5", NumType::Int16, 14},
      {"-12.5", NumType::Int16, -12},
      {"12.51", NumType::Int16, 13},
      {"12.4999", NumType::Int16, 12},
      {"2.50000000000000000001", NumType::Int16, 3},  // decided on the typed digits
      {"0.5", NumType::Int16, 0},
      {"1.5", NumType::Int16, 2},
      {"", NumType::Int16, 0},
      {"   ", NumType::Single, 0},
      {"1,2", NumType::Int16, std::nullopt},
      {"1,2", NumType::Double, std::nullopt},
      {"abc", NumType::Single, std::nullopt},
      {"12abc", NumType::Single, std::nullopt},
      {"1 2", NumType::Double, std::nullopt},
      {"+", NumType::Single, std::nullopt},
      {".", NumType::Single, std::nullopt},
      {"1..2", NumType::Single, std::nullopt},
      {"1E", NumType::Double, std::nullopt},
      {"--1", NumType::Double, std::nullopt},
      {"\"1\"", NumType::Double, std::nullopt},
      {"32767", NumType::Int16, 32767},
      {"-32768", NumType::Int16, -32768},
      {"32767.4", NumType::Int16, 32767},
      {"32767.5", NumType::Int16, std::nullopt},
      {"32768", NumType::Int16, std::nullopt},
      {"-32768.6", NumType::Int16, std::nullopt},
      {"1E4", NumType::Int16, 10000},
      {"1E5", NumType::Int16, std::nullopt},
      {"1E-9", NumType::Int16, 0},
      {"-.5", NumType::Double, -0.5},
      {"+.25", NumType::Double, 0.25},
      {"5.", NumType::Double, 5},
      {"1.5e3", NumType::Double, 1500},
      {"1.5D-3", NumType::Double, 0.0015},
      {"2d2", NumType::Single, 200},
      {"0.1", NumType::Double, 0.1},
      {"0.1", NumType::Single, static_cast<double>(0.1f)},
      {"3E38", NumType::Single, static_cast<double>(3e38f)},
      {"4E38", NumType::Single, std::nullopt},
      {"4E38", NumType::Double, 4e38},
      {"1E309", NumType::Double, std::nullopt},
      {"-1E309", NumType::Double, std::nullopt},
      {"1E-400", NumType::Double, 0},
  };
  for (const Case& c : cases) {
    std::optional<double> got = parseNumberEntry(c.text, c.type);
    EXPECT_EQ(got, c.want) << '"' << c.text << "\" as type " << static_cast<int>(c.type);
  }
}

// A Single entry is rounded once, from the typed decimal to 32 bits: 1.00000005960464477539062501
// lies just above the midpoint of two floats and must not first become the double midpoint.
TEST(NumberText, SingleRoundsOnceFromTheDecimal) {
  std::optional<double> v = parseNumberEntry("1.00000005960464477539062501", NumType::Single);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, static_cast<double>(std::nextafter(1.0f, 2.0f)));
}

TEST(NumberText, IndependentOfLocale) {
  const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (set == nullptr) std::setlocale(LC_ALL, "fr_FR.UTF-8");
  EXPECT_EQ(textToNumber("1.5"), 1.5);
  EXPECT_EQ(parseNumberEntry("1.5", NumType::Double), 1.5);
  EXPECT_EQ(parseNumberEntry("1,5", NumType::Double), std::nullopt);
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace ils
