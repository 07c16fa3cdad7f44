// Precision against level: each material's standard deviations plotted against its mean, with
// the fitted precision models drawn as lines and a legend.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/consistency_chart.h"
#include "render/document.h"

namespace ils {

enum class PrecisionModel { Constant, Relative, General };

// The value of a model at level c: constant s = a, relative s = b c, general
// s = sqrt(a^2 + (c b)^2).
double modelValue(PrecisionModel model, double a, double b, double c);

struct LevelSeries {
  std::string label;  // "s(R)", "s(r)", "s(min)"
  std::vector<double> means;  // x: material means
  std::vector<double> sds;    // y: the standard deviations, one per mean
};

struct LevelModelLine {
  std::string label;  // for the legend, for example "s(R), general"
  PrecisionModel model = PrecisionModel::Constant;
  double a = 0;
  double b = 0;
  int series = 0;  // the series whose colour the line takes
};

struct LevelChartData {
  std::string title;
  std::string xLabel = "Material mean";
  std::string yLabel = "Standard deviation";
  std::vector<LevelSeries> series;
  std::vector<LevelModelLine> models;  // each optional: draw the fitted ones
};

// Where things are: the plotting area and the value ranges at its edges.
struct LevelLayout {
  PageSize page;
  ChartRect plot;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  std::vector<double> xTicks, yTicks;
  double xOf(double v) const { return plot.x + (v - xMin) / (xMax - xMin) * plot.w; }
  double yOf(double v) const { return plot.y + (yMax - v) / (yMax - yMin) * plot.h; }
};

LevelLayout layoutLevelChart(const LevelChartData& data, const ChartOptions& options);
void drawLevelChart(cairo_t* cr, const LevelChartData& data, const LevelLayout& layout);
// Colour of series i (its points and its model lines).
Rgb seriesColour(int i);

Rendered renderLevelChart(const LevelChartData& data, ImageFormat format,
                          const ChartOptions& options);
void addLevelPage(PdfDocument& doc, const LevelChartData& data, const ChartOptions& options);

}  // namespace ils
