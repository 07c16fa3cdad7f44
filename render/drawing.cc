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

}  // namespace

double textWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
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

void drawText(cairo_t* cr, const std::string& text, double x, double y, double size, Align align,
              bool rotated, bool bold) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    // cairo refuses the text and puts the context into its invalid-string error, which the
    // page's drawing status then reports: the page fails instead of coming out blank.
    cairo_show_text(cr, text.c_str());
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
