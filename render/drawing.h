// Small drawing helpers shared by the charts: text in DejaVu Sans, colours, nice axis ticks.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace ils {

enum class Align { Left, Centre, Right };

// Draws `text` (UTF-8) at `size` points with its top edge at y; x is the left edge, centre or
// right edge by `align`. `rotated` turns it to read bottom to top, x then being the centre of
// the text's height and y the top of its extent, the text ending at y. A text that is not
// UTF-8 is not drawn and puts `cr` into an error (cairo's invalid string), so that the
// page fails (drawingStatus) rather than coming out without it.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double size,
              Align align = Align::Left, bool rotated = false, bool bold = false);
// The width of `text` at `size` points.
double textWidth(cairo_t* cr, const std::string& text, double size, bool bold = false);
// The same without a drawing context (for layouts).
double measureText(const std::string& text, double size, bool bold = false);

// The words of `text` (split at blanks) in lines no wider than `width` by `measure`; a word
// wider than that stands on a line of its own.
std::vector<std::string> wrapWords(const std::string& text, double width,
                                   const std::function<double(const std::string&)>& measure);

// Measures many texts quickly: one layout kept for each size and weight.
class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;
  double width(const std::string& text, double size, bool bold = false);

 private:
  struct Kept {
    double size;
    bool bold;
    void* layout;  // PangoLayout
  };
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::vector<Kept> layouts_;
};

void setRgb(cairo_t* cr, int r, int g, int b);

// Tick values from lo to hi at a step of 1, 2 or 5 times a power of ten giving about `count`
// intervals; `step` receives the step.
std::vector<double> niceTicks(double lo, double hi, int count, double* step = nullptr);
// A tick value as text without trailing zeros ("0.5", "2", "-1.5").
std::string tickText(double v, double step);

}  // namespace ils
