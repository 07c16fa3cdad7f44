#include "render/pdf_printer.h"

#include "render/printout.h"

namespace ils {

PrintoutRenderer pdfPrintoutRenderer(Paper paper) {
  return [paper](std::string_view printout, int pageLength, std::string* error) {
    PrintoutOptions o;
    o.paper = paper;
    o.linesPerPage = pageLength;
    o.encoding = PrintoutEncoding::Cp437;
    Rendered r = renderPrintoutPdf(printout, o);
    if (error != nullptr) *error = r.error;
    return r.bytes;
  };
}

}  // namespace ils
