#include "tests/line_check.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace ils {

Line& Line::at(int col, std::string_view text) {
  if (static_cast<int>(s_.size()) < col - 1) s_.resize(static_cast<size_t>(col - 1), ' ');
  s_.resize(static_cast<size_t>(col - 1));
  s_ += text;
  return *this;
}

Line& Line::then(std::string_view text) {
  s_ += text;
  return *this;
}

std::string fmt(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits a text into numbers and the characters between them. A number is digits with at
// most one point, a "-" directly before it, and an exponent.
struct Piece {
  bool number;
  std::string text;
  double value = 0;
  int decimals = 0;
};

std::vector<Piece> pieces(std::string_view s) {
  std::vector<Piece> out;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    if (s[j] == '-' && j + 1 < s.size() && (isDigit(s[j + 1]) || s[j + 1] == '.')) ++j;
    bool point = false;
    int decimals = 0, digits = 0;
    while (j < s.size() && (isDigit(s[j]) || (s[j] == '.' && !point))) {
      if (s[j] == '.') {
        point = true;
      } else {
        ++digits;
        if (point) ++decimals;
      }
      ++j;
    }
    if (digits == 0) {
      if (out.empty() || out.back().number) out.push_back({false, ""});
      out.back().text += s[i];
      ++i;
      continue;
    }
    if (j + 1 < s.size() && (s[j] == 'E' || s[j] == 'D') && (s[j + 1] == '+' || s[j + 1] == '-')) {
      j += 2;
      while (j < s.size() && isDigit(s[j])) ++j;
      decimals = 99;  // compared by size only
    }
    std::string text(s.substr(i, j - i));
    std::string parse = text;
    for (char& c : parse) {
      if (c == 'D') c = 'E';
    }
    out.push_back({true, text, std::strtod(parse.c_str(), nullptr), decimals});
    i = j;
  }
  return out;
}

bool close(double a, double b, int decimals, double relative = 1e-6) {
  double tol = std::fabs(b) * relative + 1e-12;
  if (decimals < 30) tol += std::pow(10.0, -decimals) * 1.01;
  return std::fabs(a - b) <= tol;
}

}  // namespace

std::vector<double> numbersIn(std::string_view text) {
  std::vector<double> v;
  for (const Piece& p : pieces(text)) {
    if (p.number) v.push_back(p.value);
  }
  return v;
}

::testing::AssertionResult closeLine(std::string_view actual, std::string_view expected,
                                     double relative) {
  auto fail = [&] {
    return ::testing::AssertionFailure() << "\n  actual:   [" << actual << "]\n  expected: ["
                                         << expected << "]";
  };
  if (actual.size() != expected.size()) return fail();
  std::vector<Piece> a = pieces(actual), e = pieces(expected);
  if (a.size() != e.size()) return fail();
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].number != e[i].number) return fail();
    if (!a[i].number) {
      if (a[i].text != e[i].text) return fail();
    } else if (a[i].text != e[i].text &&
               (a[i].text.size() != e[i].text.size() ||
                !close(a[i].value, e[i].value, e[i].decimals, relative))) {
      return fail();
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult closeNumber(double actual, double expected, double tolerance) {
  if (close(actual, expected, 99) || std::fabs(actual - expected) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not close to " << expected;
}

}  // namespace ils
