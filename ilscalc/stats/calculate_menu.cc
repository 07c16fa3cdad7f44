#include "ilscalc/stats/calculate_menu.h"

#include <string>
#include <vector>

#include "common/kit/menu.h"
#include "common/kit/prompts.h"
#include "ilscalc/entry/field_input.h"
#include "ilscalc/shell/study_io.h"
#include "study/material_stats.h"
#include "ilscalc/stats/material_stats_view.h"
#include "study/scaled_results.h"

namespace ils {

namespace {

// Lists the materials and the ones that can be calculated, then waits for a key.
void showMaterialList(Console& con, Study& s) {
  con.clear();
  if (s.labCount < 16 && s.matCount < 16) {
    con.locate(2, 1);
    con.printLine("MATERIAL    DESCRIPTION");
    for (int m = 1; m <= s.matCount; ++m) {
      con.moveToColumn(4);
      con.print(materialLetter(m));
      con.moveToColumn(12);
      std::string d = s.matDescription(m).substr(0, 25);
      d.resize(25, ' ');
      con.printLine(d);
    }
  } else {
    showTooManyWarning(con);
  }
  con.printLine(std::string(79, '-'));
  con.setRegion(con.row(), 24);
  con.clear();
  con.printLine();
  con.printLine("Materials for which complete data is available: ");
  con.printLine();
  std::string letters;
  for (int m = 1; m <= s.matCount; ++m)
    if (materialHasData(s, m)) letters += "   " + materialLetter(m);
  if (letters.empty()) {
    con.printLine("None of the materials has enough data.");
    con.printLine("Exit to the main menu to enter the ILS data.");
  } else {
    con.printLine(letters);
  }
  con.print("Touch any key for the statistics menu.");
  con.waitKey();
  con.resetRegion();
}

}  // namespace

bool materialHasData(const Study& s, int m) {
  for (int l = 1; l <= s.labCount; ++l)
    if (s.result(m, l, 1) != kMissingValue) return true;
  return false;
}

void computeMaterialStats(Console& con, Study& s, int m) {
  if (!computeMaterialStats(s, m)) return;
  con.clear();
  con.locate(4, 10);
  con.printLine("Too few labs to use the 'h' and 'k' statistics for material " +
                materialLetter(m));
  con.beep();
  con.beep();
  con.pause(5);
}

void calculateMenu(Console& con, Study& s) {
  showPleaseWait(con);
  if (!s.dataEntered) {
    con.clear();
    con.locate(4, 1);
    con.print("No ILS data has been entered into this program. Input data.");
    con.pause(4);
    return;
  }
  loadStatistics(con, s);
  // Statistics in memory (loaded or calculated earlier) stay in the units they were
  // calculated in until the exponent of their material changes with the data.
  std::vector<int16_t> before(s.scalePower.raw());
  prepareScaledResults(s);
  for (int m = 1; m <= s.matCount; ++m) rescaleStatistics(s, m, before[m - 1]);

  showMaterialList(con, s);

  s.menuTitle = "Calculate Menu";
  const MenuItems items = {"all materials' statistics.", "selected material's statistics.",
                           "x exit to Main Menu."};
  for (;;) {
    con.clear();
    switch (menuChoice(con, s.menuTitle, items)) {
      case 1:
        calcAllMaterials(con, s);
        break;
      case 2:
        calcSelectedMaterial(con, s);
        break;
      default:
        con.clear();
        con.locate(4, 1);
        con.printLine("Exiting the statistics calculate routine.");
        if (askYesNo(con, "Do you wish to store the statistics on disc?")) {
          con.clear();
          showPleaseWait(con);
          // A failed write has been told; the statistics stay unsaved for the exit question.
          (void)saveStatistics(con, s);
        }
        con.clear();
        return;
    }
  }
}

void calcAllMaterials(Console& con, Study& s) {
  showPleaseWait(con);
  std::string list;
  for (int m = 1; m <= s.matCount; ++m) {
    if (!materialHasData(s, m)) {
      // Statistics of an earlier calculation no longer match the data: they become undefined.
      computeMaterialStats(s, m);
      con.printLine("Data not now available for material " + materialLetter(m));
      con.pause(2);
      continue;
    }
    computeMaterialStats(con, s, m);
    list += " " + materialLetter(m);
  }
  con.clear();
  con.printLine();
  con.printLine("Statistical calculations done for materials " + list);
  if (!askYesNo(con, "Do you wish to view the results for a material on the screen?")) {
    con.clear();
    return;
  }
  for (;;) {
    con.newLine();
    con.print("Material: ");
    const int m = readMaterialLetter(con, s.matCount);
    con.clear();
    showMaterialStats(con, s, m);
    if (!askYesNo(con, "Do you wish to see results for another material?")) break;
  }
  con.clear();
}

void calcSelectedMaterial(Console& con, Study& s) {
  for (;;) {
    con.locate(4, 1);
    con.print("Enter the letter for the desired material: ");
    const int m = readMaterialLetter(con, s.matCount);
    computeMaterialStats(con, s, m);
    con.printLine();
    con.printLine("Statistical treatment of material " + materialLetter(m) + " completed.");
    if (askYesNo(con, "Do you wish to view the results on screen?"))
      showMaterialStats(con, s, m);
    else
      con.newLine();
    const bool another = askYesNo(con, "Do you wish to calculate statistics for another material?");
    con.clear();
    if (!another) return;
  }
}

}  // namespace ils
