#include "render/level_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/drawing.h"

namespace ils {

namespace {

constexpr double kAxisBand = 52;     // y axis numbers and label
constexpr double kLegendBand = 225;  // the legend right of the plot
constexpr double kHeadingBand = 26;
constexpr double kCaptionBand = 34;  // x axis numbers and caption
constexpr double kNoteLine = 10;
constexpr double kNoteSize = 7.5;

// Line dash per model, so the three models differ without colour.
void setModelDash(cairo_t* cr, PrecisionModel m) {
  if (m == PrecisionModel::Constant) {
    const double d[] = {6, 3};
    cairo_set_dash(cr, d, 2, 0);
  } else if (m == PrecisionModel::Relative) {
    const double d[] = {1.5, 2.5};
    cairo_set_dash(cr, d, 2, 0);
  } else if (m == PrecisionModel::Linear) {
    const double d[] = {8, 2.5, 1.5, 2.5};
    cairo_set_dash(cr, d, 4, 0);
  } else if (m == PrecisionModel::Power) {
    const double d[] = {3, 2};
    cairo_set_dash(cr, d, 2, 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// A series' marker: circle, square, triangle, diamond.
void marker(cairo_t* cr, int series, double x, double y) {
  switch (series % 4) {
    case 0:
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, 3.2, 0, 2 * M_PI);
      break;
    case 1:
      cairo_rectangle(cr, x - 3, y - 3, 6, 6);
      break;
    case 2:
      cairo_move_to(cr, x, y - 3.6);
      cairo_line_to(cr, x + 3.4, y + 2.6);
      cairo_line_to(cr, x - 3.4, y + 2.6);
      cairo_close_path(cr);
      break;
    default:
      cairo_move_to(cr, x, y - 3.8);
      cairo_line_to(cr, x + 3.4, y);
      cairo_line_to(cr, x, y + 3.8);
      cairo_line_to(cr, x - 3.4, y);
      cairo_close_path(cr);
      break;
  }
  cairo_fill(cr);
}

std::string number4(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

std::string logTickText(double v) {
  char buf[40];
  if (v >= 1e-4 && v < 1e6) {
    std::snprintf(buf, sizeof buf, "%.10g", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.0e", v);
  }
  return buf;
}

// Ticks of a logarithmic axis from 10^lo to 10^hi: the powers of ten, with 2 and 5 times
// them when the axis spans two decades or less.
std::vector<double> logTicks(double lo, double hi) {
  std::vector<double> ticks;
  const bool fine = hi - lo <= 2;
  for (int e = static_cast<int>(std::floor(lo)); e <= static_cast<int>(std::ceil(hi)); ++e) {
    for (double f : {1.0, 2.0, 5.0}) {
      if (f != 1.0 && !fine) continue;
      const double v = f * std::pow(10.0, e);
      const double lv = std::log10(v);
      if (lv >= lo - 1e-9 && lv <= hi + 1e-9) ticks.push_back(v);
    }
  }
  return ticks;
}

// Lines of a note wrapped to `width`.
std::vector<std::string> wrap(const std::string& text, double width, double size) {
  return wrapWords(text, width, [size](const std::string& t) { return measureText(t, size); });
}

std::string leftOutNote(const std::vector<std::string>& leftOut) {
  std::string note = "Not plotted: ";
  for (size_t i = 0; i < leftOut.size(); ++i) note += (i > 0 ? "; " : "") + leftOut[i];
  return note + ".";
}

}  // namespace

double modelValue(PrecisionModel model, double a, double b, double c) {
  switch (model) {
    case PrecisionModel::Constant:
      return std::fabs(a);
    case PrecisionModel::Relative:
      return b * c;
    case PrecisionModel::Linear:
      return a + b * c;
    case PrecisionModel::Power:
      return c > 0 ? std::pow(10.0, a + b * std::log10(c)) : NAN;
    case PrecisionModel::General:
      break;
  }
  return std::sqrt(a * a + (c * b) * (c * b));
}

std::string modelEquation(PrecisionModel model, double a, double b) {
  switch (model) {
    case PrecisionModel::Constant:
      return "s = " + number4(std::fabs(a));
    case PrecisionModel::Relative:
      return "s = " + number4(b) + " m";
    case PrecisionModel::Linear:
      return "s = " + number4(a) + (b < 0 ? " \u2212 " : " + ") + number4(std::fabs(b)) + " m";
    case PrecisionModel::Power:
      return "lg s = " + number4(a) + (b < 0 ? " \u2212 " : " + ") + number4(std::fabs(b)) +
             " lg m";
    case PrecisionModel::General:
      break;
  }
  return "s = \u221a(" + number4(std::fabs(a)) + "\u00b2 + (" + number4(std::fabs(b)) +
         " m)\u00b2)";
}

Rgb seriesColour(int i) {
  static const Rgb colours[] = {{31, 100, 180}, {215, 90, 20}, {40, 150, 60}, {130, 60, 160}};
  return colours[static_cast<size_t>(std::max(0, i)) % 4];
}

double LevelLayout::xOf(double v) const {
  const double t = logarithmic ? std::log10(v) : v;
  return plot.x + (t - xMin) / (xMax - xMin) * plot.w;
}

double LevelLayout::yOf(double v) const {
  const double t = logarithmic ? std::log10(v) : v;
  return plot.y + (yMax - t) / (yMax - yMin) * plot.h;
}

bool LevelLayout::plottable(double mean, double sd) const {
  if (!std::isfinite(mean) || !std::isfinite(sd)) return false;
  return !logarithmic || (mean > 0 && sd > 0);
}

LevelLayout layoutLevelChart(const LevelChartData& data, const ChartOptions& options) {
  LevelLayout out;
  out.page = options.page;
  out.frame = chartFrame(options);
  const ChartRect& F = out.frame;
  out.leftOut = data.leftOut;

  double xLo = INFINITY, xHi = -INFINITY;
  for (const auto& s : data.series) {
    for (size_t i = 0; i < s.means.size() && i < s.sds.size(); ++i) {
      if (!std::isfinite(s.means[i]) || !std::isfinite(s.sds[i])) continue;
      xLo = std::min(xLo, s.means[i]);
      xHi = std::max(xHi, s.means[i]);
    }
  }
  out.logarithmic = std::isfinite(xLo) && xLo > 0 && xHi / xLo > 10;

  // Points a logarithmic axis cannot show are named under the chart.
  if (out.logarithmic) {
    for (const auto& s : data.series) {
      for (size_t i = 0; i < s.means.size() && i < s.sds.size(); ++i) {
        if (!std::isfinite(s.sds[i]) || s.sds[i] > 0) continue;
        const std::string name = i < s.names.size() ? s.names[i] : std::to_string(i + 1);
        out.leftOut.push_back(name + ": " + s.label + " is 0, which a logarithmic axis cannot show");
      }
    }
  }
  double yLo = INFINITY, yHi = -INFINITY;
  for (const auto& s : data.series) {
    for (size_t i = 0; i < s.means.size() && i < s.sds.size(); ++i) {
      if (!out.plottable(s.means[i], s.sds[i])) continue;
      yLo = std::min(yLo, s.sds[i]);
      yHi = std::max(yHi, s.sds[i]);
    }
  }

  double noteH = 0;
  const double plotW = F.w - kAxisBand - kLegendBand;
  if (!out.leftOut.empty()) {
    noteH = kNoteLine * static_cast<double>(wrap(leftOutNote(out.leftOut), F.w, kNoteSize).size()) + 4;
  }
  out.plot = {F.x + kAxisBand, F.y + kHeadingBand, plotW,
              F.h - kHeadingBand - kCaptionBand - noteH};

  if (out.logarithmic) {
    out.xMin = std::floor(std::log10(xLo) - 0.02);
    out.xMax = std::ceil(std::log10(xHi) + 0.02);
    for (const auto& m : data.models) {
      for (int i = 0; i <= 20; ++i) {
        const double c = std::pow(10.0, out.xMin + (out.xMax - out.xMin) * i / 20);
        const double v = modelValue(m.model, m.a, m.b, c);
        if (std::isfinite(v) && v > 0 && c >= xLo && c <= xHi) {
          yLo = std::min(yLo, v);
          yHi = std::max(yHi, v);
        }
      }
    }
    if (!std::isfinite(yLo) || !(yLo > 0)) {
      yLo = 0.1;
      yHi = 1;
    }
    out.yMin = std::floor(std::log10(yLo) - 0.02);
    out.yMax = std::ceil(std::log10(yHi) + 0.02);
    if (out.yMax <= out.yMin) out.yMax = out.yMin + 1;
    out.xTicks = logTicks(out.xMin, out.xMax);
    out.yTicks = logTicks(out.yMin, out.yMax);
    return out;
  }
  if (!std::isfinite(xHi) || !(xHi > 0)) xHi = 1;
  if (!std::isfinite(yHi)) yHi = 0;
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
  const ChartRect& F = L.frame;
  setRgb(cr, 0, 0, 0);
  std::string heading = "Precision against level";
  if (!data.title.empty()) heading += ": " + data.title;
  drawText(cr, heading, F.x, F.y, 11, Align::Left, false, true);
  const ChartRect& r = L.plot;
  double xs = L.xTicks.size() > 1 ? L.xTicks[1] - L.xTicks[0] : 1;
  double ys = L.yTicks.size() > 1 ? L.yTicks[1] - L.yTicks[0] : 1;
  auto tick = [&](double v, double step) { return L.logarithmic ? logTickText(v) : tickText(v, step); };
  cairo_set_line_width(cr, 0.4);
  for (double t : L.yTicks) {
    setRgb(cr, 225, 225, 225);
    cairo_move_to(cr, r.x, L.yOf(t));
    cairo_line_to(cr, r.x + r.w, L.yOf(t));
    cairo_stroke(cr);
    setRgb(cr, 0, 0, 0);
    drawText(cr, tick(t, ys), r.x - 5, L.yOf(t) - 5, 8, Align::Right);
  }
  for (double t : L.xTicks) {
    setRgb(cr, 225, 225, 225);
    cairo_move_to(cr, L.xOf(t), r.y);
    cairo_line_to(cr, L.xOf(t), r.y + r.h);
    cairo_stroke(cr);
    setRgb(cr, 0, 0, 0);
    drawText(cr, tick(t, xs), L.xOf(t), r.y + r.h + 4, 8, Align::Centre);
  }
  const std::string scale = L.logarithmic ? " (logarithmic scale)" : "";
  drawText(cr, data.xLabel + scale, r.x + r.w / 2, r.y + r.h + 18, 9.5, Align::Centre);
  const std::string yLabel = data.yLabel + scale;
  drawText(cr, yLabel, F.x + 8, r.y + r.h / 2 - measureText(yLabel, 9.5) / 2, 9.5, Align::Left,
           true);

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
    bool started = false;
    for (int i = 0; i <= steps; ++i) {
      const double t = L.xMin + (L.xMax - L.xMin) * i / steps;
      const double x = L.logarithmic ? std::pow(10.0, t) : t;
      const double y = modelValue(m.model, m.a, m.b, x);
      if (!std::isfinite(y) || (L.logarithmic && !(y > 0))) {
        started = false;
        continue;
      }
      if (!started) {
        cairo_move_to(cr, L.xOf(x), L.yOf(y));
        started = true;
      } else {
        cairo_line_to(cr, L.xOf(x), L.yOf(y));
      }
    }
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_restore(cr);
  // Points, not clipped: a point on an axis stays whole.
  for (size_t si = 0; si < data.series.size(); ++si) {
    const auto& s = data.series[si];
    Rgb c = seriesColour(static_cast<int>(si));
    setRgb(cr, c.r, c.g, c.b);
    for (size_t i = 0; i < s.means.size() && i < s.sds.size(); ++i) {
      if (!L.plottable(s.means[i], s.sds[i])) continue;
      marker(cr, static_cast<int>(si), L.xOf(s.means[i]), L.yOf(s.sds[i]));
    }
  }
  setRgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_stroke(cr);

  // Legend at the right of the plot: the series, then each model with its equation.
  double lx = r.x + r.w + 14, ly = r.y + 4;
  for (size_t si = 0; si < data.series.size(); ++si) {
    Rgb c = seriesColour(static_cast<int>(si));
    setRgb(cr, c.r, c.g, c.b);
    marker(cr, static_cast<int>(si), lx + 9, ly + 6);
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
    drawText(cr, modelEquation(m.model, m.a, m.b), lx + 24, ly + 11, 8);
    ly += 27;
  }
  if (!data.models.empty()) drawText(cr, "m: the material mean", lx + 24, ly, 7.5);
  if (!L.leftOut.empty()) {
    double ny = r.y + r.h + kCaptionBand;
    for (const std::string& line : wrap(leftOutNote(L.leftOut), F.w, kNoteSize)) {
      drawText(cr, line, F.x, ny, kNoteSize);
      ny += kNoteLine;
    }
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
