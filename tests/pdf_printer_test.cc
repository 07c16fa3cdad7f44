// The real ilscalc printing to a PDF printer (ILS_PRINTER naming a .pdf path): each printout
// becomes a PDF of its own whose text is the printout, and a second printout does not replace
// the first.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "render/pdf_text_test_support.h"
#include "tests/ilscalc_driver.h"
#include "tests/pty_session.h"

namespace ils {
namespace {

using render_test::Sheets;

PtyOptions printerAt(const std::string& path) {
  PtyOptions o;
  o.env = {{"ILS_PRINTER", path.c_str()}, {"SOURCE_DATE_EPOCH", "1709294400"}};
  return o;
}

// A new study of 2 materials and 3 laboratories; prints the comments, then the numbered
// laboratory list, and leaves the program.
void printTwoReports(PtySession& pty) {
  IlscalcDriver drv(pty);
  ASSERT_NO_FATAL_FAILURE(drv.startUp("", "PRN"));
  ASSERT_NO_FATAL_FAILURE(drv.createPlain("PDF printer", 2, 3, 2));
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  ASSERT_NO_FATAL_FAILURE(drv.choose('p'));
  ASSERT_TRUE(pty.waitAt(5, 34, "Printer Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('t'));
  ASSERT_TRUE(pty.waitAt(5, 1, "Touch any key when ready."));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 34, "Printer Menu")) << pty.dump();
  ASSERT_NO_FATAL_FAILURE(drv.choose('l'));
  ASSERT_TRUE(pty.waitFor("touch any other key:") != 0) << pty.dump();
  pty.type("\r");
  ASSERT_TRUE(pty.waitAt(5, 1, "Touch any key when ready."));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 34, "Printer Menu")) << pty.dump();
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  EXPECT_TRUE(WIFEXITED(pty.waitExit()));
}

TEST(PdfPrinter, EachPrintoutIsAPdfOfItsOwnWithThePrintoutsText) {
  if (!render_test::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  render_test::TempDir dir;
  // What a line printer receives for the two reports.
  std::string text;
  {
    const std::string printer = dir.file("printer.prn");
    PtySession pty(ILSCALC_BINARY, printerAt(printer));
    ASSERT_NO_FATAL_FAILURE(printTwoReports(pty));
    text = readFile(printer);
  }
  const size_t split = text.find("\f\r\n") + 3;
  ASSERT_NE(split, std::string::npos + 3);
  const Sheets comments = render_test::printerSheets(text.substr(0, split));
  const Sheets labs = render_test::printerSheets(text.substr(split));
  ASSERT_EQ(comments.size(), 1u);
  ASSERT_EQ(labs.size(), 1u);
  EXPECT_EQ(comments[0][5], "Comments on the test materials concern especially any observations");

  // The same two reports on the PDF printer; a file already at the path stays as it was.
  const std::string pdf = dir.file("report.pdf");
  render_test::writeFile(pdf, "kept");
  {
    PtySession pty(ILSCALC_BINARY, printerAt(pdf));
    ASSERT_NO_FATAL_FAILURE(printTwoReports(pty));
  }
  EXPECT_EQ(readFile(pdf), "kept");
  const PrintoutOptions o;
  for (const auto& [name, want] : {std::pair{"report-2.pdf", comments}, {"report-3.pdf", labs}}) {
    const std::string path = dir.file(name);
    ASSERT_TRUE(std::filesystem::exists(path)) << name;
    EXPECT_TRUE(render_test::qpdfChecks(path)) << name;
    EXPECT_EQ(render_test::pdfPages(path), 1) << name;
    EXPECT_EQ(render_test::pdfSheets(path, 1, 1, o), want) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("report-4.pdf")));
}

}  // namespace
}  // namespace ils
