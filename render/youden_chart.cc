#include "render/youden_chart.h"

#include <algorithm>
#include <cmath>

#include "render/drawing.h"

namespace ils {

namespace {

// Within the chart's frame: room for the axis numbers and title at the left, the heading at
// the top, the axis caption and the note at the bottom, the legend at the right.
constexpr double kLeft = 60, kTop = 30, kBottom = 50, kLegend = 230;
constexpr double kPi = 3.14159265358979323846;

// The ellipse's boundary at angle t: c + sqrt(chi2) L (cos t, sin t), L the Cholesky factor
// of S.
void ellipsePoint(const YoudenEllipse& e, double t, double* x, double* y) {
  const double k = std::sqrt(e.chi2);
  const double l11 = std::sqrt(e.varX);
  const double l21 = l11 > 0 ? e.cov / l11 : 0;
  const double l22 = std::sqrt(std::max(0.0, e.varY - l21 * l21));
  *x = e.cx + k * l11 * std::cos(t);
  *y = e.cy + k * (l21 * std::cos(t) + l22 * std::sin(t));
}

void dashed(cairo_t* cr, bool on) {
  if (on) {
    const double d[] = {5, 3};
    cairo_set_dash(cr, d, 2, 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

}  // namespace

Rgb youdenPointColour(bool marked) { return marked ? Rgb{200, 30, 40} : Rgb{31, 100, 180}; }
Rgb youdenCircleColour() { return {40, 150, 60}; }
Rgb youdenEllipseColour() { return {130, 60, 160}; }

YoudenLayout layoutYoudenChart(const YoudenChartData& data, const ChartOptions& options) {
  YoudenLayout out;
  out.page = options.page;
  out.frame = chartFrame(options);
  const ChartRect& F = out.frame;
  const double side = std::max(50.0, std::min(F.w - kLeft - kLegend, F.h - kTop - kBottom));
  out.plot = {F.x + kLeft, F.y + kTop, side, side};

  double xLo = INFINITY, xHi = -INFINITY, yLo = INFINITY, yHi = -INFINITY;
  auto take = [&](double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    xLo = std::min(xLo, x);
    xHi = std::max(xHi, x);
    yLo = std::min(yLo, y);
    yHi = std::max(yHi, y);
  };
  for (const YoudenPoint& p : data.points) take(p.x, p.y);
  if (data.circle) {
    const YoudenCircle& c = *data.circle;
    take(c.cx - c.radius, c.cy - c.radius);
    take(c.cx + c.radius, c.cy + c.radius);
  }
  if (data.ellipse) {
    const YoudenEllipse& e = *data.ellipse;
    const double k = std::sqrt(e.chi2);
    take(e.cx - k * std::sqrt(e.varX), e.cy - k * std::sqrt(e.varY));
    take(e.cx + k * std::sqrt(e.varX), e.cy + k * std::sqrt(e.varY));
  }
  if (!(xHi >= xLo)) xLo = 0, xHi = 1, yLo = 0, yHi = 1;
  // A range of `span` around the middle of lo..hi on a step of the axis.
  auto fit = [](double lo, double hi, double span, double* min, double* max) {
    if (!(span > 0)) span = std::max(1.0, std::fabs(hi));
    span *= 1.12;
    double step = 1;
    niceTicks(0, span, 6, &step);
    span = std::ceil(span / step) * step;
    *min = std::floor(((lo + hi) / 2 - span / 2) / step) * step;
    // One more step where rounding the lower edge down left the upper values too close.
    if ((hi - *min) * 1.04 > span) span += step;
    *max = *min + span;
  };
  if (data.circle) {
    const double span = std::max(xHi - xLo, yHi - yLo);
    fit(xLo, xHi, span, &out.xMin, &out.xMax);
    fit(yLo, yHi, span, &out.yMin, &out.yMax);
    // The same span on both: the larger of the two after rounding.
    const double sx = out.xMax - out.xMin, sy = out.yMax - out.yMin;
    if (sx > sy) out.yMax = out.yMin + sx;
    if (sy > sx) out.xMax = out.xMin + sy;
  } else {
    fit(xLo, xHi, xHi - xLo, &out.xMin, &out.xMax);
    fit(yLo, yHi, yHi - yLo, &out.yMin, &out.yMax);
  }
  out.xTicks = niceTicks(out.xMin, out.xMax, 6);
  out.yTicks = niceTicks(out.yMin, out.yMax, 6);
  return out;
}

void drawYoudenChart(cairo_t* cr, const YoudenChartData& data, const YoudenLayout& L) {
  setRgb(cr, 255, 255, 255);
  cairo_rectangle(cr, L.frame.x, L.frame.y, L.frame.w, L.frame.h);
  cairo_fill(cr);
  setRgb(cr, 0, 0, 0);
  std::string heading = "Youden plot";
  if (!data.title.empty()) heading += ": " + data.title;
  drawText(cr, heading, L.plot.x, L.frame.y + 2, 11, Align::Left, false, true);

  const ChartRect& r = L.plot;
  const double xs = L.xTicks.size() > 1 ? L.xTicks[1] - L.xTicks[0] : 1;
  const double ys = L.yTicks.size() > 1 ? L.yTicks[1] - L.yTicks[0] : 1;
  cairo_set_line_width(cr, 0.4);
  for (double t : L.xTicks) {
    const double x = L.xOf(t);
    if (x < r.x - 0.5 || x > r.x + r.w + 0.5) continue;
    setRgb(cr, 225, 225, 225);
    cairo_move_to(cr, x, r.y);
    cairo_line_to(cr, x, r.y + r.h);
    cairo_stroke(cr);
    setRgb(cr, 0, 0, 0);
    drawText(cr, tickText(t, xs), x, r.y + r.h + 4, 7.5, Align::Centre);
  }
  for (double t : L.yTicks) {
    const double y = L.yOf(t);
    if (y < r.y - 0.5 || y > r.y + r.h + 0.5) continue;
    setRgb(cr, 225, 225, 225);
    cairo_move_to(cr, r.x, y);
    cairo_line_to(cr, r.x + r.w, y);
    cairo_stroke(cr);
    setRgb(cr, 0, 0, 0);
    drawText(cr, tickText(t, ys), r.x - 4, y - 4.5, 7.5, Align::Right);
  }
  drawText(cr, data.xLabel, r.x + r.w / 2, r.y + r.h + 20, 9, Align::Centre);
  drawText(cr, data.yLabel, L.frame.x + 8, r.y + r.h / 2 - measureText(data.yLabel, 9) / 2, 9,
           Align::Left, true);

  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_clip(cr);
  // The median lines.
  setRgb(cr, 110, 110, 110);
  cairo_set_line_width(cr, 0.9);
  dashed(cr, true);
  if (data.medianX) {
    cairo_move_to(cr, L.xOf(*data.medianX), r.y);
    cairo_line_to(cr, L.xOf(*data.medianX), r.y + r.h);
    cairo_stroke(cr);
  }
  if (data.medianY) {
    cairo_move_to(cr, r.x, L.yOf(*data.medianY));
    cairo_line_to(cr, r.x + r.w, L.yOf(*data.medianY));
    cairo_stroke(cr);
  }
  dashed(cr, false);
  // The 45-degree line through the centre: a laboratory biased alike on both materials lies
  // along it (on one scale only).
  if (data.medianX && data.medianY && data.circle) {
    setRgb(cr, 190, 190, 190);
    cairo_set_line_width(cr, 0.6);
    const double d = L.xMax - L.xMin;
    cairo_move_to(cr, L.xOf(*data.medianX - d), L.yOf(*data.medianY - d));
    cairo_line_to(cr, L.xOf(*data.medianX + d), L.yOf(*data.medianY + d));
    cairo_stroke(cr);
  }
  if (data.circle) {
    const Rgb c = youdenCircleColour();
    setRgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, 1.4);
    const YoudenCircle& k = *data.circle;
    cairo_new_path(cr);
    cairo_arc(cr, L.xOf(k.cx), L.yOf(k.cy), L.xOf(k.cx + k.radius) - L.xOf(k.cx), 0, 2 * kPi);
    cairo_stroke(cr);
  }
  if (data.ellipse) {
    const Rgb c = youdenEllipseColour();
    setRgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, 1.2);
    dashed(cr, true);
    cairo_new_path(cr);
    for (int i = 0; i <= 240; ++i) {
      double x = 0, y = 0;
      ellipsePoint(*data.ellipse, 2 * kPi * i / 240, &x, &y);
      if (i == 0) {
        cairo_move_to(cr, L.xOf(x), L.yOf(y));
      } else {
        cairo_line_to(cr, L.xOf(x), L.yOf(y));
      }
    }
    cairo_close_path(cr);
    cairo_stroke(cr);
    dashed(cr, false);
  }
  // The laboratories, marked ones on top.
  for (int pass = 0; pass < 2; ++pass) {
    for (const YoudenPoint& p : data.points) {
      if (p.marked != (pass == 1) || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      const Rgb c = youdenPointColour(p.marked);
      setRgb(cr, c.r, c.g, c.b);
      const double x = L.xOf(p.x), y = L.yOf(p.y);
      cairo_new_path(cr);
      cairo_arc(cr, x, y, p.marked ? 4 : 3.2, 0, 2 * kPi);
      cairo_fill(cr);
      drawText(cr, p.label, x + 5, y - 11, 8, Align::Left, false, p.marked);
    }
  }
  cairo_restore(cr);
  setRgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_stroke(cr);

  // The legend beside the plot.
  double lx = r.x + r.w + 18, ly = r.y + 4;
  auto key = [&](Rgb c, int kind, const std::string& text) {
    setRgb(cr, c.r, c.g, c.b);
    if (kind == 0) {
      cairo_new_path(cr);
      cairo_arc(cr, lx + 9, ly + 5, 3.5, 0, 2 * kPi);
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, 1.3);
      dashed(cr, kind == 2);
      cairo_move_to(cr, lx, ly + 5);
      cairo_line_to(cr, lx + 18, ly + 5);
      cairo_stroke(cr);
      dashed(cr, false);
    }
    setRgb(cr, 0, 0, 0);
    drawText(cr, text, lx + 23, ly, 8);
    ly += 15;
  };
  key(youdenPointColour(false), 0, "laboratory");
  key(youdenPointColour(true), 0, "outside the circle or the ellipse");
  if (data.medianX || data.medianY) key({110, 110, 110}, 2, "medians");
  if (data.circle) key(youdenCircleColour(), 1, "Youden's circle, 95 %");
  if (data.ellipse) key(youdenEllipseColour(), 2, "95 % ellipse of the scatter");
  if (!data.note.empty()) {
    setRgb(cr, 0, 0, 0);
    drawText(cr, data.note, r.x, r.y + r.h + 34, 7.5);
  }
}

Rendered renderYoudenChart(const YoudenChartData& data, ImageFormat format,
                           const ChartOptions& options) {
  const YoudenLayout layout = layoutYoudenChart(data, options);
  return renderPages(format, options.page, 1, options.pngScale, documentDate(options.date),
                     [&](cairo_t* cr, int) { drawYoudenChart(cr, data, layout); });
}

void addYoudenPage(PdfDocument& doc, const YoudenChartData& data, const ChartOptions& options) {
  drawYoudenChart(doc.beginPage(options.page), data, layoutYoudenChart(data, options));
}

}  // namespace ils
