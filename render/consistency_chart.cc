#include "render/consistency_chart.h"

#include <algorithm>
#include <cmath>

#include "render/drawing.h"

namespace ils {

namespace {

constexpr double kLeft = 58;      // y axis numbers and label
constexpr double kRight = 16;
constexpr double kTop = 46;       // heading and legend
constexpr double kBottom = 26;    // x axis label
constexpr double kMinSlot = 7.6;  // narrowest bar slot that keeps a label per bar (100 a panel)
constexpr double kMaxSlot = 36;
constexpr double kMinPanel = 165;  // smallest panel height, labels included
constexpr double kGroupBand = 13;  // group label line under the bar labels
constexpr double kPanelGap = 8;

struct Item {
  int material;
  int lab;
  std::string label;
};
struct Group {
  std::string label;
  std::vector<Item> items;
};
struct Chunk {  // part of a group placed in one panel
  int group;
  size_t begin, end;
};

std::string statName(ConsistencyStatistic s) { return s == ConsistencyStatistic::H ? "h" : "k"; }

}  // namespace

BarMark markFor(std::optional<double> value, std::optional<double> critical,
                double warningFraction) {
  if (!value || !critical) return BarMark::None;
  double a = std::fabs(*value);
  if (a >= *critical) return BarMark::Critical;
  if (a >= warningFraction * *critical) return BarMark::Warning;
  return BarMark::None;
}

Rgb barColour(BarMark mark) {
  switch (mark) {
    case BarMark::Critical:
      return {200, 30, 40};
    case BarMark::Warning:
      return {235, 150, 0};
    case BarMark::None:
      break;
  }
  return {70, 120, 180};
}

Rgb lineColour(bool warning) { return warning ? Rgb{235, 150, 0} : Rgb{200, 30, 40}; }

ConsistencyLayout layoutConsistencyChart(const ConsistencyChartData& data, ChartGrouping grouping,
                                         const ChartOptions& options) {
  ConsistencyLayout out;
  out.page = options.page;
  const bool isH = data.statistic == ConsistencyStatistic::H;
  out.yLabel = statName(data.statistic);
  out.xLabel = grouping == ChartGrouping::ByMaterial ? "Laboratory, grouped by material"
                                                     : "Material, grouped by laboratory";
  const int mats = static_cast<int>(data.materials.size());
  const int labs = static_cast<int>(data.labs.size());
  auto value = [&](int m, int l) -> std::optional<double> {
    if (m < static_cast<int>(data.values.size()) && l < static_cast<int>(data.values[m].size())) {
      return data.values[m][l];
    }
    return std::nullopt;
  };
  auto critical = [&](int m) -> std::optional<double> {
    return m < static_cast<int>(data.critical.size()) ? data.critical[m] : std::nullopt;
  };
  auto mark = [&](int m, int l) {
    if (m < static_cast<int>(data.marks.size()) && l < static_cast<int>(data.marks[m].size())) {
      return data.marks[m][l];
    }
    return markFor(value(m, l), critical(m), data.warningFraction);
  };

  std::vector<Group> groups;
  if (grouping == ChartGrouping::ByMaterial) {
    for (int m = 0; m < mats; ++m) {
      Group g{"Material " + data.materials[m], {}};
      for (int l = 0; l < labs; ++l) g.items.push_back({m, l, std::to_string(data.labs[l])});
      groups.push_back(std::move(g));
    }
  } else {
    for (int l = 0; l < labs; ++l) {
      Group g{"Lab " + std::to_string(data.labs[l]), {}};
      for (int m = 0; m < mats; ++m) g.items.push_back({m, l, data.materials[m]});
      groups.push_back(std::move(g));
    }
  }

  // The value range, the same for every panel.
  double top = 0;
  for (int m = 0; m < mats; ++m) {
    if (auto c = critical(m)) top = std::max(top, *c);
    for (int l = 0; l < labs; ++l) {
      if (auto v = value(m, l)) top = std::max(top, std::fabs(*v));
    }
  }
  if (!(top > 0) || !std::isfinite(top)) top = 1;
  double step = 1;
  niceTicks(isH ? -top : 0, top, isH ? 8 : 5, &step);
  double yMax = std::ceil(top * 1.04 / step) * step;
  double yMin = isH ? -yMax : 0;
  std::vector<double> ticks = niceTicks(yMin, yMax, isH ? 8 : 5);

  // Panels: groups in order; a group longer than a panel goes on in the next ones.
  const double plotW = options.page.width - kLeft - kRight;
  const size_t capacity = std::max<size_t>(1, static_cast<size_t>(plotW / kMinSlot));
  std::vector<std::vector<Chunk>> panels;
  size_t used = 0;
  for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
    size_t n = groups[g].items.size();
    if (n == 0) continue;
    size_t begin = 0;
    while (begin < n) {
      size_t gap = used > 0 ? 1 : 0;
      size_t room = capacity > used + gap ? capacity - used - gap : 0;
      size_t rest = n - begin;
      if (panels.empty() || room < std::min(rest, capacity / 3) || room == 0) {
        panels.emplace_back();
        used = 0;
        gap = 0;
        room = capacity;
      }
      size_t take = std::min(rest, room);
      panels.back().push_back({g, begin, begin + take});
      used += gap + take;
      begin += take;
    }
  }
  size_t maxSlots = 1;
  for (const auto& p : panels) {
    size_t slots = 0;
    for (const auto& c : p) slots += (slots > 0 ? 1 : 0) + (c.end - c.begin);
    maxSlots = std::max(maxSlots, slots);
  }
  const double slot = std::min(kMaxSlot, plotW / static_cast<double>(maxSlots));

  // Bar labels: as large as the slot allows; turned when they are wider than the slot.
  double labelSize = std::min(8.0, slot * 0.8);
  double widest = 0;
  for (const auto& g : groups) {
    for (const auto& it : g.items) widest = std::max(widest, measureText(it.label, labelSize));
  }
  const bool rotated = widest > slot * 0.9;
  out.barLabelSize = labelSize;
  const double barBand = (rotated ? widest : labelSize * 1.25) + 4;

  const double usableH = options.page.height - kTop - kBottom;
  const int perPage = std::max(1, static_cast<int>(usableH / kMinPanel));
  const int pageCount =
      std::max(1, static_cast<int>((panels.size() + perPage - 1) / static_cast<size_t>(perPage)));
  const int rows = std::min<int>(perPage, std::max<size_t>(1, panels.size()));
  const double panelH = usableH / rows;
  const double plotH = panelH - barBand - kGroupBand - kPanelGap;

  std::string base = (isH ? "h, between-laboratory consistency" : "k, within-laboratory consistency");
  if (!data.title.empty()) base += ": " + data.title;
  for (int p = 0; p < pageCount; ++p) {
    ChartPage page;
    page.heading = base;
    if (pageCount > 1) {
      page.heading += "  (page " + std::to_string(p + 1) + " of " + std::to_string(pageCount) + ")";
    }
    for (int r = 0; r < perPage; ++r) {
      size_t index = static_cast<size_t>(p * perPage + r);
      if (index >= panels.size()) break;
      ChartPanel panel;
      panel.plot = {kLeft, kTop + r * panelH, plotW, plotH};
      panel.yMin = yMin;
      panel.yMax = yMax;
      panel.ticks = ticks;
      double x = kLeft;
      bool first = true;
      for (const Chunk& c : panels[index]) {
        if (!first) {
          panel.groupSeparators.push_back(x + slot / 2);
          x += slot;
        }
        first = false;
        const Group& g = groups[c.group];
        const double groupStart = x;
        for (size_t i = c.begin; i < c.end; ++i) {
          const Item& it = g.items[i];
          ChartBar bar;
          bar.material = it.material;
          bar.lab = it.lab;
          bar.x0 = x + slot * 0.14;
          bar.x1 = x + slot * 0.86;
          bar.value = value(it.material, it.lab);
          bar.mark = bar.value ? mark(it.material, it.lab) : BarMark::None;
          panel.bars.push_back(bar);
          panel.barLabels.push_back(
              {x + slot / 2, panel.plot.y + plotH + 3, it.label, rotated});
          // Critical and warning lines over the slot, joined with the previous slot's when
          // they are the same material's.
          if (auto crit = critical(it.material)) {
            const double levels[2] = {*crit, *crit * data.warningFraction};
            for (int w = 0; w < 2; ++w) {
              for (int sign = 1; sign >= (isH ? -1 : 1); sign -= 2) {
                double v = sign * levels[w];
                auto same = std::find_if(panel.lines.begin(), panel.lines.end(), [&](const ChartLine& l) {
                  return l.warning == (w == 1) && l.value == v && std::fabs(l.x1 - x) < 1e-9;
                });
                if (same != panel.lines.end()) {
                  same->x1 = x + slot;
                } else {
                  panel.lines.push_back({x, x + slot, v, w == 1});
                }
              }
            }
          }
          x += slot;
        }
        std::string label = g.label;
        if (c.begin > 0) label += " (continued)";
        panel.groupLabels.push_back(
            {(groupStart + x) / 2, panel.plot.y + plotH + barBand, label, false});
      }
      page.panels.push_back(std::move(panel));
    }
    out.pages.push_back(std::move(page));
  }
  return out;
}

void drawConsistencyPage(cairo_t* cr, const ConsistencyLayout& layout, int pageIndex) {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(layout.pages.size())) return;
  const ChartPage& page = layout.pages[pageIndex];
  setRgb(cr, 255, 255, 255);
  cairo_rectangle(cr, 0, 0, layout.page.width, layout.page.height);
  cairo_fill(cr);
  setRgb(cr, 0, 0, 0);
  drawText(cr, page.heading, kLeft, 10, 11, Align::Left, false, true);

  // Legend, one line under the heading.
  double lx = kLeft;
  const double ly = 28;
  auto swatch = [&](BarMark m, const std::string& text) {
    Rgb c = barColour(m);
    setRgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, lx, ly + 1, 10, 8);
    cairo_fill(cr);
    setRgb(cr, 0, 0, 0);
    drawText(cr, text, lx + 13, ly, 8);
    lx += 13 + measureText(text, 8) + 14;
  };
  auto lineKey = [&](bool warning, const std::string& text) {
    Rgb c = lineColour(warning);
    setRgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, warning ? 1.0 : 1.4);
    if (warning) {
      const double dash[] = {4, 2.5};
      cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_move_to(cr, lx, ly + 5);
    cairo_line_to(cr, lx + 18, ly + 5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    setRgb(cr, 0, 0, 0);
    drawText(cr, text, lx + 21, ly, 8);
    lx += 21 + measureText(text, 8) + 14;
  };
  swatch(BarMark::None, "below 87 % of CV");
  swatch(BarMark::Warning, "at least 87 % of CV");
  swatch(BarMark::Critical, "at least the critical value (CV)");
  lineKey(false, "CV");
  lineKey(true, "87 % of CV");

  for (const ChartPanel& panel : page.panels) {
    const ChartRect& r = panel.plot;
    double step = panel.ticks.size() > 1 ? panel.ticks[1] - panel.ticks[0] : 1;
    // Grid and axis numbers.
    cairo_set_line_width(cr, 0.4);
    for (double t : panel.ticks) {
      double y = panel.yOf(t);
      setRgb(cr, 225, 225, 225);
      cairo_move_to(cr, r.x, y);
      cairo_line_to(cr, r.x + r.w, y);
      cairo_stroke(cr);
      setRgb(cr, 0, 0, 0);
      drawText(cr, tickText(t, step), r.x - 4, y - 4.5, 7.5, Align::Right);
    }
    drawText(cr, layout.yLabel, 12, r.y + r.h / 2 - 6, 11, Align::Left, false, true);
    setRgb(cr, 190, 190, 190);
    for (double x : panel.groupSeparators) {
      cairo_move_to(cr, x, r.y);
      cairo_line_to(cr, x, r.y + r.h);
      cairo_stroke(cr);
    }
    // Bars from zero to the value.
    const double y0 = panel.yOf(0);
    for (const ChartBar& bar : panel.bars) {
      if (!bar.value) continue;
      Rgb c = barColour(bar.mark);
      setRgb(cr, c.r, c.g, c.b);
      double yv = panel.yOf(*bar.value);
      cairo_rectangle(cr, bar.x0, std::min(y0, yv), bar.x1 - bar.x0, std::fabs(y0 - yv));
      cairo_fill(cr);
    }
    // Critical and warning lines over the bars.
    for (const ChartLine& line : panel.lines) {
      Rgb c = lineColour(line.warning);
      setRgb(cr, c.r, c.g, c.b);
      cairo_set_line_width(cr, line.warning ? 1.0 : 1.4);
      if (line.warning) {
        const double dash[] = {4, 2.5};
        cairo_set_dash(cr, dash, 2, 0);
      }
      double y = panel.yOf(line.value);
      cairo_move_to(cr, line.x0, y);
      cairo_line_to(cr, line.x1, y);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
    }
    // Frame and the zero line.
    setRgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_stroke(cr);
    cairo_move_to(cr, r.x, y0);
    cairo_line_to(cr, r.x + r.w, y0);
    cairo_stroke(cr);
    for (const ChartLabel& l : panel.barLabels) {
      drawText(cr, l.text, l.x, l.y, layout.barLabelSize, Align::Centre, l.rotated);
    }
    for (const ChartLabel& l : panel.groupLabels) {
      drawText(cr, l.text, l.x, l.y, 8.5, Align::Centre, false, true);
    }
  }
  drawText(cr, layout.xLabel, layout.page.width / 2, layout.page.height - kBottom + 8, 9,
           Align::Centre);
}

Rendered renderConsistencyChart(const ConsistencyChartData& data, ChartGrouping grouping,
                                ImageFormat format, const ChartOptions& options) {
  ConsistencyLayout layout = layoutConsistencyChart(data, grouping, options);
  return renderPages(format, options.page, static_cast<int>(layout.pages.size()), options.pngScale,
                     documentDate(options.date),
                     [&](cairo_t* cr, int page) { drawConsistencyPage(cr, layout, page); });
}

void addConsistencyPages(PdfDocument& doc, const ConsistencyChartData& data,
                         ChartGrouping grouping, const ChartOptions& options) {
  ConsistencyLayout layout = layoutConsistencyChart(data, grouping, options);
  for (int p = 0; p < static_cast<int>(layout.pages.size()); ++p) {
    drawConsistencyPage(doc.beginPage(options.page), layout, p);
  }
}

}  // namespace ils
