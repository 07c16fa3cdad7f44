#include "ilseval/models/calculation_menu.h"

#include "common/kit/menu.h"
#include "ilseval/models/constant_model.h"
#include "ilseval/models/general_model.h"
#include "ilseval/models/relative_model.h"

namespace ils {

namespace {

void refuse(Console& con, std::initializer_list<std::string_view> lines) {
  con.clear();
  for (std::string_view line : lines) con.printLine(line);
  con.waitKey();
  con.clear();
}

void continued(Console& con, std::string_view text) {
  con.moveToColumn(9);
  con.printLine(text);
}

}  // namespace

void modelSelectionHelp(Console& con) {
  con.clear();
  con.newLine();
  con.newLine();
  con.moveToColumn(13);
  con.printLine("CHOOSE STATISTICAL CALCULATIONS BASED ON ILS DATA");
  con.newLine();
  con.printLine("Use the DISPLAY option on the Main Menu to see trends in statistics.");
  con.printLine("CAUTION: If the statistical data does not EXHIBIT clear trend patterns,");
  con.moveToColumn(3);
  con.printLine("DO NOT USE THESE CALCULATIONS. The results would be meaningless.");
  con.newLine();
  con.newLine();
  con.printLine("     WITH DATA ARRANGED ACCORDING TO INCREASING ANALYTE CONTENT:");
  con.newLine();
  con.printLine("Case 1. SDs may vary somewhat and do not trend toward larger values at high");
  continued(con, "analyte concentrations. Use the 'Constant Model' calculations.");
  con.newLine();
  con.printLine("Case 2. SDs increase more or less regularly, but RELATIVE SDs tend to remain");
  continued(con, "more or less constant (look especially at low concentrations.)");
  continued(con, "Use the 'Relative Model' calculations.");
  con.newLine();
  con.printLine("Case 3. SDs may vary but are relatively constant at low analyte levels while");
  continued(con, "increasing with increasing analyte. RELATIVE SDs are highest at low");
  continued(con, "analyte levels, decreasing to lower values at higher levels.");
  continued(con, "Use the 'General Analytical Model' calculations.");
  con.newLine();
  con.newLine();
  // The last row of the screen: no line end, so nothing scrolls.
  con.moveToColumn(15);
  con.print("Touch any key to return to menu -");
  con.waitKey();
  con.clear();
}

void calculationMenu(Console& con, EvalData& d) {
  if (!d.hasData()) {
    refuse(con, {"The program contains no ILS data to calculate.  Touch any key to return to",
                 "the main menu.  If you wish to transfer statistics from a previous ILS",
                 "data file, exit, restart this program and enter the path and filename to",
                 "transfer that data.  You may also enter data manually from the keyboard."});
    return;
  }
  if (!d.dataSorted) {
    refuse(con, {"The input statistical data should be arranged in order of increasing",
                 "analyte content of the materials. Touch any key to return to the",
                 "Main Menu. Select the Display option to sort and display the data. The",
                 "trends exhibited in the statistics help you select the correct model."});
    return;
  }
  static const MenuItems kItems = {"help to select model", "constant model", "relative model",
                                   "general analytical model", "x exit to main menu"};
  con.clear();
  d.menuTitle = "Calculation Menu";
  for (;;) {
    const int choice = menuChoice(con, d.menuTitle, kItems);
    if (choice == 1) {
      modelSelectionHelp(con);
    } else if (choice == 2) {
      constantModel(con, d);
    } else if (choice == 3) {
      relativeModel(con, d);
    } else if (choice == 4) {
      generalModel(con, d);
    } else {
      con.clear();
      break;
    }
  }
  d.calcMenuUsed = true;
}

}  // namespace ils
