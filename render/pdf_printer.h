// The PDF printer of the interactive programs: each printout drawn as the pages `ils report`
// draws for it (A4, the printer's code page 437, sheets of the set page length).
#pragma once

#include "common/platform/printer_device.h"
#include "render/document.h"

namespace ils {

PrintoutRenderer pdfPrintoutRenderer(Paper paper = Paper::A4);

}  // namespace ils
