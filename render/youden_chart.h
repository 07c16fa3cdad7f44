// The Youden plot of two materials: each laboratory's mean of the second material against its
// mean of the first, labelled by its code; the median lines; Youden's circle and the 95 %
// ellipse of the laboratories' scatter. With the circle both axes have the same scale, so that
// a laboratory's distance from the centre reads alike in either direction; without it each
// axis spans its own values. The laboratories outside the circle or the ellipse are marked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/consistency_chart.h"
#include "render/document.h"

namespace ils {

struct YoudenPoint {
  std::string label;  // the laboratory's code
  double x = 0, y = 0;
  bool marked = false;  // outside the circle or the ellipse
};

struct YoudenCircle {
  double cx = 0, cy = 0, radius = 0;
};

// {z : (z - c)' S^-1 (z - c) <= chi2}, S = [[varX, cov], [cov, varY]].
struct YoudenEllipse {
  double cx = 0, cy = 0, varX = 0, varY = 0, cov = 0, chi2 = 0;
};

struct YoudenChartData {
  std::string title;   // the study's title
  std::string xLabel;  // "Material A", as the axis is titled
  std::string yLabel;
  std::vector<YoudenPoint> points;
  std::optional<double> medianX, medianY;
  std::optional<YoudenCircle> circle;
  std::optional<YoudenEllipse> ellipse;
  std::string note;  // under the chart: why the circle is not drawn, for instance
};

// Where things are: a square plotting area and the values at its edges (the same span on
// both axes when the chart has the circle).
struct YoudenLayout {
  PageSize page;
  ChartRect frame;  // where on the page the chart goes (ChartOptions::frame)
  ChartRect plot;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  std::vector<double> xTicks, yTicks;
  double xOf(double v) const { return plot.x + (v - xMin) / (xMax - xMin) * plot.w; }
  double yOf(double v) const { return plot.y + (yMax - v) / (yMax - yMin) * plot.h; }
};

YoudenLayout layoutYoudenChart(const YoudenChartData& data, const ChartOptions& options);
void drawYoudenChart(cairo_t* cr, const YoudenChartData& data, const YoudenLayout& layout);

// Colours, for the tests that read pixels.
Rgb youdenPointColour(bool marked);
Rgb youdenCircleColour();
Rgb youdenEllipseColour();

Rendered renderYoudenChart(const YoudenChartData& data, ImageFormat format,
                           const ChartOptions& options);
void addYoudenPage(PdfDocument& doc, const YoudenChartData& data, const ChartOptions& options);

}  // namespace ils
