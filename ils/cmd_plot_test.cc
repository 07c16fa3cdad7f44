#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ils/app.h"
#include "ils/report_typeset.h"
#include "ils/study_charts.h"
#include "ils/study_table.h"
#include "precision/evaluation.h"
#include "ils/study_input.h"
#include "ils/test_study.h"
#include "render/test_support.h"
#include "study/study_files.h"
#include "tests/reference_study.h"

namespace ils::cli {
namespace {

namespace ref = ils::reference;
using render_test::near;
using render_test::Picture;

// The last row from `y` in direction `dir` (-1 up, +1 down) that column x draws before the
// white above the bar (the bar's outline and the lines across it included); *coloured counts
// the rows of colour `c` on the way.
int barEnd(const Picture& pic, int x, int y, int dir, Rgb c, int* coloured) {
  int last = y;
  *coloured = 0;
  for (; y >= 0 && y < pic.height(); y += dir) {
    const Rgb p = pic.at(x, y);
    if (near(p, Rgb{255, 255, 255}, 30)) break;
    last = y;
    if (near(p, c, 30)) ++*coloured;
  }
  return last;
}

// The h and k charts of the reference study, read from the picture `ils plot` writes: every
// bar ends at its 100h or 100k (computed independently of the program) and has the colour of
// its flag, and the critical lines stand at the critical values of the tables.
TEST(IlsPlot, PngBarsAndCriticalLinesStandWhereTheStudysValuesPutThem) {
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  for (const char* chart : {"h", "k"}) {
    SCOPED_TRACE(chart);
    const bool isH = std::string(chart) == "h";
    const std::string png = dir.path() + "/" + chart + ".png";
    IlsRun r = runArgs({"plot", base, "--chart", chart, "-o", png});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, png + "\n");
    Picture pic(*DiskFileSystem().read(png));

    // Where the bars are: the layout of the same chart.
    Study s;
    DiskFileSystem files;
    ASSERT_TRUE(loadStudyFiles(files, base, s).ok());
    const precision::ResultTable table = studyTable(s);
    const auto evaluation = precision::evaluate(table, {});
    ASSERT_TRUE(evaluation.ok());
    const ChartOptions opt;
    const ConsistencyLayout layout = layoutConsistencyChart(
        consistencyChartData(*evaluation, isH ? ConsistencyStatistic::H : ConsistencyStatistic::K),
        ChartGrouping::ByMaterial, opt);
    ASSERT_EQ(layout.pages.size(), 1u);
    const ChartPanel& panel = layout.pages[0].panels.at(0);
    ASSERT_EQ(pic.width(), static_cast<int>(std::lround(opt.page.width * opt.pngScale)));
    const double px = opt.pngScale;
    int bars = 0;
    for (const ChartBar& bar : panel.bars) {
      const ref::MaterialFigures f = ref::figures(bar.material);
      const int l = bar.lab;
      const int x = static_cast<int>((bar.x0 + bar.x1) / 2 * px);
      const int zero = static_cast<int>(std::lround(panel.yOf(0) * px));
      if (!f.present[static_cast<size_t>(l)]) {
        EXPECT_TRUE(near(pic.at(x, zero - 6), Rgb{255, 255, 255}, 30)) << "no bar: lab " << l + 1;
        continue;
      }
      const int pct = isH ? f.h[static_cast<size_t>(l)] : f.k[static_cast<size_t>(l)];
      const int flag = isH ? f.hFlag[static_cast<size_t>(l)] : f.kFlag[static_cast<size_t>(l)];
      const Rgb colour = barColour(flag == 2   ? BarMark::Critical
                                   : flag == 1 ? BarMark::Warning
                                               : BarMark::None);
      if (pct == 0) continue;
      const int dir = pct > 0 ? -1 : 1;
      int coloured = 0;
      const int end = barEnd(pic, x, zero + dir * 3, dir, colour, &coloured);
      EXPECT_NEAR(end, panel.yOf(pct / 100.0) * px, 2.0)
          << "material " << bar.material << " lab " << l + 1 << " 100" << chart << " " << pct;
      EXPECT_GE(coloured, std::abs(end - zero) / 3) << "the colour of flag " << flag;
      ++bars;
    }
    EXPECT_GE(bars, 30);

    // The critical line of material A between its first two bars, at +CV (and -CV for h).
    const ref::MaterialFigures a = ref::figures(0);
    const double cv = (isH ? a.hCritical : a.kCritical) / 100.0;
    const int gx = static_cast<int>((panel.bars[0].x1 + panel.bars[1].x0) / 2 * px);
    for (double sign : isH ? std::vector<double>{1, -1} : std::vector<double>{1}) {
      const int y = static_cast<int>(std::lround(panel.yOf(sign * cv) * px));
      bool found = false;
      for (int dy = -2; dy <= 2 && !found; ++dy) found = near(pic.at(gx, y + dy), lineColour(false), 60);
      EXPECT_TRUE(found) << "critical line at " << sign * cv;
    }
  }
}

TEST(IlsPlot, FormatsByExtensionGroupingAndRefusals) {
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  IlsRun svg = runArgs({"plot", base, "--chart", "k", "--by", "lab", "-o", dir.path() + "/k.SVG"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_NE(DiskFileSystem().read(dir.path() + "/k.SVG")->find("<svg"), std::string::npos);
  IlsRun pdf = runArgs({"plot", base, "--chart", "level", "-o", dir.path() + "/level.pdf"});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(DiskFileSystem().read(dir.path() + "/level.pdf")->substr(0, 5), "%PDF-");
  IlsRun def = runArgs({"plot", base, "--chart", "h"});
  ASSERT_EQ(def.status, 0) << def.err;
  EXPECT_EQ(def.out, base + "-h.png\n");
  EXPECT_EQ(DiskFileSystem().read(base + "-h.png")->substr(1, 3), "PNG");

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"plot", base, "--chart", "h"}, 1,
       "ils: " + base + "-h.png already exists; give --force to replace it\n"},
      {{"plot", base, "--chart", "level", "--by", "lab"}, 2,
       "ils: --by groups the bars of the h and k charts; the level chart has none\n"},
      {{"plot", base, "--chart", "h", "-o", dir.path() + "/h.jpg"}, 2,
       "ils: " + dir.path() + "/h.jpg: a picture FILE.png or FILE.svg, or FILE.pdf, expected\n"},

      {{"plot", dir.path() + "/w.doc", "--chart", "h"}, 2,
       "ils: " + dir.path() + "/w.doc: a study is named without extension (or with .ADM), a "
       "table as FILE.csv or FILE.xlsx\n"},
  };
  for (const Case& c : cases) {
    IlsRun r = runArgs(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(runArgs({"plot", base, "--chart", "h", "--force"}).status, 0);
  EXPECT_EQ(runArgs({"plot", base, "--chart", "x"}).status, 2);
  EXPECT_EQ(runArgs({"plot", base}).status, 2);
}

TEST(IlsPlot, LevelFromTheStudyTakesItsStatisticsInEnteredUnits) {
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  Study s;
  DiskFileSystem files;
  ASSERT_TRUE(loadStudyFiles(files, base, s).ok());
  calculateAllMaterials(s);
  const EvalData d = evalDataFromStudy(s);
  ASSERT_EQ(d.evalCount, ref::kMats);
  for (int m = 0; m < ref::kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    EXPECT_NEAR(d.evalMean[static_cast<size_t>(m + 1)], f.mean, 1e-6 * std::fabs(f.mean));
    EXPECT_NEAR(d.evalReproSD[static_cast<size_t>(m + 1)], f.sR, 1e-6 * f.sR);
    EXPECT_NEAR(d.evalMinSD[static_cast<size_t>(m + 1)], f.sMin, 1e-6 * f.sMin);
  }
}

}  // namespace
}  // namespace ils::cli

namespace ils::cli {
namespace {

// A study title with letters of code page 437 above 127 (é, ü as the study file holds them)
// reaches every chart as UTF-8: the plot and every chart page of the report carry it.
TEST(IlsPlot, AnAccentedTitleKeepsEveryChartAndPage) {
  if (!render_test::haveTool("pdftotext")) GTEST_SKIP() << "poppler-utils needed";
  TempDir dir;
  const std::string base = dir.path() + "/ACCENT";
  Study s = referenceStudy(base);
  s.studyTitle = "Caf\x82 \x81" "ber alles";
  for (const auto& [path, bytes] : {std::pair{s.admFile, admBytes(s)}, {s.dtaFile, dtaBytes(s)},
                                    {s.cmtFile, cmtBytes(s)}}) {
    ASSERT_TRUE(DiskFileSystem().write(path, bytes).ok()) << path;
  }
  const std::string title = "Caf\u00e9 \u00fcber alles";
  for (const char* chart : {"h", "k", "level"}) {
    SCOPED_TRACE(chart);
    const std::string pdf = dir.path() + "/" + chart + ".pdf";
    IlsRun r = runArgs({"plot", base, "--chart", chart, "-o", pdf});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = render_test::run("pdftotext -enc UTF-8 '" + pdf + "' -");
    EXPECT_NE(text.find(title), std::string::npos) << text;
  }
  const std::string pdf = dir.path() + "/report.pdf";
  IlsRun r = runArgs({"report", base, "--date", "2024-03-01", "-o", pdf});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = render_test::run("pdftotext -enc UTF-8 '" + pdf + "' -");
  for (const std::string& heading : {"h, between-laboratory consistency: " + title,
                                     "k, within-laboratory consistency: " + title}) {
    EXPECT_NE(text.find(heading), std::string::npos) << heading;
  }
}

}  // namespace
}  // namespace ils::cli

namespace ils::cli {
namespace {

// A chart of several pages from a table: pages of one PDF, or one picture a page, said on
// standard error.
TEST(IlsPlot, AChartOfSeveralPagesIsAPdfOrAPictureAPage) {
  TempDir dir;
  std::string csv = "laboratory,material,replicate,value\n";
  for (int l = 1; l <= 40; ++l) {
    for (const char* m : {"A", "B", "C", "D", "E", "F"}) {
      for (int k = 1; k <= 2; ++k) {
        csv += "L" + std::to_string(l) + "," + m + "," + std::to_string(k) + "," +
               std::to_string(10 + ((l * 7 + k * 3) % 11) * 0.1) + "\n";
      }
    }
  }
  const std::string table = dir.put("wide.csv", csv);
  IlsRun png = runArgs({"plot", table, "--chart", "h", "-o", dir.path() + "/h.png"});
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.out, dir.path() + "/h-1.png\n" + dir.path() + "/h-2.png\n");
  EXPECT_NE(png.err.find("the h chart takes 2 pages, written as " + dir.path() + "/h-1.png to " +
                         dir.path() + "/h-2.png"),
            std::string::npos)
      << png.err;
  for (const char* name : {"/h-1.png", "/h-2.png"}) {
    EXPECT_EQ(DiskFileSystem().read(dir.path() + name)->substr(1, 3), "PNG") << name;
  }
  EXPECT_FALSE(DiskFileSystem().exists(dir.path() + "/h.png"));
  IlsRun again = runArgs({"plot", table, "--chart", "h", "-o", dir.path() + "/h.png"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "ils: " + dir.path() + "/h-1.png already exists; give --force to replace it\n");
  IlsRun pdf = runArgs({"plot", table, "--chart", "h", "-o", dir.path() + "/h.pdf"});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(pdf.out, dir.path() + "/h.pdf\n");
  if (render_test::haveTool("pdfinfo")) {
    EXPECT_NE(render_test::run("pdfinfo '" + dir.path() + "/h.pdf'").find("Pages:           2"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace ils::cli
