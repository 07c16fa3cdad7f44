#include "ilseval/shell/edit_menu.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/kit/menu.h"
#include "common/kit/numfmt.h"
#include "common/kit/list_area.h"
#include "common/kit/prompts.h"
#include "common/kit/row_layout.h"
#include "ilseval/models/model_text.h"
#include "ilseval/shell/notice.h"
#include "ilseval/shell/sort_by_mean.h"

namespace ils {

namespace {

const MenuItems kEditItems = {"change current data", "add stats for a material",
                              "delete stats for a material", "x exit to main menu"};

std::string value(double v) { return formatUsing(kValueTemplate, {v}); }

// The title on `row`, starting at column 40 - (length + 1) / 2.
void printCentredTitle(Console& con, int row, const std::string& title) {
  con.locate(row, titleColumn(title));
  con.print(title);
}

// The values of material i at their columns: IN and EN in `width` digits, IN from column
// `inCol`, then the mean and the SDs.
std::vector<RowPart> editRow(const EvalData& d, int i, int width, int inCol) {
  const std::string digits(static_cast<size_t>(width), '#');
  std::vector<RowPart> parts{{inCol, formatUsing(digits, {static_cast<double>(i)})},
                             {6, formatUsing(digits, {static_cast<double>(d.entryNo[i])})},
                             {12, value(d.evalMean[i])},
                             {28, value(d.evalReproSD[i])}};
  if (d.hasMinSD) parts.push_back({44, value(d.evalMinSD[i])});
  return parts;
}

// The line of the change screen on which the new values are typed. Each value is read at its
// column, or right after the value before it when that reaches the column, and is shown in its
// template where it was typed, what was typed after it blanked; a value that would not fit in
// the rest of the line is read on the next one.
class EntryRow {
 public:
  EntryRow(Console& con, int row) : con_(con), row_(row) {}

  double read(int col, double old) {
    // The room a value in its template may take: "%" and the exponent form.
    constexpr int kRoom = 19;
    int at = std::max(col, end_);
    if (at + kRoom - 1 > kRowWidth) {
      ++row_;
      at = col;
    }
    con_.locate(row_, at);
    const double v = inputOrKeep(con_, old);
    // The entry may have moved on (a long entry wraps); the value is shown where it began.
    const int typedEnd = con_.row() == row_ ? con_.column() : kCols;
    std::string s = value(v);
    const int shownEnd = at + static_cast<int>(s.size());
    if (typedEnd > shownEnd) s.append(static_cast<size_t>(typedEnd - shownEnd), ' ');
    if (static_cast<int>(s.size()) < 16) s.resize(16, ' ');
    con_.locate(row_, at);
    con_.print(s.substr(0, static_cast<size_t>(kRowWidth + 1 - at)));
    end_ = shownEnd;
    return v;
  }

 private:
  Console& con_;
  int row_;
  int end_ = 1;  // the column after the last value shown
};

// Asks on row 25 for the IN of a material until 0 or an IN of the list is typed; other
// numbers beep and the question is asked again.
int readIndex(Console& con, const EvalData& d, const char* question) {
  for (;;) {
    con.locate(25, 1);
    con.print(question);
    const int in = readInt(con, "(Number 0 to quit.) - ", true);
    if (in >= 0 && in <= d.evalCount) return in;
    con.beep();
    con.locate(25, 1);
    con.print(std::string(kCols - 1, ' '));
  }
}

template <class T>
void eraseAt(std::vector<T>& v, int i) {
  if (static_cast<size_t>(i) < v.size()) v.erase(v.begin() + i);
}

}  // namespace

double inputOrKeep(Console& con, double old) {
  const double v = readNumber(con, "", NumType::Double, true);
  return v == 0 ? old : v;
}

void listForEdit(Console& con, const EvalData& d) {
  con.resetRegion();
  con.clear();
  con.locate(1, 28);
  con.print("Editing input data for");
  printCentredTitle(con, 2, d.evalTitle);
  con.locate(3, 1);
  con.print(std::string("            Sample          Reproduc-") +
            (d.hasMinSD ? "         Minimum" : ""));
  con.locate(4, 1);
  con.print(std::string("IN.  EN.     Mean           ability SD") +
            (d.hasMinSD ? "           SD" : ""));
  con.locate(5, 1);
  con.print(std::string(78, '-'));
  con.locate(25, 1);
  con.print("Touch any key to continue.  Note the IN of data to be changed, if any.");
  // Each page fills the rows 6 to 24 without scrolling, so every row of it stays in view; a
  // row that wide values carry past the screen's edge takes two rows, both counted.
  con.setRegion(6, 24);
  ListArea area(con, 6, 24);
  for (int i = 1; i <= d.evalCount;) {
    con.clear();
    area.newPage();
    for (int onPage = 0; i <= d.evalCount && onPage < kEditPageRows; ++i, ++onPage) {
      const std::vector<std::string> lines = layOutRow(editRow(d, i, 2, 1));
      if (onPage > 0 && !area.fits(lines.size())) break;
      area.write(lines);
    }
    con.waitKey();
  }
  con.setRegion(6, 25);
  con.locate(25, 1);
  con.print(std::string(76, ' '));
}

void changeData(Console& con, EvalData& d) {
  for (;;) {
    con.resetRegion();
    con.clear();
    listForEdit(con, d);
    const int in = readIndex(con, d, "            Enter IN of data to change. ");
    if (in == 0) {
      con.resetRegion();
      con.clear();
      sortByMean(con, d);
      con.clear();
      return;
    }
    d.dataSaved = false;
    con.clear();
    const std::vector<std::string> shown = layOutRow(editRow(d, in, 3, 2));
    for (size_t k = 0; k < shown.size(); ++k) {
      con.locate(11 + static_cast<int>(k), 1);
      con.print(shown[k]);
    }
    // The new values are typed on the row two below the values shown (further down when
    // those took two rows), each under its column or after the value before it.
    EntryRow entry(con, 12 + static_cast<int>(shown.size()));
    d.evalMean[in] = entry.read(12, d.evalMean[in]);
    d.evalReproSD[in] = entry.read(28, d.evalReproSD[in]);
    if (d.hasMinSD) d.evalMinSD[in] = entry.read(44, d.evalMinSD[in]);
    con.newLine();
    con.moveToColumn(10);
    con.print("Touch any key to continue.");
    con.waitKey();
  }
}

void addData(Console& con, EvalData& d) {
  const int n = d.evalCount;
  con.locate(2, 25);
  con.print("Adding Additional Statistics to");
  printCentredTitle(con, 3, d.evalTitle);
  con.newLine();
  con.printLine(std::string("Each material requires a mean and a reproducibility SD") +
                (d.hasMinSD ? " and minimum SD." : ""));
  constexpr const char* kCountPrompt =
      "How many data sets do you wish to add? [Enter number 0 to abort] ";
  int k = readInt(con, kCountPrompt);
  // The count of materials is a 16-bit number: no negative count, no total beyond 32767.
  while (k < 0 || n + k > std::numeric_limits<int16_t>::max()) {
    con.printLine("Redo from start");
    k = readInt(con, kCountPrompt);
  }
  if (k == 0) {
    con.clear();
    return;
  }
  d.dataSaved = false;
  const int m = n + k;
  con.print("Data for ");
  printNum(con, n);
  con.print(" materials will be increased to ");
  printNum(con, m);
  con.printLine(".");
  const int top = con.row();

  int e = 1;
  for (int i = 1; i <= n; ++i) e = std::max<int>(e, d.entryNo[i]);
  std::vector<int16_t> entryNo(d.entryNo.begin(), d.entryNo.begin() + n + 1);
  std::vector<double> mean(d.evalMean.begin(), d.evalMean.begin() + n + 1);
  std::vector<double> repro(d.evalReproSD.begin(), d.evalReproSD.begin() + n + 1);
  std::vector<double> minSD(static_cast<size_t>(n) + 1, 0.0);
  if (d.hasMinSD) std::copy(d.evalMinSD.begin(), d.evalMinSD.begin() + n + 1, minSD.begin());

  con.locate(25, 5);
  con.print("To end data entry at any time, enter 999999 for mean value.");
  con.setRegion(top, 24);
  int c = n;
  while (c < m) {
    con.clear();
    con.print("The file currently contains data for ");
    printNum(con, c);
    con.printLine(" materials.");
    con.printLine();
    const double mn = readNumber(con, "Material mean - ", NumType::Single);
    if (mn == 999999) {
      con.clear();
      break;
    }
    const double rs = readNumber(con, "Reproducibility SD - ", NumType::Single);
    const double ms = d.hasMinSD ? readNumber(con, "Minimum SD - ", NumType::Single) : 0.0;
    ++c;
    ++e;
    entryNo.push_back(static_cast<int16_t>(std::min<int>(e, std::numeric_limits<int16_t>::max())));
    mean.push_back(mn);
    repro.push_back(rs);
    minSD.push_back(ms);
  }
  if (c == n) {
    con.resetRegion();
    con.clear();
    return;
  }
  con.setRegion(3, 25);
  con.clear();
  showPleaseWait(con);
  d.allocate(c);
  d.entryNo = std::move(entryNo);
  d.evalMean = std::move(mean);
  d.evalReproSD = std::move(repro);
  d.evalMinSD = std::move(minSD);
  sortByMean(con, d);
  listForEdit(con, d);
  con.locate(25, 1);
  con.print("     Touch any key to return to Edit Menu                              ");
  con.waitKey();
  con.resetRegion();
  con.clear();
}

void deleteData(Console& con, EvalData& d) {
  for (;;) {
    con.resetRegion();
    con.clear();
    listForEdit(con, d);
    const int in = readIndex(con, d, "            Enter IN of data to delete. ");
    if (in == 0) {
      con.resetRegion();
      con.clear();
      return;
    }
    if (d.evalCount <= 3) {
      // The models need three materials: the last three stay.
      con.beep();
      showNotice(con, 11, 4,
                 {"Data for at least three test materials are required.",
                  "None of these three can be deleted.", "", "Touch any key to continue."});
      continue;
    }
    d.dataSaved = false;
    eraseAt(d.entryNo, in);
    eraseAt(d.evalMean, in);
    eraseAt(d.evalReproSD, in);
    eraseAt(d.evalMinSD, in);
    eraseAt(d.relReproRatio, in);
    eraseAt(d.relMinRatio, in);
    --d.evalCount;
  }
}

void editMenu(Console& con, EvalData& d) {
  if (!d.hasData()) {
    showNotice(con, 4, 4,
               {"No data has been entered.  Touch any key to return to the menu.",
                "Exit and restart the program to enter data manually from the keyboard",
                "or by transfer from an existing ILS statistics file."});
    return;
  }
  con.clear();
  d.menuTitle = "Edit Menu";
  for (;;) {
    const int choice = menuChoice(con, d.menuTitle, kEditItems);
    if (choice == 1) {
      changeData(con, d);
    } else if (choice == 2) {
      addData(con, d);
    } else if (choice == 3) {
      deleteData(con, d);
    } else {
      con.clear();
      return;
    }
  }
}

}  // namespace ils
