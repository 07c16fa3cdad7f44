// The ILS data printout: every replicate result as typed, laboratories down and materials
// across in blocks of five, each block on new sheets numbered "Page n - Part p".
#pragma once

#include "common/console/printer.h"
#include "study/study.h"

namespace ils {

// Prints the data after the heading, breaking sheets by the study's page length; every block
// of materials ends with the form-feed line (a study without materials prints that line only).
void printIlsData(Printer& pr, const Study& s);

}  // namespace ils
