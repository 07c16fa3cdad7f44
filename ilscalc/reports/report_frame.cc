#include "ilscalc/reports/report_frame.h"

namespace ils {

namespace {

void refuse(Console& con, const char* message) {
  con.clear();
  con.locate(4, 1);
  con.printLine(message);
  con.pause(4);
  con.clear();
}

}  // namespace

bool refuseWithoutStats(Console& con, const Study& s) {
  if (s.statsAvailable) return false;
  refuse(con, "No statistics are available. Return to the Main Menu to calculate them.");
  return true;
}

bool refuseWithoutData(Console& con, const Study& s) {
  if (s.dataEntered) return false;
  // The screen is cleared after the message too, so that it does not show through the menu
  // drawn next.
  refuse(con, "No ILS data is available. Return to Main Menu and input data.");
  return true;
}

}  // namespace ils
