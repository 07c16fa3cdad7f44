#include "ils/table_values.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

namespace ils::cli {
namespace {

// The nearest double, as std::from_chars reads the text with a point.
double nearest(std::string text) {
  for (char& c : text) if (c == ',') c = '.';
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

TEST(TableValues, NumbersAreTheNearestDoubleOfTheText) {
  // Random plain decimals of 1 to 17 digits with the sign anywhere, with both decimal signs:
  // the short path and the full one agree with std::from_chars to the last bit.
  std::mt19937_64 gen(5);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(gen() % 17);
    std::string t = gen() % 4 == 0 ? "-" : "";
    const int point = static_cast<int>(gen() % (digits + 2)) - 1;  // -1: none
    for (int d = 0; d < digits; ++d) {
      if (d == point) t.push_back('.');
      t.push_back(static_cast<char>('0' + gen() % 10));
    }
    if (point == digits) t.push_back('.');
    for (char decimal : {'.', ','}) {
      std::string text = t;
      if (decimal == ',') for (char& c : text) if (c == '.') c = ',';
      double v = -1;
      ASSERT_EQ(readNumber(text, decimal, v), NumberRead::kNumber) << text;
      ASSERT_EQ(v, nearest(text)) << text;
    }
  }
  const struct {
    const char* text;
    char decimal;
    NumberRead read;
  } cases[] = {
      {"1e-3", '.', NumberRead::kNumber},   {"+2.5", '.', NumberRead::kNumber},
      {"12,5", '.', NumberRead::kOtherDecimal}, {"12.5", ',', NumberRead::kOtherDecimal},
      {"1.2.3", '.', NumberRead::kNotNumber}, {"1,234.5", '.', NumberRead::kNotNumber},
      {"inf", '.', NumberRead::kNotNumber},  {"nan", '.', NumberRead::kNotNumber},
      {"0x10", '.', NumberRead::kNotNumber}, {"1e999", '.', NumberRead::kOutOfRange},
      {".", '.', NumberRead::kNotNumber},    {"-", '.', NumberRead::kNotNumber},
      {"--1", '.', NumberRead::kNotNumber},  {"1 2", '.', NumberRead::kNotNumber},
  };
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(readNumber(c.text, c.decimal, v), c.read) << c.text;
  }
}

TEST(TableValues, MissingCensoredAndCodes) {
  for (const char* t : {"", "NA", "na", "N/A", "#N/A"}) EXPECT_TRUE(isMissingText(t)) << t;
  for (const char* t : {"0", "NaN", "-"}) EXPECT_FALSE(isMissingText(t)) << t;
  for (const char* t : {"<0.5", ">100", "ND", "n.d.", "<LOQ", "LOD", "\xE2\x89\xA4" "2"}) {
    EXPECT_NE(censoredConventionOf(t), nullptr) << t;
  }
  for (const char* t : {"0.5", "-1", "abc"}) EXPECT_EQ(censoredConventionOf(t), nullptr) << t;
  EXPECT_EQ(codeProblem("Z\xC3\xBCrich"), "");
  EXPECT_EQ(codeProblem("a\tb"), "holds a control character");
  EXPECT_EQ(codeProblem("a\xC2\x85" "b"), "holds a control character");  // U+0085
  EXPECT_EQ(codeProblem("\xFF"), "is not UTF-8 text (save the table as UTF-8)");
  EXPECT_EQ(codeProblem(std::string(256, 'x')), "is longer than 255 characters");
  EXPECT_EQ(quotedField("a\x1b[2Jb"), "\"a\\x1b[2Jb\"");
  EXPECT_EQ(quotedField(std::string(50, 'y')), "\"" + std::string(40, 'y') + "...\"");
}

}  // namespace
}  // namespace ils::cli
