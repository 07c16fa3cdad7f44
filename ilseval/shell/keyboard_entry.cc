#include "ilseval/shell/keyboard_entry.h"

#include "common/kit/prompts.h"
#include "eval/materials.h"
#include "ilseval/shell/file_names.h"

namespace ils {

void keyboardEntry(Console& con, EvalData& d) {
  d.baseName = enterFileName(con, d);
  const std::string file = d.baseName + ".DTM";
  if (fileExists(con, d, file)) {
    con.clear();
    con.locate(4, 1);
    con.printLine("You already have a file named " + d.baseName + ".");
    con.printLine("If you wish to edit that data, select Recall from the menu.");
    con.printLine();
    con.printLine("If you wish to enter a new set of data from the keyboard,");
    con.printLine("select a different filename for the new data.");
    con.printLine();
    if (askYesNo(con, "Do you wish to see a list of EVAL files?")) listFiles(con, d, "*.DTM");
    con.clear();
    return;
  }

  con.clear();
  con.locate(1, 30);
  con.printLine("Manual Data Entry");
  con.printLine("The minimum data needed to calculate the constants for an equation");
  con.printLine("relating a method's precision to analyte content requires the reproducibility ");
  con.printLine("standard deviations and means of at least three (3) materials from an ILS.");
  con.printLine("If the ILS included more materials, this evaluation gives better information.");
  if (!askYesNo(con, "Do you wish to continue?")) {
    con.clear();
    return;
  }
  con.newLine();
  // Everything typed is kept aside until the data set is complete, so backing out at the
  // count leaves the program as it was.
  const bool hasMinSD = askYesNo(con, "Do you wish to enter minimum SDs?") != 0;
  con.newLine();
  std::string title = readText(con, "Enter a title for this study:  ");

  con.clear();
  con.locate(4, 1);
  con.printLine("The program eventually sorts the data in ascending order of the means.");
  con.printLine("As you enter the data, each material is identified by an index number.");
  con.printLine();
  constexpr const char* kCountPrompt = "How many materials are in this evaluation?  ";
  int16_t n = readInt(con, kCountPrompt);
  while (n < 0) {
    con.printLine("Redo from start");
    n = readInt(con, kCountPrompt);
  }
  if (n == 0) {
    con.clear();
    return;
  }

  EvalData fresh;
  fresh.allocate(n);
  con.clear();
  con.locate(1, 4);
  con.print("Enter the materials in the order you wish them numbered:");
  con.locate(3, 1);
  con.print(std::string("Entry     Sample        Reproduc-     ") +
            (hasMinSD ? "Minimum       " : ""));
  con.locate(4, 1);
  con.print(std::string("Number     Mean         ability SD    ") +
            (hasMinSD ? "  SD          " : ""));
  con.locate(5, 1);
  con.print(std::string(78, '-'));
  con.setRegion(8, 25);
  con.locate(8, 1);
  for (int i = 1; i <= n; ++i) {
    fresh.entryNo[i] = static_cast<int16_t>(i);
    printNum(con, i);
    con.moveToColumn(9);
    fresh.evalMean[i] = readNumber(con, "", NumType::Double, true);
    con.moveToColumn(23);
    fresh.evalReproSD[i] = readNumber(con, "", NumType::Double, hasMinSD);
    if (hasMinSD) {
      con.moveToColumn(37);
      fresh.evalMinSD[i] = readNumber(con, "", NumType::Double);
    }
  }

  d.evalTitle = std::move(title);
  d.hasMinSD = hasMinSD;
  takeMaterials(d, fresh);
  d.dataEntered = true;
  // Typed data exist nowhere else yet: leaving the program offers to store them.
  d.dataSaved = false;
  con.resetRegion();
  con.clear();
}

}  // namespace ils
