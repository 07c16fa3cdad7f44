#include "common/kit/printout.h"

#include <cctype>
#include <cstdio>

#include "common/kit/menu.h"
#include "common/kit/prompts.h"
#include "common/kit/report_heading.h"

namespace ils {

void printerSettings(Console& con, int16_t& pageLength) {
  con.clear();
  con.locate(4, 1);
  con.printLine("The default settings for this program are a page length of 66 lines");
  con.printLine("and the printer through the standard `prn' or LPT1 parallel port.");
  con.printLine();
  con.printLine("If this is satisfactory, touch <SPACE> to return");
  con.printLine("to the Main Menu. Touch any other key to specify other values: ");
  if (con.waitKey() == " ") {
    con.clear();
    return;
  }
  con.newLine();
  if (askYesNo(con, "Change the page length from 66 lines?")) {
    con.newLine();
    pageLength = readInt(con, "Enter the new number of lines per page: ");
    con.printerSink().setPageLength(pageLength);
  }
  if (askYesNo(con, "Change the printer port from LPT1?")) {
    con.newLine();
    std::string port = readText(con, "Enter the designation of the desired port: ");
    for (char& c : port) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    con.clear();
    if (port == "COM1" || port == "COM2") {
      con.printerSink().redirectToSerial(port == "COM1" ? 1 : 2);
      con.printLine("Printer output is redirected to " + port + ".");
    } else {
      con.newLine();
      con.printLine("Communications redirection too complicated. Please exit");
      con.printLine("the program and make changes with DOS in your usual way.");
    }
    con.pause(4);
    con.clear();
  }
  con.clear();
}

void startPrintout(Console& con, std::string_view title) {
  con.clear();
  con.locate(4, 1);
  con.printLine("Turn the printer on and position at the top of the paper.");
  con.print("Touch any key when ready.");
  con.waitKey();
  con.clear();
  Printer& p = con.printer();
  // The probe: blanks up to column 60. A printer that is not ready is offered again and again,
  // so a printer left off never ends the program; Esc gives the report up instead, since a
  // printer that cannot be mended from here (a wrong ILS_PRINTER) would otherwise hold the
  // program, and the unsaved study, for ever. The printer then stays failed: the report prints
  // nothing and finishPrintout says so.
  for (;;) {
    if (p.begin()) {
      p.moveToColumn(60);
      if (!p.failed()) break;
    }
    con.printLine("Printer not ready.  Correct the problem and touch any key.");
    con.printLine("(<Esc> returns without printing.)");
    if (con.waitKey() == "\x1b") break;
  }
  printReportHeading(p, con.today(), title);
}

std::string dateText(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return buf;
}

Status finishPrintout(Console& con) {
  // The close counts too: a print command that exits with an error has not printed the report.
  Status printed = con.printer().end();
  if (printed.ok()) return printed;
  con.clear();
  con.locate(4, 1);
  con.printLine("The printer stopped before the end of this report, so it is not complete.");
  con.printLine("Correct the problem and print the report again.");
  touchAnyKeyToContinue(con);
  return printed;
}

bool fileTest(Console& con, const std::string& path, int16_t& fileOk) {
  if (!con.files().exists(path)) fileOk = 0;
  return fileOk != 0;
}

bool fileTest(Console& con, const std::string& path, bool& fileOk) {
  if (!con.files().exists(path)) fileOk = false;
  return fileOk;
}

}  // namespace ils
