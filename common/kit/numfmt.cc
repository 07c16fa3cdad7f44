#include "common/kit/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace ils {

namespace {

// A non-negative value as an exact decimal: value = 0.digits × 10^point, with no leading or
// trailing zeros in digits. An empty digit string is zero.
struct Decimal {
  std::string digits;
  int point = 0;
};

// The exact decimal expansion of |v| (v finite). A binary fraction with k bits after the binary
// point has exactly k decimals, so the fixed conversion at that precision involves no rounding.
Decimal exactDecimal(double v) {
  Decimal d;
  double a = std::fabs(v);
  if (a == 0) return d;
  int e = 0;
  double f = std::frexp(a, &e);  // a = f × 2^e, 0.5 <= f < 1
  auto mant = static_cast<uint64_t>(std::ldexp(f, 53));
  int k = e - 53;  // a = mant × 2^k
  while ((mant & 1) == 0) {
    mant >>= 1;
    ++k;
  }
  int decimals = k < 0 ? -k : 0;
  char buf[1500];  // up to 309 integer digits, a point and up to 1074 decimals
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals);
  d.digits.reserve(static_cast<size_t>(res.ptr - buf));
  int intDigits = 0;
  bool inFraction = false;
  for (const char* p = buf; p != res.ptr; ++p) {
    if (*p == '.') {
      inFraction = true;
      continue;
    }
    if (d.digits.empty() && *p == '0') {
      if (inFraction) --intDigits;  // a leading zero of the fraction moves the point left
      continue;
    }
    d.digits.push_back(*p);
    if (!inFraction) ++intDigits;
  }
  d.point = intDigits;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `keep` leading digit positions (counted from the first significant digit; may be zero
// or negative), an exact 5 or more in the first dropped position rounding away from zero.
void roundTo(Decimal& d, int keep) {
  if (d.digits.empty() || static_cast<int>(d.digits.size()) <= keep) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// The digit at `index` of the digit string, counted from its first digit; zeros beyond either
// end.
char digitAt(const Decimal& d, int index) {
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(index)];
}

void appendExponent(std::string& out, char letter, int exp) {
  out.push_back(letter);
  out.push_back(exp < 0 ? '-' : '+');
  int a = exp < 0 ? -exp : exp;
  if (a >= 100) out.push_back(static_cast<char>('0' + a / 100));
  out.push_back(static_cast<char>('0' + a / 10 % 10));
  out.push_back(static_cast<char>('0' + a % 10));
}

const char* nonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : "Inf";
}

// Free format of a float value with precision p and exponent letter, with the sign position.
std::string freeFloat(double v, int p, char letter) {
  if (!std::isfinite(v)) {
    std::string s = nonFiniteText(v);
    return s[0] == '-' ? s : " " + s;
  }
  std::string out(1, v < 0 ? '-' : ' ');
  Decimal d = exactDecimal(v);
  roundTo(d, p);
  if (d.digits.empty()) {
    out.push_back('0');
    return out;
  }
  const int n = static_cast<int>(d.digits.size());
  const int x = d.point - n;  // value = digits × 10^x
  if (std::abs(x) <= p && n + x <= p) {
    if (n + x <= 0) {
      out.push_back('.');
      out.append(static_cast<size_t>(-(n + x)), '0');
      out += d.digits;
    } else if (n + x < n) {
      out.append(d.digits, 0, static_cast<size_t>(n + x));
      out.push_back('.');
      out.append(d.digits, static_cast<size_t>(n + x));
    } else {
      out += d.digits;
      out.append(static_cast<size_t>(x), '0');
    }
  } else {
    out.push_back(d.digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    appendExponent(out, letter, d.point - 1);
  }
  return out;
}

std::string dropSignBlank(std::string s) {
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

// One field of a template: b digit positions before the point, c after it.
struct Field {
  int b = 0;
  int c = 0;
  bool point = false;
  bool exponent = false;
  std::string_view after;  // the literals up to the next field or the end of the template
};

struct Template {
  std::string_view before;  // the literals in front of the first field
  std::vector<Field> fields;
};

bool fieldStartsAt(std::string_view t, size_t i) {
  return t[i] == '#' || (t[i] == '.' && i + 1 < t.size() && t[i + 1] == '#');
}

Template parseTemplate(std::string_view t) {
  Template tp;
  size_t i = 0;
  while (i < t.size() && !fieldStartsAt(t, i)) ++i;
  tp.before = t.substr(0, i);
  while (i < t.size()) {
    Field f;
    while (i < t.size() && t[i] == '#') {
      ++f.b;
      ++i;
    }
    if (i < t.size() && t[i] == '.') {
      f.point = true;
      ++i;
      while (i < t.size() && t[i] == '#') {
        ++f.c;
        ++i;
      }
    }
    if (t.substr(i, 4) == "^^^^") {
      f.exponent = true;
      i += 4;
    }
    size_t lit = i;
    while (i < t.size() && !fieldStartsAt(t, i)) ++i;
    f.after = t.substr(lit, i - lit);
    tp.fields.push_back(f);
  }
  return tp;
}

// The exponent form: a sign position ("-" or a blank; none when the field has no position
// before the point and the value is positive), b - 1 leading digits, the point and c digits when
// the field has a point, then "E", the exponent sign and two digits (three for exponents of 100
// or more). Returns false in `fits` when the exponent needs three digits.
std::string exponentForm(double v, const Field& f, bool& fits) {
  std::string out;
  if (f.b >= 1)
    out.push_back(v < 0 ? '-' : ' ');
  else if (v < 0)
    out.push_back('-');
  int lead = f.b >= 1 ? f.b - 1 : 0;
  if (lead + f.c == 0) lead = 1;  // at least one digit is shown
  const int total = lead + f.c;
  Decimal d = exactDecimal(v);
  roundTo(d, total);
  int exp = d.digits.empty() ? 0 : d.point - lead;
  for (int i = 0; i < lead; ++i) out.push_back(digitAt(d, i));
  if (f.point) out.push_back('.');
  for (int i = lead; i < total; ++i) out.push_back(digitAt(d, i));
  appendExponent(out, 'E', exp);
  fits = exp > -100 && exp < 100;
  return out;
}

void appendField(std::string& out, double v, const Field& f) {
  if (!std::isfinite(v)) {
    out.push_back('%');
    out += nonFiniteText(v);
    return;
  }
  bool fits = true;
  if (f.exponent) {
    std::string text = exponentForm(v, f, fits);
    if (!fits) out.push_back('%');
    out += text;
    return;
  }
  Decimal d = exactDecimal(v);
  roundTo(d, d.point + f.c);
  const bool negative = v < 0;
  std::string lead;  // sign and integer digits
  if (negative) lead.push_back('-');
  const bool wholeIsZero = d.digits.empty() || d.point <= 0;
  if (!wholeIsZero)
    for (int i = 0; i < d.point; ++i) lead.push_back(digitAt(d, i));
  if (wholeIsZero) {
    // Without a point the zero is the number itself; before a point only when there is room.
    if (!f.point || static_cast<int>(lead.size()) + 1 <= f.b) lead.push_back('0');
  }
  std::string fraction;
  if (f.point) {
    fraction.push_back('.');
    for (int i = 0; i < f.c; ++i) fraction.push_back(digitAt(d, d.point + i));
  }
  const int need = static_cast<int>(lead.size());
  if (need > f.b + 4) {
    out.push_back('%');
    out += exponentForm(v, f, fits);
    return;
  }
  if (need > f.b) {
    out.push_back('%');
  } else {
    out.append(static_cast<size_t>(f.b - need), ' ');
  }
  out += lead;
  out += fraction;
}

template <typename It>
std::string formatValues(std::string_view tmpl, It first, It last) {
  if (first == last) return {};
  Template tp = parseTemplate(tmpl);
  std::string out;
  out.reserve(tmpl.size() + 8);
  out += tp.before;
  if (tp.fields.empty()) return out;
  size_t k = 0;
  for (It it = first; it != last; ++it) {
    if (k == tp.fields.size()) {
      k = 0;
      out += tp.before;
    }
    appendField(out, *it, tp.fields[k]);
    out += tp.fields[k].after;
    ++k;
  }
  return out;
}

}  // namespace

std::string freeNum(int v) {
  std::string out(1, v < 0 ? '-' : ' ');
  long long a = v < 0 ? -static_cast<long long>(v) : v;
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, a);
  out.append(buf, res.ptr);
  return out;
}

std::string freeNum(float v) { return freeFloat(static_cast<double>(v), 7, 'E'); }
std::string freeNum(double v) { return freeFloat(v, 16, 'D'); }

std::string fileNum(int v) { return dropSignBlank(freeNum(v)); }
std::string fileNum(float v) { return dropSignBlank(freeNum(v)); }
std::string fileNum(double v) { return dropSignBlank(freeNum(v)); }

std::string formatUsing(std::string_view tmpl, std::initializer_list<double> values) {
  return formatValues(tmpl, values.begin(), values.end());
}

std::string formatUsing(std::string_view tmpl, const std::vector<double>& values) {
  return formatValues(tmpl, values.begin(), values.end());
}

}  // namespace ils
