#include "reports/lab_list.h"

#include <gtest/gtest.h>

#include "reports/report_test_support.h"

namespace ils {
namespace {

using testing::lines;
using testing::makeTitledStudy;

// The list starts on the line after the heading (which the caller prints) and ends with the
// form-feed line.
TEST(LabListText, AlphabeticalWithoutAConsole) {
  Study s = makeTitledStudy(1, 2, 2);
  s.coordinator = "J. Smith";
  s.labName(1) = "The Zeta Lab";
  s.labName(2) = "Acme";
  s.matDescription(1) = "Rubber";
  testing::CapturedPrintout out;
  printLabList(out.printer, s, false);
  EXPECT_EQ(out.bytes(), lines({"", "", "Test Coordinator:", "", "    J. Smith", "",
                                "Cooperating Laboratories:", "", "    Acme", "    Zeta Lab", "",
                                "Test Materials:", "", "A   Rubber", "\f"}));
}

TEST(LabListText, SortEdgeCases) {
  struct Case {
    std::vector<std::string> names, sorted;
  };
  for (const Case& c : std::vector<Case>{
           {{"", "", "Zeta", "THE "}, {"Zeta", "", "", ""}},
           {{"the", "THE X", "Thex"}, {"Thex", "X", "the"}},
           {{"b2", "a1", "b1", "a2", "B"}, {"B", "a1", "a2", "b2", "b1"}},
           {{"Only"}, {"Only"}}}) {
    Study s = makeTitledStudy(1, static_cast<int>(c.names.size()), 2);
    for (size_t i = 0; i < c.names.size(); ++i) s.labName(static_cast<int>(i) + 1) = c.names[i];
    EXPECT_EQ(alphabeticalLabNames(s), c.sorted);
  }
}

}  // namespace
}  // namespace ils
