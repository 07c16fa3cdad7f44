// ILSCALC: CALCULATION of STATISTICS from ILS DATA.
#include "common/console/terminal_main.h"
#include "ilscalc/shell/startup.h"
#include "render/pdf_printer.h"

int main() {
  return ils::runOnTerminal([](ils::Console& con) {
    ils::Study study;
    ils::runIlscalc(con, study);
  }, ils::pdfPrintoutRenderer());
}
