#include "render/consistency_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/kit/study_size.h"
#include "render/drawing.h"

namespace ils {

namespace {

constexpr double kAxisBand = 40;   // y axis numbers and label, left of the plots
constexpr double kRightBand = 72;  // the critical lines' labels right of the plots
constexpr double kLineLabelSize = 6.5;
constexpr double kHeadingBand = 18;
constexpr double kLegendLine = 12;
constexpr double kCaptionBand = 14;  // x axis caption at the foot of the frame
constexpr double kKeyLine = 10;
constexpr double kMinSlot = 7.6;  // narrowest bar slot that keeps a label per bar (100 a panel)
constexpr double kMinPanel = 165;  // smallest panel height, labels included
constexpr double kGroupBand = 13;  // group label line under the bar labels
constexpr double kPanelGap = 8;
constexpr double kLabelSize = 8;     // the largest bar label
constexpr double kLegendSize = 7.5;
constexpr double kKeySize = 7;
constexpr double kLongCode = 34;     // codes wider than this (points at kLabelSize) go in a key
constexpr int kUprightLabs = 30;     // up to this many bars to a group the labels stay upright
constexpr double kZeroBand = 1.6;    // height of the mark of a zero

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

std::string fixed2(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The labels shown for a set of codes: the codes, or numbers (letters for materials) with a
// key when one of them is too long for a bar.
std::vector<std::string> shownCodes(const std::vector<std::string>& codes, bool letters,
                                    const std::string& what, std::vector<std::string>& key,
                                    TextMeasure& measure) {
  double widest = 0;
  for (const auto& c : codes) widest = std::max(widest, measure.width(c, kLabelSize));
  if (widest <= kLongCode) return codes;
  std::vector<std::string> shown;
  for (size_t i = 0; i < codes.size(); ++i) {
    shown.push_back(letters ? materialLetter(static_cast<int>(i) + 1) : std::to_string(i + 1));
    key.push_back(what + " " + shown.back() + " = " + codes[i]);
  }
  return shown;
}

void setDash(cairo_t* cr, bool dashed) {
  if (dashed) {
    const double dash[] = {4, 2.5};
    cairo_set_dash(cr, dash, 2, 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// A bar of its mark: the colour, then hatching (first level) or a heavy outline (second
// level), so a greyscale copy shows the flags too.
void drawBar(cairo_t* cr, double x, double y, double w, double h, BarMark mark) {
  const Rgb c = barColour(mark);
  setRgb(cr, c.r, c.g, c.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  if (mark == BarMark::Warning) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setRgb(cr, 90, 50, 0);
    cairo_set_line_width(cr, 0.7);
    for (double d = -w; d < h + w; d += 3.5) {
      cairo_move_to(cr, x, y + d);
      cairo_line_to(cr, x + w, y + d - w);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    setRgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.6);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
  } else if (mark == BarMark::Critical) {
    setRgb(cr, 0, 0, 0);
    const double t = std::min({1.6, w / 3, h / 3});
    cairo_set_line_width(cr, t);
    cairo_rectangle(cr, x + t / 2, y + t / 2, w - t, h - t);
    cairo_stroke(cr);
  }
}

// The marks of the cells without a bar, centred at (x, y0), `size` wide.
void drawZero(cairo_t* cr, double x, double y0, double w) {
  setRgb(cr, 0, 0, 0);
  cairo_rectangle(cr, x - w / 2, y0 - kZeroBand / 2, w, kZeroBand);
  cairo_fill(cr);
}
void drawUndefined(cairo_t* cr, double x, double y0, double w) {
  const double r = std::min(3.2, w / 2);
  setRgb(cr, 255, 255, 255);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y0, r, 0, 2 * M_PI);
  cairo_fill_preserve(cr);
  setRgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
}
void drawMissing(cairo_t* cr, double x, double y0, double w) {
  const double r = std::min(2.8, w / 2);
  setRgb(cr, 110, 110, 110);
  cairo_set_line_width(cr, 1.0);
  cairo_move_to(cr, x - r, y0 - r);
  cairo_line_to(cr, x + r, y0 + r);
  cairo_move_to(cr, x - r, y0 + r);
  cairo_line_to(cr, x + r, y0 - r);
  cairo_stroke(cr);
}

bool isZero(double v) { return std::fabs(v) < 0.005; }  // prints as 0.00

}  // namespace

ChartRect chartFrame(const ChartOptions& options) {
  if (options.frame) return *options.frame;
  return {kChartEdge, kChartEdge, options.page.width - 2 * kChartEdge,
          options.page.height - 2 * kChartEdge};
}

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
  TextMeasure measure;
  auto measureText = [&](const std::string& text, double size, bool bold = false) {
    return measure.width(text, size, bold);
  };
  ConsistencyLayout out;
  out.page = options.page;
  out.frame = chartFrame(options);
  const ChartRect& F = out.frame;
  out.criticalLevel = data.criticalLevel;
  out.warningLevel = data.warningLevel;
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
  auto state = [&](int m, int l) {
    if (value(m, l)) return CellState::Value;
    if (m < static_cast<int>(data.states.size()) && l < static_cast<int>(data.states[m].size()) &&
        data.states[m][l] != CellState::Value) {
      return data.states[m][l];
    }
    return CellState::Missing;
  };
  auto critical = [&](int m) -> std::optional<double> {
    return m < static_cast<int>(data.critical.size()) ? data.critical[m] : std::nullopt;
  };
  auto warning = [&](int m) -> std::optional<double> {
    if (m < static_cast<int>(data.warning.size())) return data.warning[m];
    if (auto c = critical(m)) return *c * data.warningFraction;
    return std::nullopt;
  };
  auto mark = [&](int m, int l) {
    if (m < static_cast<int>(data.marks.size()) && l < static_cast<int>(data.marks[m].size())) {
      return data.marks[m][l];
    }
    const std::optional<double> v = value(m, l);
    if (!v) return BarMark::None;
    if (auto c = critical(m); c && std::fabs(*v) >= *c) return BarMark::Critical;
    if (auto w = warning(m); w && std::fabs(*v) >= *w) return BarMark::Warning;
    return BarMark::None;
  };

  std::vector<std::string> labShown = shownCodes(data.labs, false, "Lab", out.key, measure);
  const bool labsKeyed = labShown != data.labs;
  const std::vector<std::string> matShown = shownCodes(data.materials, true, "Material", out.key, measure);
  std::vector<Group> groups;
  if (grouping == ChartGrouping::ByMaterial) {
    for (int m = 0; m < mats; ++m) {
      Group g{"Material " + matShown[m], {}};
      for (int l = 0; l < labs; ++l) g.items.push_back({m, l, labShown[l]});
      groups.push_back(std::move(g));
    }
  } else {
    for (int l = 0; l < labs; ++l) {
      Group g{labsKeyed ? "Lab " + labShown[l] : labShown[l], {}};
      for (int m = 0; m < mats; ++m) g.items.push_back({m, l, matShown[m]});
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

  // Bars upright up to kUprightLabs to a group: the slot takes the widest label.
  size_t longestGroup = 0;
  double widestAtMax = 0;
  for (const auto& g : groups) {
    longestGroup = std::max(longestGroup, g.items.size());
    for (const auto& it : g.items) widestAtMax = std::max(widestAtMax, measureText(it.label, 6.5));
  }
  const bool upright = longestGroup <= static_cast<size_t>(kUprightLabs);
  double minSlot = kMinSlot;
  if (upright) minSlot = std::max(minSlot, widestAtMax / 0.9);

  // Panels: groups in order; a group longer than a panel goes on in the next ones.
  const double plotX = F.x + kAxisBand;
  const double plotW = F.w - kAxisBand - kRightBand;
  const size_t capacity = std::max<size_t>(1, static_cast<size_t>(plotW / minSlot));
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
  // A small study fills the frame's width.
  const double slot = plotW / static_cast<double>(maxSlots);
  // A laboratory's code under its group of bars: numbered with a key when it is wider.
  if (grouping == ChartGrouping::ByLab && !labsKeyed) {
    bool fits = true;
    for (const auto& g : groups) {
      fits = fits && measureText(g.label, 8.5, true) <= slot * static_cast<double>(g.items.size()) - 3;
    }
    if (!fits) {
      std::vector<std::string> key;
      for (int l = 0; l < labs; ++l) {
        groups[l].label = "Lab " + std::to_string(l + 1);
        key.push_back(groups[l].label + " = " + data.labs[l]);
      }
      out.key.insert(out.key.begin(), key.begin(), key.end());
    }
  }
  const double barW = std::min(slot * 0.72, 48.0);

  // Bar labels: as large as the slot allows; turned when they are wider than the slot.
  double labelSize = std::min(kLabelSize, slot * 0.8);
  double widest = 0;
  for (const auto& g : groups) {
    for (const auto& it : g.items) widest = std::max(widest, measureText(it.label, labelSize));
  }
  if (upright && widest > slot * 0.9) {  // smaller, down to 6.5 points, to stay upright
    labelSize = std::max(6.5, labelSize * slot * 0.9 / widest);
    widest = 0;
    for (const auto& g : groups) {
      for (const auto& it : g.items) widest = std::max(widest, measureText(it.label, labelSize));
    }
  }
  const bool rotated = !upright && widest > slot * 0.9;
  out.barLabelSize = labelSize;
  const double barBand = (rotated ? widest : labelSize * 1.25) + 4;

  // The legend under the heading (two lines), the key and the caption at the foot.
  out.legendY = F.y + kHeadingBand;
  const double legendH = 2 * kLegendLine + 4;
  int keyLines = 0;
  if (!out.key.empty()) {
    double x = 0;
    keyLines = 1;
    for (const auto& k : out.key) {
      double w = measureText(k, kKeySize) + 12;
      if (x > 0 && x + w > F.w) {
        ++keyLines;
        x = 0;
      }
      x += w;
    }
  }
  const double keyH = keyLines * kKeyLine;
  out.keyY = F.y + F.h - kCaptionBand - keyH;

  const double plotsTop = out.legendY + legendH;
  const double usableH = out.keyY - plotsTop;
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
      page.heading += "  (chart page " + std::to_string(p + 1) + " of " +
                      std::to_string(pageCount) + ")";
    }
    for (int r = 0; r < perPage; ++r) {
      size_t index = static_cast<size_t>(p * perPage + r);
      if (index >= panels.size()) break;
      ChartPanel panel;
      panel.plot = {plotX, plotsTop + r * panelH, plotW, plotH};
      panel.yMin = yMin;
      panel.yMax = yMax;
      panel.ticks = ticks;
      double x = plotX;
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
          bar.x0 = x + (slot - barW) / 2;
          bar.x1 = bar.x0 + barW;
          bar.value = value(it.material, it.lab);
          bar.state = state(it.material, it.lab);
          bar.mark = bar.value ? mark(it.material, it.lab) : BarMark::None;
          panel.bars.push_back(bar);
          panel.barLabels.push_back(
              {x + slot / 2, panel.plot.y + plotH + 3, it.label, rotated});
          // Critical and warning lines over the slot, joined with the previous slot's (across
          // a group gap too) when they stand at the same value.
          const std::optional<double> levels[2] = {critical(it.material), warning(it.material)};
          for (int w = 0; w < 2; ++w) {
            if (!levels[w]) continue;
            for (int sign = 1; sign >= (isH ? -1 : 1); sign -= 2) {
              double v = sign * *levels[w];
              auto same = std::find_if(panel.lines.begin(), panel.lines.end(), [&](const ChartLine& l) {
                return l.warning == (w == 1) && l.value == v && x - l.x1 < slot * 1.01 &&
                       x >= l.x1 - 1e-9;
              });
              if (same != panel.lines.end()) {
                same->x1 = x + slot;
              } else {
                panel.lines.push_back({x, x + slot, v, w == 1});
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
      // Each level above zero labelled once right of the plot at its height, the labels
      // kept a line apart from the top down.
      std::vector<ChartLineLabel> labels;
      for (const ChartLine& line : panel.lines) {
        if (line.value <= 0) continue;
        std::string text =
            (line.warning ? data.warningLevel : data.criticalLevel) + ": " + fixed2(line.value);
        const bool seenBefore = std::any_of(labels.begin(), labels.end(), [&](const ChartLineLabel& l) {
          return l.text == text;
        });
        if (!seenBefore) labels.push_back({panel.yOf(line.value) - kLineLabelSize * 0.6, text, line.warning});
      }
      std::sort(labels.begin(), labels.end(),
                [](const ChartLineLabel& a, const ChartLineLabel& b) { return a.y < b.y; });
      for (size_t i = 1; i < labels.size(); ++i) {
        labels[i].y = std::max(labels[i].y, labels[i - 1].y + kLineLabelSize * 1.15);
      }
      panel.lineLabels = std::move(labels);
      page.panels.push_back(std::move(panel));
    }
    out.pages.push_back(std::move(page));
  }
  return out;
}

void drawConsistencyPage(cairo_t* cr, const ConsistencyLayout& layout, int pageIndex) {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(layout.pages.size())) return;
  const ChartPage& page = layout.pages[pageIndex];
  const ChartRect& F = layout.frame;
  setRgb(cr, 0, 0, 0);
  drawText(cr, page.heading, F.x, F.y, 11, Align::Left, false, true);

  // Legend: the bars' marks on one line, the cells without a bar and the lines on the next.
  const double ly = layout.legendY;
  double lx = F.x;
  auto legendText = [&](const std::string& text, double at, double y) {
    setRgb(cr, 0, 0, 0);
    drawText(cr, text, at, y, kLegendSize);
    lx = at + measureText(text, kLegendSize) + 14;
  };
  const std::string& crit = layout.criticalLevel;
  const std::string& warn = layout.warningLevel;
  drawBar(cr, lx, ly + 1, 12, 8, BarMark::None);
  legendText("below " + warn, lx + 15, ly);
  drawBar(cr, lx, ly + 1, 12, 8, BarMark::Warning);
  legendText("at least " + warn + " (hatched)", lx + 15, ly);
  drawBar(cr, lx, ly + 1, 12, 8, BarMark::Critical);
  legendText("at least " + crit + " (outlined)", lx + 15, ly);
  const double ly2 = ly + kLegendLine;
  lx = F.x;
  drawZero(cr, lx + 6, ly2 + 5, 12);
  legendText("zero", lx + 15, ly2);
  drawUndefined(cr, lx + 6, ly2 + 5, 12);
  legendText("undefined (no spread)", lx + 15, ly2);
  drawMissing(cr, lx + 6, ly2 + 5, 12);
  legendText("missing (no data)", lx + 15, ly2);
  for (int w = 0; w < 2; ++w) {
    const Rgb c = lineColour(w == 1);
    setRgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, w == 1 ? 1.0 : 1.4);
    setDash(cr, w == 1);
    cairo_move_to(cr, lx, ly2 + 5);
    cairo_line_to(cr, lx + 18, ly2 + 5);
    cairo_stroke(cr);
    setDash(cr, false);
    legendText(std::string(w == 1 ? "first level, " + warn : "critical value, " + crit),
               lx + 21, ly2);
  }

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
    drawText(cr, layout.yLabel, F.x + 2, r.y + r.h / 2 - 6, 11, Align::Left, false, true);
    setRgb(cr, 190, 190, 190);
    for (double x : panel.groupSeparators) {
      cairo_move_to(cr, x, r.y);
      cairo_line_to(cr, x, r.y + r.h);
      cairo_stroke(cr);
    }
    // Bars from zero to the value; the marks of the cells without a bar on the zero line.
    const double y0 = panel.yOf(0);
    for (const ChartBar& bar : panel.bars) {
      if (!bar.value || isZero(*bar.value)) continue;
      double yv = panel.yOf(*bar.value);
      drawBar(cr, bar.x0, std::min(y0, yv), bar.x1 - bar.x0, std::fabs(y0 - yv), bar.mark);
    }
    // Critical and warning lines over the bars, labelled at their right end.
    for (const ChartLine& line : panel.lines) {
      Rgb c = lineColour(line.warning);
      setRgb(cr, c.r, c.g, c.b);
      cairo_set_line_width(cr, line.warning ? 1.0 : 1.4);
      setDash(cr, line.warning);
      double y = panel.yOf(line.value);
      cairo_move_to(cr, line.x0, y);
      cairo_line_to(cr, line.x1, y);
      cairo_stroke(cr);
      setDash(cr, false);
    }
    for (const ChartLineLabel& label : panel.lineLabels) {
      Rgb c = label.warning ? Rgb{150, 85, 0} : lineColour(false);
      setRgb(cr, c.r, c.g, c.b);
      drawText(cr, label.text, r.x + r.w + 3, label.y, kLineLabelSize);
    }
    // Frame and the zero line.
    setRgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_stroke(cr);
    cairo_move_to(cr, r.x, y0);
    cairo_line_to(cr, r.x + r.w, y0);
    cairo_stroke(cr);
    for (const ChartBar& bar : panel.bars) {
      const double w = std::min(bar.x1 - bar.x0, 8.0);
      const double cx = (bar.x0 + bar.x1) / 2;
      if (bar.value && isZero(*bar.value)) {
        drawZero(cr, cx, y0, bar.x1 - bar.x0);
      } else if (bar.state == CellState::Undefined) {
        drawUndefined(cr, cx, y0, w);
      } else if (bar.state == CellState::Missing) {
        drawMissing(cr, cx, y0, w);
      }
    }
    setRgb(cr, 0, 0, 0);
    for (const ChartLabel& l : panel.barLabels) {
      drawText(cr, l.text, l.x, l.y, layout.barLabelSize, Align::Centre, l.rotated);
    }
    for (const ChartLabel& l : panel.groupLabels) {
      drawText(cr, l.text, l.x, l.y, 8.5, Align::Centre, false, true);
    }
  }
  // The key of the codes shown as numbers, then the caption.
  double kx = F.x, ky = layout.keyY;
  for (const std::string& k : layout.key) {
    const double w = measureText(k, kKeySize) + 12;
    if (kx > F.x && kx + w > F.x + F.w) {
      kx = F.x;
      ky += kKeyLine;
    }
    drawText(cr, k, kx, ky, kKeySize);
    kx += w;
  }
  drawText(cr, layout.xLabel, F.x + F.w / 2, F.y + F.h - kCaptionBand + 3, 9, Align::Centre);
}

Rendered renderConsistencyChart(const ConsistencyChartData& data, ChartGrouping grouping,
                                ImageFormat format, const ChartOptions& options) {
  ConsistencyLayout layout = layoutConsistencyChart(data, grouping, options);
  return renderPages(format, options.page, static_cast<int>(layout.pages.size()), options.pngScale,
                     documentDate(options.date),
                     [&](cairo_t* cr, int page) { drawConsistencyPage(cr, layout, page); });
}

Result<std::vector<std::string>> renderConsistencyPages(const ConsistencyChartData& data,
                                                        ChartGrouping grouping,
                                                        ImageFormat format,
                                                        const ChartOptions& options) {
  ConsistencyLayout layout = layoutConsistencyChart(data, grouping, options);
  return renderPageFiles(format, options.page, static_cast<int>(layout.pages.size()),
                         options.pngScale,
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
