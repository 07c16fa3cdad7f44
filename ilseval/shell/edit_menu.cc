#include "ilseval/shell/edit_menu.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/kit/menu.h"
#include "common/kit/numfmt.h"
#include "common/kit/prompts.h"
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

// Shows a value read on the change screen in its template, blanking what was typed after it.
void showValue(Console& con, int row, int col, double v) {
  std::string s = value(v);
  if (s.size() < 16) s.resize(16, ' ');
  con.locate(row, col);
  con.print(s);
}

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
  // Each page fills the rows 6 to 24 without scrolling, so every row of it stays in view.
  con.setRegion(6, 24);
  for (int first = 1; first <= d.evalCount; first += kEditPageRows) {
    con.clear();
    const int last = std::min<int>(d.evalCount, first + kEditPageRows - 1);
    for (int i = first; i <= last; ++i) {
      const int row = 6 + i - first;
      con.locate(row, 1);
      con.print(formatUsing("##", {static_cast<double>(i)}));
      con.locate(row, 6);
      con.print(formatUsing("##", {static_cast<double>(d.entryNo[i])}));
      con.locate(row, 12);
      con.print(value(d.evalMean[i]));
      con.locate(row, 28);
      con.print(value(d.evalReproSD[i]));
      if (d.hasMinSD) {
        con.locate(row, 44);
        con.print(value(d.evalMinSD[i]));
      }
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
    d.dataSaved = 0;
    con.clear();
    con.locate(11, 2);
    con.print(formatUsing("###", {static_cast<double>(in)}));
    con.locate(11, 6);
    con.print(formatUsing("###", {static_cast<double>(d.entryNo[in])}));
    con.locate(11, 12);
    con.print(value(d.evalMean[in]));
    con.locate(11, 28);
    con.print(value(d.evalReproSD[in]));
    if (d.hasMinSD) {
      con.locate(11, 44);
      con.print(value(d.evalMinSD[in]));
    }
    con.locate(13, 12);
    d.evalMean[in] = inputOrKeep(con, d.evalMean[in]);
    showValue(con, 13, 12, d.evalMean[in]);
    con.locate(13, 28);
    d.evalReproSD[in] = inputOrKeep(con, d.evalReproSD[in]);
    showValue(con, 13, 28, d.evalReproSD[in]);
    if (d.hasMinSD) {
      con.locate(13, 44);
      d.evalMinSD[in] = inputOrKeep(con, d.evalMinSD[in]);
      showValue(con, 13, 44, d.evalMinSD[in]);
    }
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
  d.dataSaved = 0;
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
    d.dataSaved = 0;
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
