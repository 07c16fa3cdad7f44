#include "render/level_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/test_support.h"

namespace ils {
namespace {

TEST(LevelChart, ModelValues) {
  EXPECT_DOUBLE_EQ(modelValue(PrecisionModel::Constant, 0.2, 9, 5), 0.2);
  EXPECT_DOUBLE_EQ(modelValue(PrecisionModel::Relative, 9, 0.05, 4), 0.2);
  EXPECT_DOUBLE_EQ(modelValue(PrecisionModel::General, 3, 2, 2), 5.0);  // sqrt(9 + 16)
  EXPECT_DOUBLE_EQ(modelValue(PrecisionModel::Linear, 0.5, 0.25, 4), 1.5);
  EXPECT_NEAR(modelValue(PrecisionModel::Power, -2, 0.5, 100), 0.1, 1e-15);  // 10^-2 x 100^0.5
}

// Points stand at their mean and standard deviation; a constant model is a level line.
TEST(LevelChart, PngPutsPointsAndModelLinesWhereTheValuesAre) {
  LevelChartData d;
  d.series = {{"s(R)", {1, 2, 4}, {0.1, 0.3, 0.5}, {}}, {"s(r)", {1, 2, 4}, {0.05, 0.15, 0.25}, {}}};
  d.models = {{"s(R), constant", PrecisionModel::Constant, 0.4, 0, 0},
              {"s(r), general", PrecisionModel::General, 0.05, 0.06, 1}};
  ChartOptions opt;
  opt.pngScale = 1;
  Rendered png = renderLevelChart(d, ImageFormat::Png, opt);
  ASSERT_TRUE(png.ok()) << png.message();
  render_test::Picture pic(png.value());
  LevelLayout L = layoutLevelChart(d, opt);
  EXPECT_GE(L.xMax, 4.0);
  EXPECT_GE(L.yMax, 0.5);
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < 3; ++i) {
      int x = static_cast<int>(L.xOf(d.series[s].means[i]));
      int y = static_cast<int>(L.yOf(d.series[s].sds[i]));
      EXPECT_TRUE(render_test::near(pic.at(x, y), seriesColour(s), 40))
          << "series " << s << " point " << i;
    }
  }
  // The constant line at 0.4, dashed: some pixels along it carry the colour.
  int hits = 0;
  for (int x = static_cast<int>(L.xOf(0.5)); x < static_cast<int>(L.xOf(3.5)); ++x) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (render_test::near(pic.at(x, static_cast<int>(L.yOf(0.4)) + dy), seriesColour(0), 90)) {
        ++hits;
        break;
      }
    }
  }
  EXPECT_GT(hits, 20);
  // The general model through sqrt(0.05^2 + (3 x 0.06)^2) at mean 3.
  const double g = std::sqrt(0.05 * 0.05 + 0.18 * 0.18);
  bool found = false;
  for (int dy = -2; dy <= 2 && !found; ++dy) {
    found = render_test::near(pic.at(static_cast<int>(L.xOf(3)), static_cast<int>(L.yOf(g)) + dy),
                              seriesColour(1), 90);
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace ils

namespace ils {
namespace {

// Means over more than a decade go on logarithmic axes (both), each point where its values
// are; the models carry their equations; a material that cannot be plotted is named.
TEST(LevelChart, MeansOverADecadeGoOnLogarithmicAxes) {
  LevelChartData d;
  d.series = {{"s(R)", {0.5, 12, 40}, {0.02, 0.3, 0.9}, {"A", "B", "C"}},
              {"s(r)", {0.5, 12, 40}, {0.01, 0.0, 0.4}, {"A", "B", "C"}}};
  d.models = {{"s(R), general", PrecisionModel::General, 0.015, 0.022, 0}};
  d.leftOut = {"material D: no s(R)"};
  ChartOptions opt;
  opt.pngScale = 1;
  const LevelLayout L = layoutLevelChart(d, opt);
  ASSERT_TRUE(L.logarithmic);
  EXPECT_NEAR(L.xOf(10) - L.xOf(1), L.xOf(100) - L.xOf(10), 1e-9);
  EXPECT_GT(L.xOf(12) - L.xOf(0.5), L.plot.w / 3);  // 0.5 and 12 far apart, not merged
  EXPECT_EQ(L.leftOut, (std::vector<std::string>{
                           "material D: no s(R)",
                           "B: s(r) is 0, which a logarithmic axis cannot show"}));
  Rendered png = renderLevelChart(d, ImageFormat::Png, opt);
  ASSERT_TRUE(png.ok());
  render_test::Picture pic(*png);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(render_test::near(pic.at(static_cast<int>(L.xOf(d.series[0].means[i])),
                                         static_cast<int>(L.yOf(d.series[0].sds[i]))),
                                  seriesColour(0), 40));
  }
  EXPECT_EQ(modelEquation(PrecisionModel::General, 0.015, 0.022),
            "s = \u221a(0.015\u00b2 + (0.022 m)\u00b2)");
  EXPECT_EQ(modelEquation(PrecisionModel::Relative, 0, 0.0456), "s = 0.0456 m");
  EXPECT_EQ(modelEquation(PrecisionModel::Linear, 0.006, 0.029), "s = 0.006 + 0.029 m");
  EXPECT_EQ(modelEquation(PrecisionModel::Power, -1.5, 0.8), "lg s = -1.5 + 0.8 lg m");
  EXPECT_EQ(modelEquation(PrecisionModel::Constant, 0.12345, 0), "s = 0.1235");

  LevelChartData narrow;
  narrow.series = {{"s(R)", {2, 5, 9}, {0.1, 0.2, 0.3}, {}}};
  EXPECT_FALSE(layoutLevelChart(narrow, opt).logarithmic);
}

}  // namespace
}  // namespace ils
