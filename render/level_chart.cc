#include "render/level_chart.h"

#include <algorithm>
#include <cmath>

#include "render/drawing.h"

namespace ils {

namespace {

constexpr double kLeft = 70, kRight = 200, kTop = 40, kBottom = 50;

// Line dash per model, so the three models differ without colour.
void setModelDash(cairo_t* cr, PrecisionModel m) {
  if (m == PrecisionModel::Constant) {
    const double d[] = {6, 3};
    cairo_set_dash(cr, d, 2, 0);
  } else if (m == PrecisionModel::Relative) {
    const double d[] = {1.5, 2.5};
    cairo_set_dash(cr, d, 2, 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

}  // namespace

double modelValue(PrecisionModel model, double a, double b, double c) {
  switch (model) {
    case PrecisionModel::Constant:
      return std::fabs(a);
    case PrecisionModel::Relative:
      return b * c;
    case PrecisionModel::General:
      break;
  }
  return std::sqrt(a * a + (c * b) * (c * b));
}

Rgb seriesColour(int i) {
  static const Rgb colours[] = {{31, 100, 180}, {215, 90, 20}, {40, 150, 60}, {130, 60, 160}};
  return colours[static_cast<size_t>(std::max(0, i)) % 4];
}

LevelLayout layoutLevelChart(const LevelChartData& data, const ChartOptions& options) {
  LevelLayout out;
  out.page = options.page;
  out.plot = {kLeft, kTop, options.page.width - kLeft - kRight,
              options.page.height - kTop - kBottom};
  double xHi = 0, yHi = 0;
  for (const auto& s : data.series) {
    for (size_t i = 0; i < s.means.size() && i < s.sds.size(); ++i) {
      if (std::isfinite(s.means[i])) xHi = std::max(xHi, s.means[i]);
      if (std::isfinite(s.sds[i])) yHi = std::max(yHi, s.sds[i]);
    }
  }
  if (!(xHi > 0)) xHi = 1;
  for (const auto& m : data.models) {
    for (double c : {0.0, xHi}) {
      double v = modelValue(m.model, m.a, m.b, c);
      if (std::isfinite(v)) yHi = std::max(yHi, v);
    }
  }
  if (!(yHi > 0)) yHi = 1;
  double xs = 1, ys = 1;
  niceTicks(0, xHi, 6, &xs);
  niceTicks(0, yHi, 6, &ys);
  out.xMax = std::ceil(xHi * 1.04 / xs) * xs;
  out.yMax = std::ceil(yHi * 1.06 / ys) * ys;
  out.xTicks = niceTicks(0, out.xMax, 6);
  out.yTicks = niceTicks(0, out.yMax, 6);
  return out;
}

void drawLevelChart(cairo_t* cr, const LevelChartData& data, const LevelLayout& L) {
  setRgb(cr, 255, 255, 255);
  cairo_rectangle(cr, 0, 0, L.page.width, L.page.height);
  cairo_fill(cr);
  setRgb(cr, 0, 0, 0);
  std::string heading = "Precision against level";
  if (!data.title.empty()) heading += ": " + data.title;
  drawText(cr, heading, kLeft, 12, 11, Align::Left, false, true);
  const ChartRect& r = L.plot;
  double xs = L.xTicks.size() > 1 ? L.xTicks[1] - L.xTicks[0] : 1;
  double ys = L.yTicks.size() > 1 ? L.yTicks[1] - L.yTicks[0] : 1;
  cairo_set_line_width(cr, 0.4);
  for (double t : L.yTicks) {
    setRgb(cr, 225, 225, 225);
    cairo_move_to(cr, r.x, L.yOf(t));
    cairo_line_to(cr, r.x + r.w, L.yOf(t));
    cairo_stroke(cr);
    setRgb(cr, 0, 0, 0);
    drawText(cr, tickText(t, ys), r.x - 5, L.yOf(t) - 5, 8, Align::Right);
  }
  for (double t : L.xTicks) {
    setRgb(cr, 225, 225, 225);
    cairo_move_to(cr, L.xOf(t), r.y);
    cairo_line_to(cr, L.xOf(t), r.y + r.h);
    cairo_stroke(cr);
    setRgb(cr, 0, 0, 0);
    drawText(cr, tickText(t, xs), L.xOf(t), r.y + r.h + 4, 8, Align::Centre);
  }
  drawText(cr, data.xLabel, r.x + r.w / 2, r.y + r.h + 20, 9.5, Align::Centre);
  drawText(cr, data.yLabel, 22, r.y + r.h / 2 - measureText(data.yLabel, 9.5) / 2, 9.5,
           Align::Left, true);

  // Model lines, clipped to the plot.
  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_clip(cr);
  for (const auto& m : data.models) {
    Rgb c = seriesColour(m.series);
    setRgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, 1.3);
    setModelDash(cr, m.model);
    const int steps = 200;
    for (int i = 0; i <= steps; ++i) {
      double x = L.xMin + (L.xMax - L.xMin) * i / steps;
      double y = modelValue(m.model, m.a, m.b, x);
      if (i == 0) {
        cairo_move_to(cr, L.xOf(x), L.yOf(y));
      } else {
        cairo_line_to(cr, L.xOf(x), L.yOf(y));
      }
    }
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  // Points: filled circles for the first series, squares, triangles for the others.
  for (size_t si = 0; si < data.series.size(); ++si) {
    const auto& s = data.series[si];
    Rgb c = seriesColour(static_cast<int>(si));
    setRgb(cr, c.r, c.g, c.b);
    for (size_t i = 0; i < s.means.size() && i < s.sds.size(); ++i) {
      if (!std::isfinite(s.means[i]) || !std::isfinite(s.sds[i])) continue;
      double x = L.xOf(s.means[i]), y = L.yOf(s.sds[i]);
      if (si % 2 == 0) {
        cairo_arc(cr, x, y, 3.2, 0, 2 * M_PI);
      } else {
        cairo_rectangle(cr, x - 3, y - 3, 6, 6);
      }
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
  setRgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_stroke(cr);

  // Legend at the right of the plot.
  double lx = r.x + r.w + 14, ly = r.y + 4;
  for (size_t si = 0; si < data.series.size(); ++si) {
    Rgb c = seriesColour(static_cast<int>(si));
    setRgb(cr, c.r, c.g, c.b);
    if (si % 2 == 0) {
      cairo_arc(cr, lx + 9, ly + 6, 3.2, 0, 2 * M_PI);
    } else {
      cairo_rectangle(cr, lx + 6, ly + 3, 6, 6);
    }
    cairo_fill(cr);
    setRgb(cr, 0, 0, 0);
    drawText(cr, data.series[si].label, lx + 24, ly, 8.5);
    ly += 15;
  }
  for (const auto& m : data.models) {
    Rgb c = seriesColour(m.series);
    setRgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, 1.3);
    setModelDash(cr, m.model);
    cairo_move_to(cr, lx, ly + 6);
    cairo_line_to(cr, lx + 18, ly + 6);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    setRgb(cr, 0, 0, 0);
    drawText(cr, m.label, lx + 24, ly, 8.5);
    ly += 15;
  }
}

Rendered renderLevelChart(const LevelChartData& data, ImageFormat format,
                          const ChartOptions& options) {
  LevelLayout layout = layoutLevelChart(data, options);
  return renderPages(format, options.page, 1, options.pngScale, documentDate(options.date),
                     [&](cairo_t* cr, int) { drawLevelChart(cr, data, layout); });
}

void addLevelPage(PdfDocument& doc, const LevelChartData& data, const ChartOptions& options) {
  LevelLayout layout = layoutLevelChart(data, options);
  drawLevelChart(doc.beginPage(options.page), data, layout);
}

}  // namespace ils
