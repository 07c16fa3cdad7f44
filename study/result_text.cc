#include "study/result_text.h"

#include <algorithm>
#include <cfloat>

#include "common/kit/number_text.h"

namespace ils {

namespace {

// The 12 characters of a result text.
constexpr size_t kResultWidth = 12;

}  // namespace

ResultFault checkResultText(std::string_view t) {
  bool point = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.') {
      if (point) return ResultFault::SecondPoint;
      point = true;
    } else if (c == '+' || c == '-') {
      if (i != 0) return ResultFault::MisplacedSign;
    } else if (c != ' ' && !isDigit(c)) {
      return ResultFault::Forbidden;
    }
  }
  return ResultFault::None;
}

std::string normaliseResultText(std::string_view t) {
  if (t.empty()) return "";
  const char f = t[0];
  const char g = t.size() > 1 ? t[1] : '\0';
  if (f == '.') return " 0" + std::string(t);
  if (isDigit(f)) return " " + std::string(t);
  if ((f == '+' || f == '-') && g == '.') return std::string(1, f) + "0" + std::string(t.substr(1));
  return std::string(t);
}

float resultValue(std::string_view t) {
  const double v = textToNumber(t);
  return static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX));
}

void alignDecimalPoints(Study& s, int m) {
  const bool dups = hasDuplicates(s, m);
  const int nd = dups ? 2 : 1;
  auto textOf = [&](int l, int k, int d) -> std::string& {
    return dups ? s.dupResultText(m, l, k, d) : s.resultText(m, l, k);
  };
  // Position of the point, or of the last digit when there is no point; 0 for neither.
  auto pointPos = [](const std::string& t) {
    int pos = 0;
    for (int i = 1; i <= static_cast<int>(std::min(t.size(), kResultWidth)); ++i) {
      if (t[i - 1] == '.') return i;
      if (isDigit(t[i - 1])) pos = i;
    }
    return pos;
  };

  Table<int, 3> pos({s.labCount, s.repCount, nd}, 0);
  int most = 0;
  for (int l = 1; l <= s.labCount; ++l) {
    for (int k = 1; k <= s.repCount; ++k) {
      if (textOf(l, k, 1) == kMissingText) break;
      for (int d = 1; d <= nd; ++d) {
        pos(l, k, d) = pointPos(textOf(l, k, d));
        most = std::max(most, pos(l, k, d));
      }
    }
  }

  for (int l = 1; l <= s.labCount; ++l) {
    for (int k = 1; k <= s.repCount; ++k) {
      for (int d = 1; d <= nd; ++d) {
        if (pos(l, k, d) == 0) continue;
        std::string& t = textOf(l, k, d);
        const std::string old = text12(t);
        // The shift is what the trailing blanks allow, so that no typed character is pushed
        // out of the 12-character field.
        const size_t trailing = old.size() - 1 - old.find_last_not_of(' ');
        const size_t shift = std::min<size_t>(most - pos(l, k, d), trailing);
        const std::string aligned = old.substr(0, 1) + std::string(shift, ' ') +
                                    old.substr(1, kResultWidth - 1 - shift);
        if (aligned != t) {
          t = aligned;
          s.dataChanged = true;
        }
      }
    }
  }
}

void storeResult(Study& s, int m, int l, int k, int d, const std::string& t) {
  if (hasDuplicates(s, m)) {
    s.dupResult(m, l, k, d) = resultValue(t);
    s.dupResultText(m, l, k, d) = text12(t);
  } else {
    s.result(m, l, k) = resultValue(t);
    s.resultText(m, l, k) = text12(t);
  }
  s.dataChanged = true;
}

void markCellMissing(Study& s, int m, int l) {
  for (int k = 1; k <= s.repCount; ++k) {
    s.result(m, l, k) = kMissingValue;
    s.resultText(m, l, k) = kMissingText;
    if (hasDuplicates(s, m)) {
      for (int d = 1; d <= 2; ++d) {
        s.dupResult(m, l, k, d) = kMissingValue;
        s.dupResultText(m, l, k, d) = kMissingText;
      }
    }
  }
  s.dataChanged = true;
}

}  // namespace ils
