#include "render/printout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "render/test_support.h"

namespace ils {
namespace {

using Pages = std::vector<std::vector<std::string>>;
using render_test::haveTool;
using render_test::run;
using render_test::TempDir;

struct PaginateCase {
  const char* name;
  std::string bytes;
  int linesPerPage;
  Pages pages;
};

TEST(PaginatePrintout, SheetsFollowFormFeedsAndPageLength) {
  const PaginateCase cases[] = {
      // pageBreak: a form-feed line, then four empty lines; every report ends with a form feed.
      {"form feed line", "A\r\nB\r\n\f\r\n\r\n\r\n\r\n\r\nC\r\n\f\r\n", 66,
       {{"A", "B"}, {"", "", "", "", "", "C"}}},
      {"full page goes on", "1\r\n2\r\n3\r\n", 2, {{"1", "2"}, {"3"}}},
      {"form feed on a full page ejects once", "1\r\n2\r\n\f\r\n3\r\n", 2,
       {{"1", "2"}, {"", "3"}}},
      {"text after a form feed starts the sheet", "x\fy\r\n", 66, {{"x"}, {"y"}}},
      {"lone LF and CR end lines, trailing blanks go", "a  \nb\rc\r\n", 66, {{"a", "b", "c"}}},
      {"blank sheet between form feeds is kept", "a\r\n\f\r\n\f\r\nb\r\n", 66,
       {{"a"}, {""}, {"", "b"}}},
      {"only form feeds", "\f\r\n\f\r\n", 66, {}},
      {"code page 437 box and marks", "\xC9\xCD\xBB \xAF \x1A\r\n", 66,
       {{"\u2554\u2550\u2557 \u00BB \u2192"}}},
      {"UTF-8 as it is", "\u2551 \u00BB\r\n", 66, {{"\u2551 \u00BB"}}},
  };
  for (const auto& c : cases) {
    PrintoutOptions o;
    o.linesPerPage = c.linesPerPage;
    EXPECT_EQ(paginatePrintout(c.bytes, o), c.pages) << c.name;
  }
}

TEST(PaginatePrintout, ExplicitEncodingWins) {
  PrintoutOptions o;
  o.encoding = PrintoutEncoding::Cp437;
  // The two bytes of the UTF-8 "»" read as code page 437 characters.
  EXPECT_EQ(paginatePrintout("\xC2\xBB\r\n", o), (Pages{{"\u252C\u2557"}}));
}

// A printout as the report frame sends it: the three heading lines (date at column 60, the
// "An Interlaboratory Study of" line at column 26, the title centred), rule and box characters,
// the duplicate mark and the arrow, 80-column lines, a page that runs over the page length and
// a form-feed page break; code page 437 bytes.
std::string samplePrintout() {
  std::string s;
  auto line = [&](const std::string& t) { s += t + "\r\n"; };
  line(std::string(59, ' ') + "03-01-2024");
  line(std::string(25, ' ') + "An Interlaboratory Study of");
  line(std::string(17, ' ') + "Determination of Sulfur in Gasoline, 1987 ILS");
  line("\xC9" + std::string(78, '\xCD') + "\xBB");
  line("\xBA LAB  MATERIAL A   \xAF duplicate   \x1A next" + std::string(39, ' ') + "\xBA");
  line("\xC8" + std::string(78, '\xCD') + "\xBC");
  for (int i = 1; i <= 70; ++i) {
    std::string row = (i < 10 ? " " : "") + std::to_string(i) + "    12.345   0.1234  x 123* ";
    row += std::string(80 - row.size() - 3, '.') + "END";
    line(row);
  }
  s += "\f\r\n";
  line("");
  line("");
  line("");
  line(std::string(9, ' ') + "h and k Statistics - tabulated as 100h and 100k.");
  s += "\f\r\n";
  return s;
}

TEST(RenderPrintoutPdf, TextComesBackPageByPage) {
  if (!haveTool("pdftotext") || !haveTool("qpdf") || !haveTool("pdfinfo")) {
    GTEST_SKIP() << "poppler-utils and qpdf are needed";
  }
  const std::string bytes = samplePrintout();
  for (Paper paper : {Paper::A4, Paper::Letter}) {
    PrintoutOptions o;
    o.paper = paper;
    Rendered pdf = renderPrintoutPdf(bytes, o);
    ASSERT_TRUE(pdf.ok()) << pdf.message();
    TempDir dir;
    const std::string path = dir.file("report.pdf");
    ASSERT_EQ(writeRendered(path, pdf), Status::success());
    int status = 0;
    run("qpdf --check '" + path + "' >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << "qpdf --check fails";
    std::string info = run("pdfinfo '" + path + "'");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    if (paper == Paper::Letter) {
      EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
    }

    // Each page of pdftotext, against the sheets the printer would give (66 lines a sheet),
    // both with trailing blanks and empty lines at the ends of a page dropped. pdftotext is
    // told the character pitch, so that it counts the blanks between words by position rather
    // than guessing them; the left margin is a whole number of columns, dropped here.
    const PrintoutGeometry geo = printoutGeometry(o, 80);
    char pitch[32];
    std::snprintf(pitch, sizeof pitch, "%.4f", geo.charWidth);
    std::string text =
        run(std::string("pdftotext -fixed ") + pitch + " -enc UTF-8 '" + path + "' -");
    const std::string margin(static_cast<size_t>(geo.marginColumns), ' ');
    auto trimPage = [](std::vector<std::string> lines) {
      for (auto& l : lines) {
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
      }
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
      while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
      return lines;
    };
    std::vector<std::vector<std::string>> got(1);
    std::string cur;
    for (char c : text) {
      if (c == '\f') {
        if (!cur.empty()) got.back().push_back(cur);
        cur.clear();
        got.emplace_back();
      } else if (c == '\n') {
        EXPECT_TRUE(cur.empty() || cur.compare(0, margin.size(), margin) == 0) << cur;
        got.back().push_back(cur.size() >= margin.size() ? cur.substr(margin.size()) : "");
        cur.clear();
      } else {
        cur += c;
      }
    }
    while (!got.empty() && trimPage(got.back()).empty()) got.pop_back();
    // The sheets as a line printer gives them, written out by hand from samplePrintout().
    std::vector<std::vector<std::string>> want(3);
    want[0].push_back(std::string(59, ' ') + "03-01-2024");
    want[0].push_back(std::string(25, ' ') + "An Interlaboratory Study of");
    want[0].push_back(std::string(17, ' ') + "Determination of Sulfur in Gasoline, 1987 ILS");
    std::string rule;
    for (int i = 0; i < 78; ++i) rule += "\u2550";
    want[0].push_back("\u2554" + rule + "\u2557");
    want[0].push_back("\u2551 LAB  MATERIAL A   \u00BB duplicate   \u2192 next" +
                      std::string(39, ' ') + "\u2551");
    want[0].push_back("\u255A" + rule + "\u255D");
    for (int i = 1; i <= 70; ++i) {
      std::string row = (i < 10 ? " " : "") + std::to_string(i) + "    12.345   0.1234  x 123* ";
      row += std::string(80 - row.size() - 3, '.') + "END";
      want[i <= 60 ? 0 : 1].push_back(row);
    }
    want[2].push_back(std::string(9, ' ') + "h and k Statistics - tabulated as 100h and 100k.");
    ASSERT_EQ(got.size(), want.size()) << text;
    for (size_t p = 0; p < want.size(); ++p) {
      EXPECT_EQ(trimPage(got[p]), want[p]) << "page " << p + 1;
    }
  }
}

TEST(RenderPrintoutPdf, SameInputSameBytesAndDateOnlyWhenGiven) {
  unsetenv("SOURCE_DATE_EPOCH");
  const std::string bytes = samplePrintout();
  PrintoutOptions o;
  Rendered a = renderPrintoutPdf(bytes, o);
  Rendered b = renderPrintoutPdf(bytes, o);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_TRUE(a.value() == b.value());
  EXPECT_EQ(a.value().find("CreationDate"), std::string::npos);

  o.date = 1709294400;  // 2024-03-01 12:00:00 UTC
  Rendered dated = renderPrintoutPdf(bytes, o);
  EXPECT_NE(dated.value().find("/CreationDate (20240301120000Z)"), std::string::npos);

  setenv("SOURCE_DATE_EPOCH", "1709294400", 1);
  Rendered fromEnv = renderPrintoutPdf(bytes, PrintoutOptions{});
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_TRUE(fromEnv.value() == dated.value());
}

TEST(RenderPrintoutPdf, EmptyPrintoutIsOneBlankPage) {
  Rendered pdf = renderPrintoutPdf("\f\r\n", PrintoutOptions{});
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(pdf.value().compare(0, 5, "%PDF-"), 0);
  if (!haveTool("pdfinfo")) return;
  TempDir dir;
  ASSERT_EQ(writeRendered(dir.file("e.pdf"), pdf), Status::success());
  EXPECT_NE(run("pdfinfo '" + dir.file("e.pdf") + "'").find("Pages:           1"),
            std::string::npos);
}

}  // namespace
}  // namespace ils
