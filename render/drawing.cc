#include "render/drawing.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>

namespace ils {

namespace {

PangoLayout* makeLayout(cairo_t* cr, const std::string& text, double size, bool bold) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

// Plain ASCII is set by cairo's own text calls (the same DejaVu Sans through fontconfig):
// Latin letters, digits and signs need no shaping, and the many short texts of a large
// report's tables and charts draw far faster without it. Anything else goes through pango.
bool plainAscii(const std::string& text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7f) return false;
  }
  return true;
}

void selectFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double asciiWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
  cairo_save(cr);
  selectFont(cr, size, bold);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_restore(cr);
  return ext.x_advance;
}

}  // namespace

double textWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
  if (plainAscii(text)) return asciiWidth(cr, text, size, bold);
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return 0;
  PangoLayout* layout = makeLayout(cr, text, size, bold);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

double measureText(const std::string& text, double size, bool bold) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  double w = textWidth(cr, text, size, bold);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return w;
}

std::vector<std::string> wrapWords(const std::string& text, double width,
                                   const std::function<double(const std::string&)>& measure) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    size_t sp = text.find(' ', i);
    std::string word = text.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
    i = sp == std::string::npos ? text.size() : sp + 1;
    std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && measure(longer) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = std::move(longer);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, double size, Align align,
              bool rotated, bool bold) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    // cairo refuses the text and puts the context into its invalid-string error, which the
    // page's drawing status then reports: the page fails instead of coming out blank.
    cairo_show_text(cr, text.c_str());
    return;
  }
  if (plainAscii(text)) {
    cairo_save(cr);
    selectFont(cr, size, bold);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    const double w = ext.x_advance;
    if (rotated) {
      const double h = font.ascent + font.descent;
      cairo_translate(cr, x - h / 2, y + w);
      cairo_rotate(cr, -M_PI / 2);
      cairo_move_to(cr, 0, font.ascent);
    } else {
      const double left = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
      cairo_move_to(cr, left, y + font.ascent);
    }
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
    return;
  }
  PangoLayout* layout = makeLayout(cr, text, size, bold);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double w = static_cast<double>(logical.width) / PANGO_SCALE;
  const double h = static_cast<double>(logical.height) / PANGO_SCALE;
  cairo_save(cr);
  if (rotated) {
    // Reading upwards: the text's end at y, its start further down.
    cairo_translate(cr, x - h / 2, y + w);
    cairo_rotate(cr, -M_PI / 2);
    cairo_move_to(cr, 0, 0);
  } else {
    double left = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
    cairo_move_to(cr, left, y);
  }
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

TextMeasure::TextMeasure()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), cr_(cairo_create(surface_)) {}

TextMeasure::~TextMeasure() {
  for (const Kept& k : layouts_) g_object_unref(static_cast<PangoLayout*>(k.layout));
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

double TextMeasure::width(const std::string& text, double size, bool bold) {
  if (plainAscii(text)) return asciiWidth(cr_, text, size, bold);
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return 0;
  PangoLayout* layout = nullptr;
  for (const Kept& k : layouts_) {
    if (k.size == size && k.bold == bold) layout = static_cast<PangoLayout*>(k.layout);
  }
  if (layout == nullptr) {
    layout = makeLayout(cr_, text, size, bold);
    layouts_.push_back({size, bold, layout});
  } else {
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  }
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

void setRgb(cairo_t* cr, int r, int g, int b) {
  cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

std::vector<double> niceTicks(double lo, double hi, int count, double* stepOut) {
  std::vector<double> ticks;
  if (!(hi > lo) || count < 1) {
    if (stepOut != nullptr) *stepOut = 1;
    return ticks;
  }
  double raw = (hi - lo) / count;
  double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double norm = raw / mag;
  double step = (norm < 1.5 ? 1 : norm < 3.5 ? 2 : norm < 7.5 ? 5 : 10) * mag;
  if (stepOut != nullptr) *stepOut = step;
  for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; k += 1) {
    double v = k * step;
    if (std::fabs(v) < step * 1e-9) v = 0;
    ticks.push_back(v);
  }
  return ticks;
}

std::string tickText(double v, double step) {
  int decimals = 0;
  while (decimals < 8 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s == "-0") s = "0";
  return s;
}

}  // namespace ils
