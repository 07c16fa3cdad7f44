#include "ilscalc/entry/result_entry.h"

#include <string>

#include "common/kit/prompts.h"
#include "ilscalc/entry/field_input.h"

namespace ils {

namespace {

enum class Mode { Sequential, ForLab };

enum class CellEnd { Accepted, Aborted };

std::string kindOfResults(const Study& s, int m) {
  return hasDuplicates(s, m) ? "  Enter duplicate results for each replicate:"
                       : "  Enter replicate results:";
}

// Asks the routine's abort question at (row, 5). On no, the row is put back as it was, so the
// question does not stay on screen over the fields.
bool askAbort(Console& con, Mode mode) {
  const int row = mode == Mode::Sequential ? 22 : 25;
  const std::string question = mode == Mode::Sequential
                                   ? "Do you want to abort sequential input mode?"
                                   : "Do you want to abort Lab Entry Mode?";
  const int width = static_cast<int>(question.size()) + 14;  // " (Y or N) -> " and the answer
  const std::string under = con.screen().text(row, 5, width);
  con.locate(row, 5);
  if (askYesNo(con, question) != 0) return true;
  con.locate(row, 5);
  con.print(under);
  return false;
}

void showHeading(Console& con, const Study& s, int m, int l, int top, Mode mode) {
  if (mode == Mode::Sequential) {
    con.locate(top, 5);
    con.print("LAB: ");
    printNum(con, l);
    con.locate(top, 15);
    con.printLine("MATERIAL: " + materialLetter(m) + kindOfResults(s, m));
  } else {
    con.locate(top, 1);
    con.print("Lab: ");
    printNum(con, l);
    con.newLine();
    con.locate(top, 12);
    con.printLine("Material: " + materialLetter(m) + kindOfResults(s, m));
  }
}

// Enters the cell (m, l) below its heading at row `top`, until it is accepted or the user
// aborts. Each field is stored as soon as it is accepted.
CellEnd enterCell(Console& con, Study& s, int m, int l, int top, Mode mode) {
  const bool dups = hasDuplicates(s, m);
  for (;;) {
    showHeading(con, s, m, l, top, mode);
    int base = top;
    bool skip = false;  // the missing value was typed: the rest of the cell is missing
    std::string t;
    for (int k = 1; k <= s.repCount; ++k) {
      const int row = rowBelow(con, base, k);
      con.locate(row, 5);
      con.print("REPLICATE: ");
      printNum(con, k);
      bool restOfCellSkipped = false;
      for (int d = 1; d <= (dups ? 2 : 1); ++d) {
        if (dups) con.locate(row, 15 * d + 5);
        const int fieldRow = con.row(), fieldCol = con.column();
        if (!skip) t = readResultText(con);
        if (t.empty()) {
          con.beep();
          if (askAbort(con, mode)) return CellEnd::Aborted;
          if (mode == Mode::ForLab) {
            // Nothing is stored; without duplicates the rest of the cell is not asked, with
            // duplicates the other result of this replicate is not.
            con.locate(fieldRow, fieldCol);
            if (!dups) restOfCellSkipped = true;
            break;
          }
          // Sequential entry stores the empty field as 0 with a blank text.
        }
        if (isMissing(resultValue(t))) {
          showFieldText(con, fieldRow, fieldCol, kMissingText);
          skip = true;
        } else {
          storeResult(s, m, l, k, d, t);
          showFieldText(con, fieldRow, fieldCol, t);
        }
      }
      if (restOfCellSkipped) break;
    }
    if (skip) markCellMissing(s, m, l);

    bool accepted = true;
    if (s.verifyEntry) {
      con.newLine();
      accepted = askYesNo(con, "Is data for this material O.K.?") != 0;
    } else {
      con.pause(2);
    }
    con.clear();
    if (accepted) return CellEnd::Accepted;
  }
}

void leaveAborted(Console& con) {
  con.resetRegion();
  con.clear();
}

}  // namespace

void enterSequential(Console& con, Study& s) {
  con.clear();
  con.locate(4, 1);
  if (askYesNo(con, "Do you wish to input data for all materials in all labs?") == 0) return;
  con.newLine();
  con.newLine();
  con.printLine("Arrange data by lab and, within lab, by test material. Follow prompts:");
  con.pause(2);
  const int top = showEntryHeader(con, s);
  for (int l = 1; l <= s.labCount; ++l) {
    for (int m = 1; m <= s.matCount; ++m) {
      if (enterCell(con, s, m, l, top, Mode::Sequential) == CellEnd::Aborted) {
        leaveAborted(con);
        return;
      }
    }
  }
  con.resetRegion();
  s.dataEntered = true;
  con.clear();
  for (int m = 1; m <= s.matCount; ++m) alignDecimalPoints(s, m);
}

void enterForLab(Console& con, Study& s) {
  con.clear();
  con.locate(4, 1);
  if (askYesNo(con, "Do you wish to input data for all materials for a laboratory?") == 0) return;
  con.newLine();
  con.newLine();
  con.printLine("Input ILS data for one lab by test material as prompted:");
  con.pause(2);
  const int top = showEntryHeader(con, s);
  for (;;) {
    con.print("Enter the number of the laboratory whose ILS data is to be entered: ");
    const int l = readNumberInRange(con, s.labCount);
    con.clear();
    for (int m = 1; m <= s.matCount; ++m) {
      if (enterCell(con, s, m, l, top, Mode::ForLab) == CellEnd::Aborted) {
        leaveAborted(con);
        return;
      }
      alignDecimalPoints(s, m);
    }
    con.newLine();
    const bool another = askYesNo(con, "Do you wish to enter data for another laboratory?") != 0;
    con.clear();
    if (!another) break;
  }
  con.resetRegion();
  s.dataEntered = true;
  con.clear();
}

}  // namespace ils
