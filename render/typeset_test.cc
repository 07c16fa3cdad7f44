#include "render/typeset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/pdf_text_test_support.h"
#include "render/test_support.h"

namespace ils {
namespace {

namespace rt = ils::render_test;

std::string pageText(const std::string& pdf, int page) {
  return rt::run("pdftotext -enc UTF-8 -layout -f " + std::to_string(page) + " -l " +
                 std::to_string(page) + " '" + pdf + "' -");
}

// A table longer than a page goes on with its column heads on every page; one wider than the
// page is set in column groups that each repeat the key column; every page carries the running
// header and "page x of y"; sections are bookmarks.
TEST(Typeset, LongAndWideTablesKeepTheirHeadsAndEveryPageItsPlace) {
  if (!rt::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  TypesetDocument doc({"Dupr\u00e9 trial", "A. Author", "Subject", Paper::A4, std::nullopt});
  doc.section("Long table");
  TableBlock t;
  t.columns = {{"Code", ColumnAlign::Left}, {"Value", ColumnAlign::Decimal}};
  for (int i = 0; i < 150; ++i) t.rows.push_back({"row" + std::to_string(i), std::to_string(i) + ".5"});
  doc.table(t);
  doc.section("Wide table");
  TableBlock w;
  w.columns.push_back({"Laboratory", ColumnAlign::Left});
  std::vector<std::string> row = {"KEY1"};
  for (int c = 0; c < 40; ++c) {
    w.columns.push_back({"Column" + std::to_string(c), ColumnAlign::Right});
    row.push_back("v" + std::to_string(c));
  }
  w.rows.push_back(row);
  doc.table(w);
  Rendered pdf = doc.render();
  ASSERT_TRUE(pdf.ok()) << pdf.message();
  rt::TempDir dir;
  const std::string path = dir.put("t.pdf", *pdf);
  EXPECT_TRUE(rt::qpdfChecks(path));
  const int pages = rt::pdfPages(path);
  ASSERT_GE(pages, 4);
  int withRows = 0, keys = 0, groups = 0;
  for (int p = 1; p <= pages; ++p) {
    const std::string text = pageText(path, p);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find("Dupr\u00e9 trial"), std::string::npos);
    EXPECT_NE(text.find("page " + std::to_string(p) + " of " + std::to_string(pages)),
              std::string::npos);
    if (text.find("row") != std::string::npos) {
      ++withRows;
      EXPECT_NE(text.find("Code"), std::string::npos);
      EXPECT_NE(text.find("Value"), std::string::npos);
    }
    for (size_t at = text.find("KEY1"); at != std::string::npos; at = text.find("KEY1", at + 1)) ++keys;
    for (size_t at = text.find("Laboratory"); at != std::string::npos;
         at = text.find("Laboratory", at + 1)) {
      ++groups;
    }
  }
  EXPECT_GE(withRows, 3);
  EXPECT_GE(keys, 2);
  EXPECT_EQ(keys, groups);
  const std::string outline = rt::run("qpdf --json=2 --json-key=outlines '" + path + "'");
  EXPECT_NE(outline.find("\"title\": \"Long table\""), std::string::npos);
  EXPECT_NE(outline.find("\"title\": \"Wide table\""), std::string::npos);
  EXPECT_EQ(integerPart("12.345"), "12");
  EXPECT_EQ(integerPart("-7"), "-7");
}

}  // namespace
}  // namespace ils
