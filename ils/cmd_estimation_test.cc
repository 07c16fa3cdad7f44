// --method anova|reml and --form-decimals N on the commands that evaluate, A_r and A_R in
// their outputs, and the screening's further tests, on ISO 5725-2:2019's worked examples as a
// user would give them (a CSV of one result a row).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ils/test_study.h"
#include "precision/annex_c_test_data.h"
#include "render/pdf_text_test_support.h"
#include "render/test_support.h"

namespace ils::cli {
namespace {

// The example as a long CSV table: laboratory, level, replicate, value.
std::string csvOf(const precision::testdata::Results& data) {
  std::string out = "laboratory,level,replicate,value\n";
  for (size_t l = 0; l < data.size(); ++l)
    for (size_t m = 0; m < data[l].size(); ++m)
      for (size_t k = 0; k < data[l][m].size(); ++k) {
        char v[32];
        std::snprintf(v, sizeof v, "%.2f", data[l][m][k]);
        out += std::to_string(l + 1) + "," + std::to_string(m + 1) + "," + std::to_string(k + 1) +
               "," + v + "\n";
      }
  return out;
}

// Each level's value of a CSV column in the rows of `out`'s first cell of the level.
std::vector<std::string> perLevel(const std::string& out, const std::string& column) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < out.size();) {
    const size_t nl = out.find('\n', from);
    lines.push_back(out.substr(from, nl - from));
    from = nl == std::string::npos ? out.size() : nl + 1;
  }
  auto fields = [](const std::string& line) {
    std::vector<std::string> f(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) f.emplace_back();
      else f.back() += c;
    }
    return f;
  };
  const std::vector<std::string> header = fields(lines.at(0));
  size_t col = header.size(), mat = 0;
  for (size_t i = 0; i < header.size(); ++i) {
    if (header[i] == column) col = i;
    if (header[i] == "material") mat = i;
  }
  EXPECT_LT(col, header.size()) << column;
  std::vector<std::string> values;
  std::string last;
  for (size_t i = 1; i < lines.size() && col < header.size(); ++i) {
    const std::vector<std::string> f = fields(lines[i]);
    if (f.size() != header.size() || f[mat] == last) continue;
    last = f[mat];
    values.push_back(f[col]);
  }
  return values;
}

std::vector<std::string> printed(const std::vector<std::string>& values, int decimals) {
  std::vector<std::string> out;
  for (const std::string& v : values) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::stod(v));
    out.push_back(buf);
  }
  return out;
}

// ISO 5725-2:2019 Table C.5 (the analysis of variance from Forms B and C, rounded to three
// decimals) and Table C.6 (REML), through `ils stats` and `ils export --what summary`.
TEST(IlsEstimation, SulfurInCoalGivesTablesC5AndC6) {
  MemFileSystem files;
  files.put("coal.csv", csvOf(precision::testdata::kSulfurInCoal));
  const IlsRun anova = runArgs(files, {"stats", "coal.csv", "--form-decimals", "3", "--format", "csv"});
  ASSERT_EQ(anova.status, 0) << anova.err;
  using V = std::vector<std::string>;
  EXPECT_EQ(printed(perLevel(anova.out, "mean"), 3), (V{"0.690", "1.252", "1.667", "3.250"}));
  EXPECT_EQ(printed(perLevel(anova.out, "s_r"), 3), (V{"0.015", "0.029", "0.017", "0.026"}));
  EXPECT_EQ(printed(perLevel(anova.out, "s_R"), 3), (V{"0.026", "0.061", "0.035", "0.058"}));
  EXPECT_EQ(perLevel(anova.out, "method"), (V{"anova", "anova", "anova", "anova"}));
  EXPECT_EQ(perLevel(anova.out, "form_decimals"), (V{"3", "3", "3", "3"}));
  // A_r from the 19 degrees of freedom of s_r at level 1: 1.96 / sqrt(38).
  EXPECT_EQ(printed(perLevel(anova.out, "A_r"), 4)[0], "0.3180");
  EXPECT_EQ(perLevel(anova.out, "mean_se")[0], "");

  const IlsRun reml = runArgs(files, {"stats", "coal.csv", "--format", "csv", "--method", "reml"});
  ASSERT_EQ(reml.status, 0) << reml.err;
  EXPECT_EQ(printed(perLevel(reml.out, "mean"), 3), (V{"0.690", "1.254", "1.668", "3.253"}));
  EXPECT_EQ(printed(perLevel(reml.out, "s_r"), 3), (V{"0.015", "0.029", "0.017", "0.026"}));
  EXPECT_EQ(printed(perLevel(reml.out, "s_R"), 3), (V{"0.027", "0.062", "0.036", "0.060"}));
  EXPECT_EQ(perLevel(reml.out, "method")[0], "reml");
  EXPECT_NE(perLevel(reml.out, "mean_se")[0], "");
}

// Every output says how it estimated; the text gives A(r), A(R) and the standard's note.
TEST(IlsEstimation, OutputsSayTheMethodAndTheRounding) {
  MemFileSystem files;
  files.put("coal.csv", csvOf(precision::testdata::kSulfurInCoal));
  const IlsRun text = runArgs(files, {"stats", "coal.csv", "--method", "reml", "--form-decimals", "3"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Estimation: restricted maximum likelihood"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("rounded to 3 decimals"), std::string::npos);
  EXPECT_NE(text.out.find("  A(r) = 0.318"), std::string::npos);
  EXPECT_NE(text.out.find("standard error of the mean = "), std::string::npos);
  EXPECT_NE(text.out.find("A(r), A(R): with about 95 % probability s(r) lies"), std::string::npos);
  const IlsRun json = runArgs(files, {"outliers", "coal.csv", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"method\":\"anova\",\"form_decimals\":null"), std::string::npos);
  EXPECT_NE(json.out.find("\"A_r\":"), std::string::npos);
  EXPECT_NE(json.out.find("\"cochran_repeats\":[]"), std::string::npos);
  const IlsRun plain = runArgs(files, {"stats", "coal.csv"});
  EXPECT_NE(plain.out.find("Estimation: analysis of variance"), std::string::npos);
  EXPECT_EQ(plain.out.find("rounded to"), std::string::npos);
}

// C.3 before the panel's decisions: laboratory 1 is a Grubbs outlier at levels 3 and 4, the
// lowest is tested without it, and the screening says 8.3.3.1 c) would discard it. Once the
// panel has excluded it, the note is gone.
TEST(IlsEstimation, OutliersKeptAreSaid) {
  MemFileSystem files;
  files.put("creosote.csv", csvOf(precision::testdata::kCreosoteOil));
  const IlsRun r = runArgs(files, {"outliers", "creosote.csv", "--critical", "iso"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Grubbs, lowest, again"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tested without the outlier '1'"), std::string::npos);
  EXPECT_NE(r.out.find("An outlier remains among the retained results (laboratory '1' "
                       "(Grubbs)); ISO"),
            std::string::npos);
  EXPECT_NE(r.out.find("8.3.3.1 c) would discard it."), std::string::npos);
  const IlsRun csv = runArgs(files, {"outliers", "creosote.csv", "--format", "csv"});
  EXPECT_NE(csv.out.find("\n3,grubbs_lowest_without,3,"), std::string::npos) << csv.out;
  const IlsRun excluded =
      runArgs(files, {"outliers", "creosote.csv", "--exclude", "1=outlying laboratory (C.3.5)"});
  ASSERT_EQ(excluded.status, 0) << excluded.err;
  EXPECT_EQ(excluded.out.find("would discard"), std::string::npos);
}

// The report gives the same: the method, A(r) and A(R) on the summary page, every test made
// and the outliers kept on the outlier page.
TEST(IlsEstimation, TheReportSaysItToo) {
  if (!render_test::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  render_test::TempDir dir;
  const std::string csv = dir.put("creosote.csv", csvOf(precision::testdata::kCreosoteOil));
  const std::string pdf = dir.file("creosote.pdf");
  const IlsRun r = runArgs({"report", csv, "-o", pdf, "--critical", "iso", "--method", "reml"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = render_test::run("pdftotext -enc UTF-8 '" + pdf + "' -");
  for (const char* want : {"Estimated by restricted maximum likelihood", "A(r), A(R) by material: 1: 0.46, 0.45;",
                           "Grubbs, lowest, again", "Material 3: An outlier remains among the retained"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
}

TEST(IlsEstimation, RefusesWhatCannotBeDone) {
  MemFileSystem files;
  files.put("coal.csv", csvOf(precision::testdata::kSulfurInCoal));
  files.put("dups.csv", "lab,material,replicate,duplicate,value\nA,1,1,1,1.0\nA,1,1,2,1.2\n"
                        "B,1,1,1,1.1\nB,1,1,2,1.4\nC,1,1,1,0.9\nC,1,1,2,1.0\n");
  expectBadUsage(files, {{"stats", "coal.csv", "--method", "ml"},
                         {"stats", "coal.csv", "--form-decimals", "13"},
                         {"outliers", "coal.csv", "--form-decimals", "-1"},
                         {"stats", "dups.csv", "--method", "reml"}});
  const IlsRun r = runArgs(files, {"stats", "dups.csv", "--method", "reml"});
  EXPECT_NE(r.err.find("--method anova"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ils::cli
