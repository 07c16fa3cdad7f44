// Precision against level: each material's standard deviations plotted against its mean, with
// the fitted precision models drawn as lines and their equations in the legend. The axes are
// logarithmic (both) when the means span more than a decade, linear otherwise; a material that
// cannot be plotted is named under the chart.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/consistency_chart.h"
#include "render/document.h"

namespace ils {

// The programs' three models, and ISO 5725-2's relationships II (Linear, s = a + b m) and III
// (Power, lg s = a + b lg m); its relationship I is Relative.
enum class PrecisionModel { Constant, Relative, General, Linear, Power };

// The value of a model at level c: constant s = a, relative s = b c, general
// s = sqrt(a^2 + (c b)^2), linear s = a + b c, power s = 10^a c^b.
double modelValue(PrecisionModel model, double a, double b, double c);
// The model's equation for the legend, "s = 0.0123", "s = 0.0456 m",
// "s = √(0.0123² + (0.0456 m)²)", "s = 0.0123 + 0.0456 m", "lg s = -1.234 + 0.5678 lg m", with
// four significant digits.
std::string modelEquation(PrecisionModel model, double a, double b);

struct LevelSeries {
  std::string label;          // "s(R)", "s(r)"
  std::vector<double> means;  // x: material means
  std::vector<double> sds;    // y: the standard deviations, one per mean
  std::vector<std::string> names;  // the points' materials, for the note of those left out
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
  // Materials left out before the chart, each with the reason ("C: no s(R)").
  std::vector<std::string> leftOut;
};

// Where things are: the plotting area and the value ranges at its edges (powers of ten on a
// logarithmic axis: xMin = -1 is 0.1).
struct LevelLayout {
  PageSize page;
  ChartRect frame;
  ChartRect plot;
  bool logarithmic = false;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  std::vector<double> xTicks, yTicks;  // in data units
  // Every material not plotted with its reason: the data's own and those a logarithmic axis
  // cannot show.
  std::vector<std::string> leftOut;
  double xOf(double v) const;
  double yOf(double v) const;
  bool plottable(double mean, double sd) const;
};

LevelLayout layoutLevelChart(const LevelChartData& data, const ChartOptions& options);
void drawLevelChart(cairo_t* cr, const LevelChartData& data, const LevelLayout& layout);
// Colour of series i (its points and its model lines).
Rgb seriesColour(int i);

Rendered renderLevelChart(const LevelChartData& data, ImageFormat format,
                          const ChartOptions& options);
void addLevelPage(PdfDocument& doc, const LevelChartData& data, const ChartOptions& options);

}  // namespace ils
