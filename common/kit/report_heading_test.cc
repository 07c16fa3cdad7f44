#include "common/kit/report_heading.h"

#include <gtest/gtest.h>

#include "common/console/console.h"
#include "common/console/scripted_console.h"

namespace ils {
namespace {

// The date at column 60, the subtitle at column 26, the title centred as 40 - (len + 1) / 2:
// "AB" at 38, the five letters of "STUDY" at 37.
TEST(ReportHeading, ThreeLinesWithoutAConsole) {
  struct Case {
    Date date;
    std::string title, expected;
  };
  const std::string sub = std::string(25, ' ') + "An Interlaboratory Study of\r\n";
  for (const Case& c : {Case{{3, 7, 2025}, "AB", std::string(59, ' ') + "03-07-2025\r\n" + sub +
                                                     std::string(37, ' ') + "AB\r\n"},
                        Case{{12, 23, 2026}, "STUDY", std::string(59, ' ') + "12-23-2026\r\n" +
                                                          sub + std::string(36, ' ') +
                                                          "STUDY\r\n"}}) {
    CapturedPrinter sink;
    Printer pr(sink);
    ASSERT_TRUE(pr.begin());
    printReportHeading(pr, c.date, c.title);
    EXPECT_EQ(sink.bytes, c.expected) << c.title;
  }
}

}  // namespace
}  // namespace ils
