#include "render/youden_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "render/test_support.h"

namespace ils {
namespace {

using render_test::near;
using render_test::Picture;

// Berthouex and Brown, Statistics for Environmental Engineers (2002), Table 9.1: eight
// laboratories' pairs; the circle (radius 1.3 about the medians 1.9 and 6.7) leaves out
// laboratory 2, the one the authors point to.
YoudenChartData eightLaboratories() {
  YoudenChartData d;
  d.title = "Youden pairs, 2.0 and 6.2 ug/L";
  d.xLabel = "Specimen 2.0 ug/L";
  d.yLabel = "Specimen 6.2 ug/L";
  const double xs[] = {2.0, 3.6, 1.8, 1.1, 2.5, 2.4, 1.8, 1.7};
  const double ys[] = {6.3, 6.6, 6.8, 6.8, 7.4, 6.9, 6.1, 6.3};
  for (int i = 0; i < 8; ++i) d.points.push_back({std::to_string(i + 1), xs[i], ys[i], i == 1});
  d.medianX = 1.9;
  d.medianY = 6.7;
  d.circle = YoudenCircle{1.9, 6.7, 1.292};
  d.ellipse = YoudenEllipse{2.1125, 6.65, 0.5498, 0.1743, 0.0636, 5.991};
  return d;
}

bool anyNear(const Picture& pic, int x, int y, Rgb c, int reach, int tolerance = 60) {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      if (near(pic.at(x + dx, y + dy), c, tolerance)) return true;
    }
  }
  return false;
}

TEST(YoudenChart, PointsCircleEllipseAndMediansWhereTheValuesAre) {
  YoudenChartData d = eightLaboratories();
  ChartOptions opt;
  opt.pngScale = 1;
  Rendered png = renderYoudenChart(d, ImageFormat::Png, opt);
  ASSERT_TRUE(png.ok()) << png.message();
  if (const char* dir = std::getenv("ILS_CHART_DIR")) {
    render_test::writeFile(std::string(dir) + "/youden.png", png.value());
  }
  Picture pic(png.value());
  YoudenLayout L = layoutYoudenChart(d, opt);
  // Equal scales: a unit is as long across as up.
  EXPECT_NEAR(L.xOf(1) - L.xOf(0), L.yOf(0) - L.yOf(1), 1e-9);
  EXPECT_LE(L.xMin, 0.608);  // the circle's left edge
  EXPECT_GE(L.yMax, 7.992);  // its top
  for (const YoudenPoint& p : d.points) {
    EXPECT_TRUE(near(pic.at(static_cast<int>(L.xOf(p.x)), static_cast<int>(L.yOf(p.y))),
                     youdenPointColour(p.marked), 40))
        << "laboratory " << p.label;
  }
  // The circle at its rightmost and lowest points, the ellipse at its rightmost point.
  EXPECT_TRUE(anyNear(pic, static_cast<int>(L.xOf(1.9 + 1.292)), static_cast<int>(L.yOf(6.7)),
                      youdenCircleColour(), 1));
  EXPECT_TRUE(anyNear(pic, static_cast<int>(L.xOf(1.9)), static_cast<int>(L.yOf(6.7 - 1.292)),
                      youdenCircleColour(), 1));
  const double right = 2.1125 + std::sqrt(5.991 * 0.5498);
  bool ellipse = false;
  for (int dy = -12; dy <= 12 && !ellipse; ++dy) {
    ellipse = anyNear(pic, static_cast<int>(L.xOf(right)),
                      static_cast<int>(L.yOf(6.65 + 0.0636 / 0.5498 * (right - 2.1125))) + dy,
                      youdenEllipseColour(), 1);
  }
  EXPECT_TRUE(ellipse);
  // The vertical median line (dashed): grey pixels along it away from the points.
  int grey = 0;
  const int mx = static_cast<int>(L.xOf(1.9));
  for (int y = static_cast<int>(L.plot.y) + 2; y < static_cast<int>(L.plot.y + 40); ++y) {
    for (int x = mx - 1; x <= mx + 1; ++x) {
      Rgb c = pic.at(x, y);
      if (c.r == c.g && c.g == c.b && c.r < 220) {
        ++grey;
        break;
      }
    }
  }
  EXPECT_GT(grey, 10);
}

TEST(YoudenChart, AnEmptyChartStillRenders) {
  YoudenChartData d;
  d.xLabel = "A";
  d.yLabel = "B";
  ChartOptions opt;
  for (ImageFormat f : {ImageFormat::Png, ImageFormat::Svg, ImageFormat::Pdf}) {
    EXPECT_TRUE(renderYoudenChart(d, f, opt).ok());
  }
}

}  // namespace
}  // namespace ils
