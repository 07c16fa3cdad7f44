#include "render/consistency_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "render/test_support.h"

namespace ils {
namespace {

using render_test::near;
using render_test::Picture;

const Rgb kWhite{255, 255, 255};

// Three materials, five laboratories: bars above and below zero, one past the critical value,
// one past the warning level, a missing cell and a material without a critical value.
ConsistencyChartData smallStudy(ConsistencyStatistic stat) {
  ConsistencyChartData d;
  d.statistic = stat;
  d.title = "Sulfur in gasoline";
  d.materials = {"A", "B", "C"};
  d.labs = {"1", "2", "3", "4", "5"};
  const bool h = stat == ConsistencyStatistic::H;
  d.values = {
      {0.5, h ? -0.9 : 0.9, 1.7, h ? -1.4 : 1.4, 0.2},
      {1.0, std::nullopt, h ? -0.3 : 0.3, 0.8, 1.2},
      {0.6, 0.4, h ? -1.1 : 1.1, 0.7, 0.9},
  };
  d.critical = {1.5, 1.5, std::nullopt};
  return d;
}

// Whether the pixel is the colour blended over white with at least `cover` of it (a thin line
// falling between two pixel rows gives each row part of its colour).
bool tinted(Rgb p, Rgb c, double cover = 0.4) {
  const int pd[3] = {255 - p.r, 255 - p.g, 255 - p.b};
  const int cd[3] = {255 - c.r, 255 - c.g, 255 - c.b};
  int k = 0;
  for (int i = 1; i < 3; ++i) {
    if (cd[i] > cd[k]) k = i;
  }
  double t = static_cast<double>(pd[k]) / cd[k];
  if (t < cover) return false;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(pd[i] - t * cd[i]) > 30) return false;
  }
  return true;
}

// Whether a pixel row near y (within 1) has the colour.
bool rowHas(const Picture& pic, int x, double y, Rgb c, double cover = 0.4) {
  for (int dy = -1; dy <= 1; ++dy) {
    if (tinted(pic.at(x, static_cast<int>(std::floor(y)) + dy), c, cover)) return true;
  }
  return false;
}

struct ChartCase {
  ConsistencyStatistic stat;
  ChartGrouping grouping;
};

TEST(ConsistencyChart, PngShowsEveryBarAtItsValueAndTheCriticalLines) {
  for (ChartCase c : {ChartCase{ConsistencyStatistic::H, ChartGrouping::ByMaterial},
                      ChartCase{ConsistencyStatistic::H, ChartGrouping::ByLab},
                      ChartCase{ConsistencyStatistic::K, ChartGrouping::ByMaterial},
                      ChartCase{ConsistencyStatistic::K, ChartGrouping::ByLab}}) {
    SCOPED_TRACE(std::string(c.stat == ConsistencyStatistic::H ? "h" : "k") +
                 (c.grouping == ChartGrouping::ByMaterial ? " by material" : " by lab"));
    ConsistencyChartData data = smallStudy(c.stat);
    ChartOptions opt;
    opt.pngScale = 1;
    Rendered png = renderConsistencyChart(data, c.grouping, ImageFormat::Png, opt);
    ASSERT_TRUE(png.ok()) << png.message();
    Picture pic(png.value());
    ASSERT_EQ(pic.width(), static_cast<int>(opt.page.width + 0.5));
    ConsistencyLayout layout = layoutConsistencyChart(data, c.grouping, opt);
    ASSERT_EQ(layout.pages.size(), 1u);
    ASSERT_EQ(layout.pages[0].panels.size(), 1u);
    const ChartPanel& panel = layout.pages[0].panels[0];
    ASSERT_EQ(panel.bars.size(), 15u);

    // The zero row, found in the picture: the black axis line left of the first bar.
    const double zero = panel.yOf(0);
    // Each bar: measured in its pixel column from zero outwards, its length against its value
    // at one scale for all bars; its colour by the value against the material's critical value.
    const double scale = panel.plot.h / (panel.yMax - panel.yMin);
    std::set<std::pair<int, int>> seen;
    for (const ChartBar& bar : panel.bars) {
      seen.insert({bar.material, bar.lab});
      const std::optional<double> v = data.values[bar.material][bar.lab];
      EXPECT_EQ(bar.value, v);
      const int x = static_cast<int>((bar.x0 + bar.x1) / 2);
      const double crit = data.critical[bar.material].value_or(1e9);
      const Rgb want = std::fabs(v.value_or(0)) >= crit          ? barColour(BarMark::Critical)
                       : std::fabs(v.value_or(0)) >= 0.87 * crit ? barColour(BarMark::Warning)
                                                                 : barColour(BarMark::None);
      if (!v) {
        for (int dy = 3; dy < 40; ++dy) {
          EXPECT_FALSE(near(pic.at(x, static_cast<int>(zero) - dy), barColour(BarMark::None)));
        }
        continue;
      }
      const int dir = *v > 0 ? -1 : 1;
      int y = static_cast<int>(std::lround(zero)) + dir * 2;
      // The bar's extent: drawn pixels from zero outwards (its outline included); its colour
      // over most of its length (hatching aside).
      int len = 0, coloured = 0, dark = 0;
      for (int k = 2; k < 1000; ++k, y += dir) {
        Rgb p = pic.at(x, y);
        if (near(p, kWhite, 30) || p.r < 0) break;
        len = k;
        if (near(p, want, 30)) ++coloured;
        if (p.r + p.g + p.b < 3 * 110) ++dark;
      }
      EXPECT_NEAR(len, std::fabs(*v) * scale, 2.0)
          << "bar of material " << bar.material << " lab " << bar.lab << " value " << *v;
      EXPECT_GT(coloured, len / 3) << "bar of material " << bar.material << " lab " << bar.lab;
      // A greyscale copy still shows the flags: the first level hatched (dark strokes across
      // the bar), the second outlined (a dark left edge), an unflagged bar neither.
      const Picture& pp = pic;
      const int mid = static_cast<int>(zero) + dir * len / 2;
      const Rgb edge = pp.at(static_cast<int>(bar.x0 + 0.5), mid);
      const bool outlined = edge.r + edge.g + edge.b < 3 * 60;
      if (want.r == barColour(BarMark::Warning).r) {
        EXPECT_GT(dark, len / 10) << "hatching";
      } else if (want.r == barColour(BarMark::Critical).r) {
        EXPECT_TRUE(outlined) << "outline";
      } else {
        EXPECT_EQ(dark, 0);
        EXPECT_FALSE(outlined);
      }
    }
    EXPECT_EQ(seen.size(), 15u);

    // Critical lines at the critical value (and its negative for h), measured between bars of
    // material A; the warning line (dashed) somewhere along the same stretch.
    const ChartBar* a1 = nullptr;
    for (const ChartBar& bar : panel.bars) {
      if (bar.material == 0 && bar.lab == 0) a1 = &bar;
    }
    ASSERT_NE(a1, nullptr);
    const int gx = static_cast<int>(a1->x1 + (a1->x1 - a1->x0) * 0.15);
    std::vector<double> signs = {1.0};
    if (c.stat == ConsistencyStatistic::H) signs.push_back(-1.0);
    for (double s : signs) {
      EXPECT_TRUE(rowHas(pic, gx, zero - s * 1.5 * scale, lineColour(false)))
          << "critical line at " << s * 1.5;
      bool warning = false;
      for (int dx = -12; dx <= 12 && !warning; ++dx) {
        warning = rowHas(pic, gx + dx, zero - s * 1.305 * scale, lineColour(true));
      }
      EXPECT_TRUE(warning) << "warning line at " << s * 1.305;
    }
    // Material C has no critical value: no line over its bars.
    for (const ChartBar& bar : panel.bars) {
      if (bar.material != 2) continue;
      int x = static_cast<int>(bar.x1 + 1);
      EXPECT_FALSE(rowHas(pic, x, zero - 1.5 * scale, lineColour(false), 0.2));
    }
  }
}

TEST(ConsistencyChart, MarksGivenByTheCallerWin) {
  ConsistencyChartData data = smallStudy(ConsistencyStatistic::K);
  data.marks.assign(3, std::vector<BarMark>(5, BarMark::None));
  data.marks[1][0] = BarMark::Critical;
  ConsistencyLayout layout = layoutConsistencyChart(data, ChartGrouping::ByMaterial, {});
  for (const ChartBar& bar : layout.pages[0].panels[0].bars) {
    EXPECT_EQ(bar.mark, bar.material == 1 && bar.lab == 0 ? BarMark::Critical : BarMark::None);
  }
  EXPECT_EQ(markFor(1.305, 1.5, 0.87), BarMark::Warning);
  EXPECT_EQ(markFor(-1.5, 1.5, 0.87), BarMark::Critical);
  EXPECT_EQ(markFor(1.3, 1.5, 0.87), BarMark::None);
  EXPECT_EQ(markFor(std::nullopt, 1.5, 0.87), BarMark::None);
  EXPECT_EQ(markFor(9.0, std::nullopt, 0.87), BarMark::None);
}

// 26 materials x 99 laboratories: every cell has exactly one bar, on pages of panels whose
// labels never overlap and stay inside the plot; the PDF has one page per laid-out page.
TEST(ConsistencyChart, LargeStudyStaysReadable) {
  ConsistencyChartData data;
  data.statistic = ConsistencyStatistic::H;
  for (int m = 0; m < 26; ++m) data.materials.push_back(std::string(1, static_cast<char>('A' + m)));
  for (int l = 1; l <= 99; ++l) data.labs.push_back(std::to_string(l));
  data.values.assign(26, std::vector<std::optional<double>>(99));
  for (int m = 0; m < 26; ++m) {
    data.critical.push_back(2.0);
    for (int l = 0; l < 99; ++l) data.values[m][l] = std::sin(m * 7.0 + l) * 2.4;
  }
  for (ChartGrouping g : {ChartGrouping::ByMaterial, ChartGrouping::ByLab}) {
    ChartOptions opt;
    ConsistencyLayout layout = layoutConsistencyChart(data, g, opt);
    EXPECT_GT(layout.pages.size(), 1u);
    std::set<std::pair<int, int>> seen;
    size_t bars = 0;
    for (const ChartPage& page : layout.pages) {
      double prevBottom = 0;
      for (const ChartPanel& panel : page.panels) {
        EXPECT_GE(panel.plot.y, prevBottom) << "panels overlap";
        EXPECT_GE(panel.plot.h, 80) << "panel too low to read";
        prevBottom = panel.plot.y + panel.plot.h;
        for (const ChartBar& b : panel.bars) seen.insert({b.material, b.lab});
        bars += panel.bars.size();
        // Bar labels: each within its bar's slot and apart from the next.
        double prevRight = -1;
        for (const ChartLabel& l : panel.barLabels) {
          double half = l.rotated ? layout.barLabelSize * 0.6
                                  : 0.5 * layout.barLabelSize * 0.65 * l.text.size();
          EXPECT_GT(l.x - half, prevRight) << "labels overlap at " << l.text;
          prevRight = l.x + half;
          EXPECT_GE(l.x - half, panel.plot.x);
          EXPECT_LE(l.x + half, panel.plot.x + panel.plot.w);
        }
        EXPECT_GE(layout.barLabelSize, 6.0);
      }
      // The last panel's labels end above the page's bottom label line.
      EXPECT_LT(prevBottom, opt.page.height - 40);
    }
    EXPECT_EQ(bars, 26u * 99u);
    EXPECT_EQ(seen.size(), 26u * 99u);

    Rendered pdf = renderConsistencyChart(data, g, ImageFormat::Pdf, opt);
    ASSERT_TRUE(pdf.ok());
    if (render_test::haveTool("pdfinfo")) {
      render_test::TempDir dir;
      ASSERT_EQ(writeRendered(dir.file("h.pdf"), pdf), Status::success());
      std::string info = render_test::run("pdfinfo '" + dir.file("h.pdf") + "'");
      EXPECT_NE(info.find("Pages:           " + std::to_string(layout.pages.size())),
                std::string::npos)
          << info;
    }
  }
}

TEST(ConsistencyChart, OutputsAreDeterministic) {
  ConsistencyChartData data = smallStudy(ConsistencyStatistic::H);
  for (ImageFormat f : {ImageFormat::Png, ImageFormat::Svg, ImageFormat::Pdf}) {
    Rendered a = renderConsistencyChart(data, ChartGrouping::ByMaterial, f, {});
    Rendered b = renderConsistencyChart(data, ChartGrouping::ByMaterial, f, {});
    ASSERT_TRUE(a.ok()) << a.message();
    EXPECT_TRUE(a.value() == b.value()) << "format " << static_cast<int>(f);
  }
  EXPECT_EQ(imageFormatForPath("out/h.PNG"), ImageFormat::Png);
  EXPECT_EQ(imageFormatForPath("h.svg"), ImageFormat::Svg);
  EXPECT_EQ(imageFormatForPath("h.pdf"), ImageFormat::Pdf);
  EXPECT_EQ(imageFormatForPath("h.jpg"), std::nullopt);
  EXPECT_EQ(imageFormatForPath("dir.png/h"), std::nullopt);
}

}  // namespace
}  // namespace ils

namespace ils {
namespace {

// A text that is not UTF-8 (code page 437 bytes given raw) fails the drawing in every format,
// never leaving a missing or blank page; the same title as UTF-8 draws every page.
TEST(ConsistencyChart, ATextThatIsNotUtf8FailsTheDrawing) {
  ConsistencyChartData data = smallStudy(ConsistencyStatistic::H);
  data.title = "Caf\x82 d\x81 monde";  // code page 437 é and ü
  for (ImageFormat f : {ImageFormat::Png, ImageFormat::Svg, ImageFormat::Pdf}) {
    Rendered r = renderConsistencyChart(data, ChartGrouping::ByMaterial, f, {});
    EXPECT_FALSE(r.ok()) << "format " << static_cast<int>(f);
  }
  PdfDocument doc;
  addConsistencyPages(doc, data, ChartGrouping::ByMaterial, {});
  EXPECT_FALSE(doc.finish().ok());
  data.title = "Caf\u00e9 d\u00fc monde";
  EXPECT_TRUE(renderConsistencyChart(data, ChartGrouping::ByMaterial, ImageFormat::Pdf, {}).ok());
}

}  // namespace
}  // namespace ils

namespace ils {
namespace {

// Nothing drawn within 10 mm of a paper edge (office printers lose 4-5 mm).
void expectClearEdges(const std::string& png, double scale) {
  render_test::Picture pic(png);
  const int edge = static_cast<int>(std::floor(10 / 25.4 * 72 * scale));
  int inked = 0;
  for (int y = 0; y < pic.height(); ++y) {
    for (int x = 0; x < pic.width(); ++x) {
      if (x >= edge && x < pic.width() - edge && y >= edge && y < pic.height() - edge) continue;
      if (!render_test::near(pic.at(x, y), Rgb{255, 255, 255}, 10)) ++inked;
    }
  }
  EXPECT_EQ(inked, 0);
}

// A small study fills the frame; the legend names every kind of mark; cells without a bar
// keep their state; long laboratory codes are numbered with a key; pictures of several pages
// are one file a page.
TEST(ConsistencyChart, SmallStudyFillsTheFrameAndKeepsClearOfTheEdges) {
  ConsistencyChartData data = smallStudy(ConsistencyStatistic::H);
  data.values[2][3] = 0.0;
  data.values[0][4] = std::nullopt;
  data.states.assign(3, std::vector<CellState>(5, CellState::Value));
  data.states[0][4] = CellState::Undefined;
  ChartOptions opt;
  opt.pngScale = 1;
  for (ChartGrouping g : {ChartGrouping::ByMaterial, ChartGrouping::ByLab}) {
    const ConsistencyLayout layout = layoutConsistencyChart(data, g, opt);
    const ChartPanel& panel = layout.pages.at(0).panels.at(0);
    EXPECT_LT(panel.bars.front().x0 - panel.plot.x, panel.plot.w / 20);
    EXPECT_LT(panel.plot.x + panel.plot.w - panel.bars.back().x1, panel.plot.w / 20);
    EXPECT_TRUE(layout.key.empty());
    for (const ChartBar& b : panel.bars) {
      if (b.material == 0 && b.lab == 4) {
        EXPECT_EQ(b.state, CellState::Undefined);
      }
      if (b.material == 1 && b.lab == 1) {
        EXPECT_EQ(b.state, CellState::Missing);
      }
    }
    // The critical lines labelled with level and value, never "CV".
    std::vector<std::string> labels;
    for (const ChartLineLabel& l : panel.lineLabels) labels.push_back(l.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"0.5 %: 1.50", "87 % of 0.5 %: 1.30"}));
    Rendered png = renderConsistencyChart(data, g, ImageFormat::Png, opt);
    ASSERT_TRUE(png.ok());
    expectClearEdges(*png, 1);
  }
  if (render_test::haveTool("pdftotext")) {
    Rendered pdf = renderConsistencyChart(data, ChartGrouping::ByMaterial, ImageFormat::Pdf, opt);
    ASSERT_TRUE(pdf.ok());
    render_test::TempDir dir;
    const std::string text =
        render_test::run("pdftotext -enc UTF-8 '" + dir.put("h.pdf", *pdf) + "' -");
    EXPECT_EQ(text.find("CV"), std::string::npos) << text;
    for (const char* legend : {"0.5 %: 1.50", "zero", "undefined (no spread)", "missing (no data)",
                               "(hatched)", "(outlined)"}) {
      EXPECT_NE(text.find(legend), std::string::npos) << legend;
    }
  }

  data.labs = {"Laboratoire Dupr\u00e9 et fils", "2", "3", "4", "5"};
  const ConsistencyLayout keyed = layoutConsistencyChart(data, ChartGrouping::ByMaterial, opt);
  ASSERT_EQ(keyed.key.size(), 5u);
  EXPECT_EQ(keyed.key[0], "Lab 1 = Laboratoire Dupr\u00e9 et fils");
  EXPECT_EQ(keyed.pages[0].panels[0].barLabels[0].text, "1");
  EXPECT_FALSE(keyed.pages[0].panels[0].barLabels[0].rotated);
}

TEST(ConsistencyChart, ThirtyLaboratoriesKeepUprightLabelsAndPagesGoToFiles) {
  ConsistencyChartData data;
  data.materials = {"A", "B", "C", "D"};
  for (int l = 1; l <= 30; ++l) data.labs.push_back("L" + std::to_string(l));
  data.values.assign(4, std::vector<std::optional<double>>(30, 0.5));
  data.critical.assign(4, 2.0);
  const ConsistencyLayout layout = layoutConsistencyChart(data, ChartGrouping::ByMaterial, {});
  for (const ChartPage& p : layout.pages) {
    for (const ChartPanel& panel : p.panels) {
      for (const ChartLabel& l : panel.barLabels) EXPECT_FALSE(l.rotated) << l.text;
    }
  }
  auto pages = renderConsistencyPages(data, ChartGrouping::ByMaterial, ImageFormat::Png, {});
  ASSERT_TRUE(pages.ok());
  EXPECT_EQ(pages->size(), layout.pages.size());
  EXPECT_EQ(pageFileNames("out/h.png", 2), (std::vector<std::string>{"out/h-1.png", "out/h-2.png"}));
  EXPECT_EQ(pageFileNames("h.svg", 1), (std::vector<std::string>{"h.svg"}));
}

}  // namespace
}  // namespace ils

namespace ils {
namespace {

// The bar colours stay apart for a reader with deuteranopia (the simulation of Machado,
// Oliveira and Fernandes, 2009, at full severity, on linear RGB).
TEST(ConsistencyChart, TheColoursStayApartUnderADeuteranopiaSimulation) {
  const double m[3][3] = {{0.367322, 0.860646, -0.227968},
                          {0.280085, 0.672501, 0.047413},
                          {-0.011820, 0.042940, 0.968881}};
  auto lin = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  auto enc = [](double v) {
    v = std::clamp(v, 0.0, 1.0);
    return 255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
  };
  auto simulate = [&](Rgb c) {
    const double l[3] = {lin(c.r), lin(c.g), lin(c.b)};
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = enc(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
    return out;
  };
  const Rgb colours[3] = {barColour(BarMark::None), barColour(BarMark::Warning),
                          barColour(BarMark::Critical)};
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      const auto x = simulate(colours[a]), y = simulate(colours[b]);
      const double d = std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) +
                                 (x[2] - y[2]) * (x[2] - y[2]));
      EXPECT_GT(d, 60) << a << " and " << b;
    }
  }
}

}  // namespace
}  // namespace ils
