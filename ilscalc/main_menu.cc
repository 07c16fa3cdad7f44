#include "ilscalc/main_menu.h"

#include "common/kit/menu.h"
#include "common/kit/printout.h"
#include "ilscalc/entry/data_input_menu.h"
#include "ilscalc/reports/printer_menu.h"
#include "ilscalc/shell/study_io.h"
#include "ilscalc/stats/calculate_menu.h"

namespace ils {

void mainMenu(Console& con, Study& s) {
  const MenuItems items = {"input ILS data",           "calculate statistics",
                           "save files to disk",       "print data or statistics",
                           "new printer parameters",   "x exit program"};
  for (;;) {
    s.menuTitle = "Main Menu";
    // The menu is drawn over what is on the screen; a notice left by the last item (such
    // as the Calculate Menu's refusal, shown for its 4 seconds) is cleared first.
    con.clear();
    con.locate(2, 28);
    con.printLine("VARDA ILS STATISTICS for");
    con.moveToColumn(titleColumn(s.studyTitle));
    con.printLine(s.studyTitle);
    const int choice = menuChoice(con, s.menuTitle, items);
    switch (choice) {
      case 1:  // input ILS data
        dataInputMenu(con, s);
        break;
      case 2:  // calculate statistics
        calculateMenu(con, s);
        break;
      case 3:  // save files to disk
        saveStudyFiles(con, s);
        break;
      case 4:  // print data or statistics
        printerMenu(con, s);
        break;
      case 5:
        printerSettings(con, s.pageLength);
        break;
      case 6:  // x exit program
        if (readyToExit(con, s)) return;
        break;
    }
  }
}

}  // namespace ils
