#include "ilscalc/entry/correct_data.h"

#include <algorithm>
#include <string>

#include "common/kit/prompts.h"
#include "ilscalc/entry/field_input.h"

namespace ils {

namespace {

// Columns of the new-value field of duplicate d (d = 1 without duplicates).
int newValueColumn(bool dups, int d) { return dups ? 30 * d + 1 : 31; }

const std::string& storedText(const Study& s, int m, int l, int k, int d) {
  return hasDuplicates(s, m) ? s.dupResultText(m, l, k, d) : s.resultText(m, l, k);
}

void showOldValues(Console& con, const Study& s, int m, int l, int k, int row) {
  con.locate(row, 1);
  con.print("Replicate ");
  printNum(con, k);
  con.locate(row, 16);
  con.print(storedText(s, m, l, k, 1));
  if (hasDuplicates(s, m)) {
    con.locate(row, 46);
    con.print(storedText(s, m, l, k, 2));
  }
}

// Shows the stored results of the cell (m, l) below the heading at row h and lets each be
// replaced or kept.
void correctCell(Console& con, Study& s, int m, int l, int h) {
  const bool dups = hasDuplicates(s, m);
  const int nd = dups ? 2 : 1;
  // The replicates whose rows fit below the heading show their old values at once; rows of
  // later ones appear as the region scrolls up to them.
  int shown = std::clamp(con.screen().regionBottom() - h, 0, static_cast<int>(s.repCount));
  for (int k = 1; k <= shown; ++k) showOldValues(con, s, m, l, k, h + k);
  auto rowFor = [&](int k) {
    const int row = rowBelow(con, h, k);
    if (k > shown) {
      showOldValues(con, s, m, l, k, row);
      shown = k;
    }
    return row;
  };

  for (int k = 1; k <= s.repCount; ++k) {
    const int row = rowFor(k);
    for (int d = 1; d <= nd; ++d) {
      const int col = newValueColumn(dups, d);
      con.locate(row, col);
      const std::string t = readResultText(con);
      if (t.empty()) {
        showFieldText(con, row, col, storedText(s, m, l, k, d));
      } else if (isMissing(resultValue(t))) {
        markCellMissing(s, m, l);
        for (int r = 1; r <= s.repCount; ++r) {
          const int rr = rowFor(r);
          if (rr < con.screen().regionTop()) continue;  // scrolled away above the region
          for (int e = 1; e <= nd; ++e) showFieldText(con, rr, newValueColumn(dups, e), kMissingText);
        }
        return;
      } else {
        storeResult(s, m, l, k, d, t);
        showFieldText(con, row, col, t);
      }
    }
  }
}

}  // namespace

void correctData(Console& con, Study& s) {
  const int top = showEntryHeader(con, s);
  con.locate(25, 1);
  con.print("For each result, enter new value or touch <ENTER> to retain old value.");
  for (;;) {
    con.locate(top, 1);
    con.print("Select lab and material to correct:  ");
    con.print("Lab: ");
    const int l = readNumberInRange(con, s.labCount);
    con.locate(top, 51);
    con.print("Material: ");
    const int m = readMaterialLetter(con, s.matCount);
    const int h = con.row();
    if (hasDuplicates(s, m)) {
      con.locate(h, 15);
      con.print("Old Data(1)    New Data(1)    Old Data(2)    New Data(2)");
    } else {
      con.locate(h, 17);
      con.print("Old Data       New Data");
    }
    correctCell(con, s, m, l, h);
    alignDecimalPoints(s, m);
    con.newLine();
    const bool exit = askYesNo(con, "Do you wish to exit correction routine?") != 0;
    con.clear();
    if (exit) break;
  }
  con.resetRegion();
  con.clear();
}

}  // namespace ils
