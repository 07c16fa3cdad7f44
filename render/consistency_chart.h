// The h and k charts: one bar per laboratory and material, grouped by material (a group per
// material, a bar per laboratory) or by laboratory (a group per laboratory, a bar per
// material), with the two critical levels drawn as lines labelled with their level and value
// (h: above and below zero) and the bars that reach them coloured and, for a greyscale copy,
// hatched (first level) or outlined (second level). Missing cells, undefined values and zeros
// each have their own mark. Laboratories are named by their codes (numbers with a key when
// the codes are long). Large studies are laid out in panels, several to a page, on as many
// pages as they need, so that every bar keeps a readable label.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/document.h"

namespace ils {

enum class ConsistencyStatistic { H, K };
enum class ChartGrouping { ByMaterial, ByLab };
// How a bar is marked: below the warning level, at least the warning level (87 % of the
// critical value, or the straggler level), at least the critical value.
enum class BarMark { None, Warning, Critical };
// What a cell holds: a value, no data, or no value as its spread is nil (h or k undefined).
enum class CellState { Value, Missing, Undefined };

struct ConsistencyChartData {
  ConsistencyStatistic statistic = ConsistencyStatistic::H;
  std::string title;                   // the study title (UTF-8)
  std::vector<std::string> materials;  // material codes, "A", "B", ... (UTF-8)
  std::vector<std::string> labs;       // laboratory codes (UTF-8)
  // values[m][l]: h or k (not times 100) of material m and laboratory l; nullopt = no value.
  std::vector<std::vector<std::optional<double>>> values;
  // states[m][l], when given, says why a value is absent; else an absent value is Missing.
  std::vector<std::vector<CellState>> states;
  // critical[m]: the material's critical value (not times 100); nullopt = not evaluated.
  std::vector<std::optional<double>> critical;
  // warning[m], when given: the material's first level; else warningFraction x critical.
  std::vector<std::optional<double>> warning;
  double warningFraction = 0.87;
  // The levels' names for the legend and the line labels ("0.5 %: 2.15").
  std::string criticalLevel = "0.5 %";
  std::string warningLevel = "87 % of 0.5 %";
  // marks[m][l], when given, as the text reports flag the cells; otherwise each mark is
  // found from |value| against warningFraction x critical and critical.
  std::vector<std::vector<BarMark>> marks;
};

struct ChartRect {
  double x = 0, y = 0, w = 0, h = 0;
};

// At least 10 mm from every edge of the paper, as office printers lose 4-5 mm.
inline constexpr double kChartEdge = 30.0;

struct ChartOptions {
  PageSize page = landscape(paperSize(Paper::A4));  // one page or picture section
  double pngScale = 2.0;                            // PNG pixels per point
  std::optional<int64_t> date;  // PDF creation date; else SOURCE_DATE_EPOCH; else none
  // Where on the page the chart goes; else the page less kChartEdge on every side.
  std::optional<ChartRect> frame;
};
ChartRect chartFrame(const ChartOptions& options);

// Geometry of a laid-out chart, in points on its page (origin top left).
struct ChartBar {
  int material = 0;  // index into materials
  int lab = 0;       // index into labs
  double x0 = 0, x1 = 0;  // left and right edge
  std::optional<double> value;
  CellState state = CellState::Value;
  BarMark mark = BarMark::None;
};
struct ChartLine {       // a critical or warning line over part of a panel
  double x0 = 0, x1 = 0;
  double value = 0;      // drawn at yOf(value)
  bool warning = false;  // the first level (else the critical value)
};
struct ChartLineLabel {  // "1 %: 2.06", right of the plot at the height of its line
  double y = 0;          // top of the text
  std::string text;
  bool warning = false;
};
struct ChartLabel {
  double x = 0, y = 0;  // centre of the text's top edge
  std::string text;
  bool rotated = false;  // read bottom to top
};
struct ChartPanel {
  ChartRect plot;           // the plotting area
  double yMin = 0, yMax = 0;  // values at the bottom and top edge of `plot`
  std::vector<ChartBar> bars;
  std::vector<ChartLine> lines;
  std::vector<ChartLineLabel> lineLabels;
  std::vector<ChartLabel> barLabels;    // under each bar
  std::vector<ChartLabel> groupLabels;  // under each group
  std::vector<double> groupSeparators;  // x of the thin lines between groups
  std::vector<double> ticks;            // values of the y axis ticks
  // Page y of a value.
  double yOf(double v) const { return plot.y + (yMax - v) / (yMax - yMin) * plot.h; }
};
struct ChartPage {
  std::string heading;  // the title line of the page
  std::vector<ChartPanel> panels;
};
struct ConsistencyLayout {
  PageSize page;
  ChartRect frame;           // everything drawn stays inside
  std::string yLabel;
  std::string xLabel;
  double barLabelSize = 0;  // font sizes in points
  double legendY = 0;       // top of the legend lines
  std::string criticalLevel, warningLevel;
  // The key of the codes shown as numbers or letters ("3 = Laboratoire Dupré"); empty when
  // the codes themselves are shown.
  std::vector<std::string> key;
  double keyY = 0;          // top of the key lines
  std::vector<ChartPage> pages;
};

// The mark a cell gets from its value and critical value.
BarMark markFor(std::optional<double> value, std::optional<double> critical,
                double warningFraction);

// Lays the chart out: the same y scale in every panel; groups fill panels in order and a group
// too long for one panel continues in the next.
ConsistencyLayout layoutConsistencyChart(const ConsistencyChartData& data, ChartGrouping grouping,
                                         const ChartOptions& options);

// Draws page `page` of the layout.
void drawConsistencyPage(cairo_t* cr, const ConsistencyLayout& layout, int page);

// The chart as PNG or SVG (pages stacked) or PDF (a page each).
Rendered renderConsistencyChart(const ConsistencyChartData& data, ChartGrouping grouping,
                                ImageFormat format, const ChartOptions& options);

// The chart's pages as one file each (PNG or SVG).
Result<std::vector<std::string>> renderConsistencyPages(const ConsistencyChartData& data,
                                                        ChartGrouping grouping,
                                                        ImageFormat format,
                                                        const ChartOptions& options);

// Appends the chart's pages to a PDF document (landscape pages of options.page).
void addConsistencyPages(PdfDocument& doc, const ConsistencyChartData& data,
                         ChartGrouping grouping, const ChartOptions& options);

// Colours of the picture, exposed for the tests that read pixels (red, green, blue 0..255).
struct Rgb {
  int r, g, b;
};
Rgb barColour(BarMark mark);
Rgb lineColour(bool warning);

}  // namespace ils
