#include "render/pdf_printer.h"

#include "render/printout.h"

namespace ils {

PrintoutRenderer pdfPrintoutRenderer(Paper paper) {
  return [paper](std::string_view printout, int pageLength) -> Result<std::string> {
    PrintoutOptions o;
    o.paper = paper;
    o.linesPerPage = pageLength;
    o.encoding = PrintoutEncoding::Cp437;
    return renderPrintoutPdf(printout, o);
  };
}

}  // namespace ils
