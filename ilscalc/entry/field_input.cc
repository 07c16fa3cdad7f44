#include "ilscalc/entry/field_input.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "common/kit/number_text.h"
#include "common/kit/prompts.h"
#include "common/kit/study_size.h"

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
      if (const int m = materialOfKey(key[0], count); m != 0) {
        con.printLine(materialLetter(m));
        return static_cast<int16_t>(m);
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
