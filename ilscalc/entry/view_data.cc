#include "ilscalc/entry/view_data.h"

#include <algorithm>

#include "ilscalc/entry/field_input.h"

namespace ils {

namespace {

constexpr int kPageLines = 21;  // rows 4..24, below the line of material letters

// The column of material i's results, and of its letter (5 further right).
int resultColumn(int i) { return ((i - 1) % 5) * 14 + 5; }

// Builds lines as the screen would show them: a text for a column left of the end of the
// current line starts a new line.
class LineBuilder {
 public:
  explicit LineBuilder(std::string first) { lines_.push_back(std::move(first)); }
  void at(int col, const std::string& text) {
    if (static_cast<int>(lines_.back().size()) + 1 > col) lines_.emplace_back();
    lines_.back().resize(col - 1, ' ');
    lines_.back() += text;
  }
  std::vector<std::string> take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace

int labsPerPage(const Study& s) {
  const int linesPerLab = s.dupMode != DupMode::None ? 2 * s.repCount : s.repCount;
  return std::max(1, kPageLines / std::max(1, linesPerLab));
}

std::vector<std::string> labLines(const Study& s, int c, int first, int last) {
  std::string number = std::to_string(c);
  if (number.size() < 2) number = " " + number;
  LineBuilder b(number);
  for (int k = 1; k <= s.repCount; ++k) {
    if (s.dupMode == DupMode::None) {
      for (int i = first; i <= last; ++i) b.at(resultColumn(i), s.resultText(i, c, k));
      continue;
    }
    for (int d = 1; d <= 2; ++d) {
      for (int i = first; i <= last; ++i) {
        if (d == 1 && i == first) b.at(4, "\xaf");
        if (hasDuplicates(s, i)) {
          b.at(resultColumn(i), s.dupResultText(i, c, k, d));
        } else if (d == 1) {
          b.at(resultColumn(i), s.resultText(i, c, k));
        }
      }
    }
  }
  return b.take();
}

void viewIlsData(Console& con, Study& s) {
  con.resetRegion();
  con.clear();
  con.moveToColumn(5);
  con.printLine("ILS TEST DATA FOR " + s.studyTitle);
  con.print("LAB");
  con.moveToColumn(25);
  con.printLine("MATERIALS");
  con.locate(25, 25);
  con.print("Touch any key to continue - ");
  con.setRegion(3, 24);

  const int perPage = labsPerPage(s);
  int first = 1, last = std::min<int>(5, s.matCount);
  int onPage = 0;  // lines shown below the letters
  auto newPage = [&] {
    con.clear();
    con.print("LABS");
    for (int i = first; i <= last; ++i) {
      con.moveToColumn(resultColumn(i) + 5);
      con.print(materialLetter(i));
    }
    con.newLine();
    onPage = 0;
  };
  auto show = [&](const std::string& line) {
    if (onPage == kPageLines) {  // only a laboratory of more than 21 lines gets here
      con.waitKey();
      newPage();
    }
    if (onPage > 0) con.newLine();
    con.print(line);
    ++onPage;
  };

  while (first <= s.matCount) {
    for (int c = 1; c <= s.labCount; ++c) {
      if (c == 1 || c % perPage == 0) {
        if (c != 1) con.waitKey();
        newPage();
      }
      for (const std::string& line : labLines(s, c, first, last)) show(line);
    }
    first = last + 1;
    last = std::min<int>(first + 4, s.matCount);
    con.waitKey();
    con.clear();
  }
  con.resetRegion();
  con.clear();
}

}  // namespace ils
