#include "ilscalc/reports/lab_list.h"

#include <gtest/gtest.h>

#include "ilscalc/reports/report_test_support.h"

namespace ils {
namespace {

using testing::headingLines;
using testing::lines;
using testing::makeTitledStudy;

Study namedStudy() {
  Study s = makeTitledStudy(2, 8, 2);
  s.coordinator = "J. Smith, 12 Mill Road";
  const char* names[] = {"The Alpha Lab", "beta lab", "Central Lab", "Theory Lab",
                         "THE LAB",       "",         "Bravo",       "Acme"};
  for (int l = 1; l <= 8; ++l) s.labName(l) = names[l - 1];
  s.matDescription(1) = "Rubber, grade 1";
  s.matDescription(2) = "";
  return s;
}

std::string top() {
  return headingLines() +
         lines({"", "", "Test Coordinator:", "", "    J. Smith, 12 Mill Road", "",
                "Cooperating Laboratories:", ""});
}

std::string bottom() {
  return lines({"", "Test Materials:", "", "A   Rubber, grade 1", "B   ", "\f"});
}

TEST(LabList, NumberedList) {
  Study s = namedStudy();
  ScriptedConsole con({Key::Enter, " "});
  EXPECT_TRUE(printLabList(con, s));
  EXPECT_EQ(con.printed().bytes,
            top() +
                lines({"  1 - The Alpha Lab", "  2 - beta lab", "  3 - Central Lab",
                       "  4 - Theory Lab", "  5 - THE LAB", "  6 - ", "  7 - Bravo",
                       "  8 - Acme"}) +
                bottom());
  EXPECT_TRUE(con.scriptDone());
}

// "THE " is dropped in any case, but not from "Theory Lab"; names sort by their first
// character's code only, upper case before lower case, equal first characters in laboratory
// order; the empty name comes last.
TEST(LabList, AlphabeticalList) {
  Study s = namedStudy();
  ScriptedConsole con({"a", " "});
  EXPECT_TRUE(printLabList(con, s));
  EXPECT_EQ(con.printed().bytes,
            top() +
                lines({"    Alpha Lab", "    Acme", "    Bravo", "    Central Lab", "    LAB",
                       "    Theory Lab", "    beta lab", "    "}) +
                bottom());
  EXPECT_EQ(s.labName(1), "The Alpha Lab");  // the study's names are not changed
}

TEST(LabList, QuestionScreen) {
  Study s = namedStudy();
  ScriptedConsole con;
  EXPECT_THROW(printLabList(con, s), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(4), "If you want the lab names listed by their assigned number,");
  EXPECT_EQ(con.screen().rowTrimmed(5), "touch <ENTER>. If you want the numbers omitted and lab names");
  EXPECT_EQ(con.screen().rowTrimmed(6), "listed in alphabetical order, touch any other key:");
  EXPECT_EQ(con.screen().cursorCol(), 52);
  EXPECT_EQ(con.printed().bytes, "");
}

}  // namespace
}  // namespace ils
