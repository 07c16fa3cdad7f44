#include "render/printout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "common/platform/cp437.h"

namespace ils {

namespace {

constexpr double kMargin = 36.0;          // half an inch on every side
constexpr double kMonoAdvance = 0.6021;   // DejaVu Sans Mono: 1233 / 2048 of the em
constexpr double kLineToFont = 1.17;      // the font's line height in ems

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    if (b < 0x80) {
      extra = 0;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    if (i + extra >= s.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// Code points counted as columns (every character of a printout is one column wide).
int columnsOf(std::string_view utf8) {
  int n = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

bool blank(const std::vector<std::string>& page) {
  return std::all_of(page.begin(), page.end(), [](const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos;
  });
}

}  // namespace

std::vector<std::vector<std::string>> paginatePrintout(std::string_view bytes,
                                                       const PrintoutOptions& options) {
  bool utf8 = options.encoding == PrintoutEncoding::Utf8 ||
              (options.encoding == PrintoutEncoding::Auto && validUtf8(bytes));
  std::string text = utf8 ? std::string(bytes) : cp437ToUtf8(bytes);
  const size_t perPage = static_cast<size_t>(std::max(1, options.linesPerPage));

  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  bool pending = false;  // `line` holds a started line (possibly empty after a form feed)
  auto endLine = [&] {
    if (pages.back().size() >= perPage) pages.emplace_back();
    pages.back().push_back(line);
    line.clear();
    pending = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endLine();
    } else if (c == '\f') {
      if (!line.empty()) endLine();
      pages.emplace_back();
      pending = true;
    } else if (c == '\t') {
      line += ' ';
      pending = true;
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      line += c;
      pending = true;
    } else if (c != '\0') {
      // Codes below 32 are sent as they are, also in UTF-8: the printer shows their code page
      // 437 glyph (26 is the arrow).
      appendUtf8(line, cp437ToUnicode(static_cast<uint8_t>(c)));
      pending = true;
    }
  }
  if (pending && !line.empty()) endLine();
  for (auto& page : pages) {
    for (auto& l : page) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
    }
  }
  while (!pages.empty() && blank(pages.back())) pages.pop_back();
  return pages;
}

int printoutColumns(const std::vector<std::vector<std::string>>& pages) {
  int cols = 80;
  for (const auto& page : pages) {
    for (const auto& line : page) cols = std::max(cols, columnsOf(line));
  }
  return cols;
}

PrintoutGeometry printoutGeometry(const PrintoutOptions& options, int columns) {
  const PageSize size = paperSize(options.paper);
  const int lines = std::max(1, options.linesPerPage);
  columns = std::max(1, columns);
  PrintoutGeometry g;
  g.lineStep = (size.height - 2 * kMargin) / lines;
  g.fontSize = std::min((size.width - 2 * kMargin) / (columns * kMonoAdvance),
                        g.lineStep / kLineToFont);
  g.charWidth = g.fontSize * kMonoAdvance;
  g.marginColumns = static_cast<int>(std::lround(kMargin / g.charWidth));
  g.left = g.marginColumns * g.charWidth;
  g.top = kMargin;
  return g;
}

void drawPrintoutSheet(cairo_t* cr, const std::vector<std::string>& sheet,
                       const PrintoutGeometry& g) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Exact advances: hinted metrics and rounded glyph positions would make each character a
  // whole point wide and move the columns away from the pitch of the page.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  // Lines of plain ASCII (nearly all) are set by cairo's own text calls, which need no
  // shaping; the others through pango.
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, g.fontSize);
  cairo_set_font_options(cr, fo);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  PangoLayout* layout = nullptr;
  PangoFontDescription* desc = nullptr;
  for (size_t i = 0; i < sheet.size(); ++i) {
    const std::string& line = sheet[i];
    if (line.empty()) continue;
    const double top = g.top + g.lineStep * static_cast<double>(i);
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
    });
    if (ascii) {
      cairo_move_to(cr, g.left, top + font.ascent);
      cairo_show_text(cr, line.c_str());
      continue;
    }
    if (layout == nullptr) {
      layout = pango_cairo_create_layout(cr);
      pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
      pango_context_set_round_glyph_positions(pango_layout_get_context(layout), FALSE);
      pango_layout_context_changed(layout);
      desc = pango_font_description_from_string("DejaVu Sans Mono");
      pango_font_description_set_absolute_size(desc, g.fontSize * PANGO_SCALE);
      pango_layout_set_font_description(layout, desc);
    }
    pango_layout_set_text(layout, line.c_str(), static_cast<int>(line.size()));
    cairo_move_to(cr, g.left, top);
    pango_cairo_show_layout(cr, layout);
  }
  if (layout != nullptr) g_object_unref(layout);
  if (desc != nullptr) pango_font_description_free(desc);
  cairo_restore(cr);
  cairo_font_options_destroy(fo);
}

void addPrintoutPages(PdfDocument& doc, const std::vector<std::vector<std::string>>& pages,
                      const PrintoutOptions& options, int columns) {
  const PageSize size = paperSize(options.paper);
  const PrintoutGeometry g = printoutGeometry(options, columns);
  for (const auto& page : pages) drawPrintoutSheet(doc.beginPage(size), page, g);
}

Rendered renderPrintoutPdf(std::string_view bytes, const PrintoutOptions& options) {
  auto pages = paginatePrintout(bytes, options);
  PdfDocument doc(documentDate(options.date));
  addPrintoutPages(doc, pages, options, printoutColumns(pages));
  if (pages.empty()) doc.beginPage(paperSize(options.paper));
  return doc.finish();
}

}  // namespace ils
