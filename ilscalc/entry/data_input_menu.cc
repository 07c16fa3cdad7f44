#include "ilscalc/entry/data_input_menu.h"

#include "common/kit/menu.h"
#include "common/kit/prompts.h"
#include "ilscalc/entry/correct_data.h"
#include "ilscalc/entry/edit_comments.h"
#include "ilscalc/entry/result_entry.h"
#include "ilscalc/entry/view_data.h"
#include "ilscalc/shell/study_io.h"

namespace ils {

void dataInputMenu(Console& con, Study& s) {
  const MenuItems items = {"sequential ILS data input", "input data for a specified lab",
                           "correct individual data", "view ILS data on screen",
                           "x exit to MainMenu"};
  for (bool done = false; !done;) {
    s.menuTitle = "Data Input Menu";
    con.clear();
    switch (menuChoice(con, s.menuTitle, items)) {
      case 1:
        enterSequential(con, s);
        break;
      case 2:
        enterForLab(con, s);
        break;
      case 3:
        correctData(con, s);
        break;
      case 4:
        viewIlsData(con, s);
        break;
      default:
        done = true;
        break;
    }
  }
  con.clear();
  con.locate(4, 1);
  con.printLine("Exiting the data entry routine.");
  if (askYesNo(con, "Do you wish to record comments on ILS data?") != 0) editComments(con, s);
  if (askYesNo(con, "Do you wish to store ILS data on disk?") != 0) {
    con.clear();
    showPleaseWait(con);
    (void)saveData(con, s);  // a failed write has been told; the results stay unsaved
  }
  con.clear();
}

}  // namespace ils
