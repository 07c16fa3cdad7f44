#include "ilscalc/entry/field_input.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <vector>

#include "common/kit/number_text.h"
#include "common/kit/prompts.h"

namespace ils {

namespace {

// The longest result text a field takes: the 12 characters of a result text.
constexpr size_t kResultWidth = 12;
// An echo is the prompt blank and at most kResultWidth typed characters.
constexpr int kEchoWidth = kResultWidth + 1;

// Ends the line unless that would scroll the region: callers of the field editors put the
// cursor back on the field at once, and a scroll would move the field away from under it.
void endLineInPlace(Console& con) {
  if (con.row() == con.screen().regionBottom()) {
    con.locate(0, 1);
  } else {
    con.newLine();
  }
}

std::string padCut(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

int16_t readNumberInRange(Console& con, int limit) {
  for (;;) {
    const std::string typed = editLine(con, true);
    const double v = textToNumber(typed);
    if (v < 1 || v > limit) {
      con.beep();
      con.print("\x1a");
      continue;
    }
    return static_cast<int16_t>(std::nearbyint(v));
  }
}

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

std::string readResultText(Console& con) {
  const int c = con.column();
  const auto fits = [](const std::string& s) {
    return normaliseResultText(s).size() <= kResultWidth;
  };
  for (;;) {
    con.print(" ");
    const std::string t = editLine(con, true, fits);
    if (t.empty()) return t;
    const ResultFault fault = checkResultText(t);
    if (fault == ResultFault::None) {
      endLineInPlace(con);
      return normaliseResultText(t);
    }
    if (fault == ResultFault::Forbidden) con.warningTune();
    const int row = con.row();
    con.locate(row, c);
    con.print(std::string(t.size() + 1, ' '));
    con.locate(row, c);
  }
}

int16_t readMaterialLetter(Console& con, int count) {
  con.showCursor(true);
  for (;;) {
    const std::string key = con.waitKey();
    if (key.size() == 1) {
      const unsigned char u = static_cast<unsigned char>(key[0]);
      const unsigned char up = u < 128 ? static_cast<unsigned char>(std::toupper(u)) : u;
      const int v = up - 64;
      if (v >= 1 && v <= count) {
        con.printLine(std::string(1, static_cast<char>(up)));
        return static_cast<int16_t>(v);
      }
    }
    con.beep();
  }
}

void showTooManyWarning(Console& con) {
  con.newLine();
  con.newLine();
  con.printLine("You have specified more than 15 labs or test materials.");
  con.printLine("This is too many to display on the screen at one time.");
  con.printLine("You must keep track of the lab or material corresponding to");
  con.printLine("a lab number or material letter without the on-screen list.");
  con.newLine();
}

void buildEntryList(Study& s) {
  std::string list = "LAB                                    Material";
  list += '\r';
  const int rows = std::max<int>(s.labCount, s.matCount);
  for (int r = 1; r <= rows; ++r) {
    if (r <= s.labCount) {
      list += padCut(" " + std::to_string(r) + " " + s.labName(r).substr(0, 35), 40);
    } else {
      list += padCut(" ", 40);
    }
    if (r <= s.matCount) {
      list += padCut(materialLetter(r) + " " + s.matDescription(r).substr(0, 37), 40);
    } else {
      list += std::string(39, ' ');
      list += '\r';
    }
  }
  s.labMatList = list;
  s.listBuilt = true;
}

int showEntryHeader(Console& con, Study& s) {
  if (!s.listBuilt) buildEntryList(s);
  con.resetRegion();
  con.clear();
  if (s.labCount < 16 && s.matCount < 16) {
    con.print(s.labMatList);
  } else {
    showTooManyWarning(con);
  }
  con.printLine(std::string(79, '-'));
  const int top = con.row();
  con.setRegion(top, 24);
  return top;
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

void showFieldText(Console& con, int row, int col, const std::string& text) {
  con.locate(row, col);
  const size_t room = static_cast<size_t>(kCols + 1 - col);
  con.print(padCut(text, std::max(text.size(), std::min<size_t>(kEchoWidth, room))));
  con.locate(row, col + static_cast<int>(text.size()));
}

int rowBelow(Console& con, int& base, int k) {
  const int bottom = con.screen().regionBottom();
  while (base + k > bottom) {
    con.locate(bottom, 1);
    con.newLine();
    --base;
  }
  return base + k;
}

}  // namespace ils
