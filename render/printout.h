// A printout as the printer receives it (CR LF line ends, form feeds) drawn as PDF pages, one
// sheet of the line printer per page, in DejaVu Sans Mono, with text that a PDF reader can copy
// and search.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/document.h"

namespace ils {

// The bytes' character set: code page 437 as printers of that set take it, or UTF-8 as the
// printer device sends in a UTF-8 locale. Auto takes UTF-8 when the bytes are valid UTF-8
// and code page 437 otherwise.
enum class PrintoutEncoding { Auto, Utf8, Cp437 };

struct PrintoutOptions {
  Paper paper = Paper::A4;
  int linesPerPage = 66;  // the printer's page length; a page that is full goes on to the next
  PrintoutEncoding encoding = PrintoutEncoding::Auto;
  std::optional<int64_t> date;  // the PDF creation date; else SOURCE_DATE_EPOCH; else none
};

// The printout split into sheets, each a list of UTF-8 lines (no line ends). A line end is CR
// LF, a lone LF or a lone CR. A form feed ejects the sheet: what follows it on the same line is
// the first line of the next sheet, as the print head stays on that line. After
// `linesPerPage` lines the next line starts a new sheet. Blank sheets at the end (the form
// feed that ends every report) are dropped; a printout without any text gives no sheets.
std::vector<std::vector<std::string>> paginatePrintout(std::string_view bytes,
                                                       const PrintoutOptions& options);

// Columns the page width holds: 80, or the widest line when one is wider.
int printoutColumns(const std::vector<std::vector<std::string>>& pages);

// Where the text stands on a page: the font size and character width in points, the distance
// between lines, and the left margin as a whole number of character widths.
struct PrintoutGeometry {
  double fontSize = 0;
  double charWidth = 0;
  double lineStep = 0;
  double left = 0, top = 0;
  int marginColumns = 0;
};
PrintoutGeometry printoutGeometry(const PrintoutOptions& options, int columns);

// Draws one sheet in the geometry's place on a page of options.paper (origin top left).
void drawPrintoutSheet(cairo_t* cr, const std::vector<std::string>& sheet,
                       const PrintoutGeometry& geometry);

// Draws the sheets onto pages of `doc` (portrait, options.paper). The font size makes
// `columns` characters fit between the side margins and `linesPerPage` lines between the top
// and bottom margins.
void addPrintoutPages(PdfDocument& doc, const std::vector<std::vector<std::string>>& pages,
                      const PrintoutOptions& options, int columns);

// The whole printout as one PDF (one empty page when there is no text).
Rendered renderPrintoutPdf(std::string_view bytes, const PrintoutOptions& options);

}  // namespace ils
