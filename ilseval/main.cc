// ILSEVAL: EVALUATION of ILS STATISTICS.
#include "common/console/terminal_main.h"
#include "ilseval/ilseval.h"
#include "render/pdf_printer.h"

int main() {
  return ils::runOnTerminal([](ils::Console& con) {
    ils::EvalData data;
    ils::runIlseval(con, data);
  }, ils::pdfPrintoutRenderer());
}
