// The real ilseval on a terminal: a transferred study whose SDs follow the general model
// exactly (a = 0.5, b = 0.02 for the reproducibility SD, half of both for the minimum SD) is
// displayed and printed, its three models calculated, summarised, and used for the table of
// predicted indices. The expected values are worked out from those constants by hand.
#include <gtest/gtest.h>

#include "ilseval/summaries/summaries_test_util.h"
#include "tests/pty_program.h"

namespace ils {
namespace {

using testing::at;
using testing::lines;

// Materials A to E with means 50, 5, 100, 10, 25 (scale exponent 0), s(R) = sqrt(0.25 +
// (0.02 mean)^2) and s(min) = s(R) / 2; 2 laboratories, 2 replicates, no duplicates.
const std::string kAdm =
    "\"Exact model\",5,2,2,0\r\n\"A\"\r\n\"B\"\r\n\"C\"\r\n\"D\"\r\n\"E\"\r\n"
    "\"Lab one\"\r\n\"Lab two\"\r\n\"Coordinator\"\r\n\x1a";
const std::string kLab = "0,0,0,0\r\n1,1,1\r\n1\r\n1\r\n";
std::string material(const char* mean, const char* sMin, const char* sR) {
  return std::string("0,2,") + mean + "\r\n" + sMin + "," + sR + "\r\n" + kLab + kLab;
}
const std::string kSta = material("50", ".5590169943749475", "1.118033988749895") +
                         material("5", ".25495097567963926", ".5099019513592785") +
                         material("100", "1.0307764064044151", "2.0615528128088303") +
                         material("10", ".26925824035672524", ".5385164807134505") +
                         material("25", ".3535533905932738", ".7071067811865476") + "\x1a";

class Session {
 public:
  explicit Session(PtyProgram& p) : p_(p) {}
  // Types the keys, then waits until the screen shows `text`.
  bool step(const std::string& keys, const std::string& text) {
    p_.type(keys);
    return p_.waitFor(text);
  }

 private:
  PtyProgram& p_;
};

TEST(SummariesOnPty, TransferredStudyThroughEverySummary) {
  PtyProgram p;
  p.writeFile("EXACT.ADM", kAdm);
  p.writeFile("EXACT.STA", kSta);
  p.start(ILSEVAL_BINARY);
  Session s(p);
  ASSERT_TRUE(p.waitFor("retains the current directory for data storage:")) << p.screenText();
  ASSERT_TRUE(s.step("\r", "Touch any key to continue.")) << p.screenText();
  ASSERT_TRUE(s.step("k", "T)ransfer stats from ILSCALC file")) << p.screenText();
  ASSERT_TRUE(s.step("t\r", "Enter diskfile name")) << p.screenText();
  ASSERT_TRUE(s.step("exact\r", "Is this the correct ILS file?")) << p.screenText();
  ASSERT_TRUE(s.step("y", "D)isplay input data")) << p.screenText();

  // The display, sorted by mean, the study's letters in the EN column.
  ASSERT_TRUE(s.step("d\r", "Input Data for")) << p.screenText();
  EXPECT_TRUE(p.waitRow(2, at({{34, "Exact model"}}))) << p.screenText();
  EXPECT_TRUE(p.waitRow(6, at({{1, " 1"}, {6, "  B  "}, {11, "   5.00000000"},
                               {28, "   0.50990195"}, {44, " 10.20"}})))
      << p.screenText();
  EXPECT_TRUE(p.waitRow(10, at({{1, " 5"}, {6, "  C  "}, {11, " 100.00000000"},
                                {28, "   2.06155281"}, {44, "  2.06"}})))
      << p.screenText();
  ASSERT_TRUE(s.step("k", "Do you want to display Minimum SD data now?")) << p.screenText();
  ASSERT_TRUE(s.step("y", "Minimum      Rel. %")) << p.screenText();
  EXPECT_TRUE(p.waitRow(7, at({{1, " 2"}, {6, "  D  "}, {11, "  10.00000000"},
                               {28, "   0.26925824"}, {44, "  2.69"}})))
      << p.screenText();
  ASSERT_TRUE(s.step("k", "Want to print input data on printer?")) << p.screenText();
  ASSERT_TRUE(s.step("y", "Touch any key when ready.")) << p.screenText();
  ASSERT_TRUE(s.step("k", "D)isplay input data")) << p.screenText();

  // The three models.
  ASSERT_TRUE(s.step("c\r", "H)elp to select model")) << p.screenText();
  ASSERT_TRUE(s.step("c\r", "ESTIMATES OF THE ILS STATISTICS")) << p.screenText();
  ASSERT_TRUE(s.step("k", "R)elative model")) << p.screenText();
  ASSERT_TRUE(s.step("r\r", "ESTIMATES OF THE RELATIVE Standard Deviations")) << p.screenText();
  ASSERT_TRUE(s.step("k", "Minimum Relative SD, %:")) << p.screenText();
  ASSERT_TRUE(s.step("k", "G)eneral analytical model")) << p.screenText();
  ASSERT_TRUE(s.step("g\r", "REPRODUCIBILITY SD for")) << p.screenText();
  ASSERT_TRUE(s.step("k", "estimates of the reproducibility SD are:")) << p.screenText();
  ASSERT_TRUE(s.step("k", "REPRODUCIBILITY INDEX for")) << p.screenText();
  ASSERT_TRUE(s.step("k", "estimates of the reproducibility index are:")) << p.screenText();
  ASSERT_TRUE(s.step("k", "MINIMUM SD for")) << p.screenText();
  ASSERT_TRUE(s.step("k", "estimates of the minimum SD are:")) << p.screenText();
  ASSERT_TRUE(s.step("k", "X) exit to main menu")) << p.screenText();
  ASSERT_TRUE(s.step("x\r", "D)isplay input data")) << p.screenText();

  // The Summary Menu. The SDs rise with the mean, so the constant model does not count.
  ASSERT_TRUE(s.step("m\r", "A)vailable constants")) << p.screenText();
  ASSERT_TRUE(s.step("a\r", "AVAILABILITY OF MODEL CONSTANT SUMMARIES")) << p.screenText();
  EXPECT_TRUE(p.waitRow(9, "    Constants for the 'Constant Model' are calculated but not valid."))
      << p.screenText();
  EXPECT_TRUE(p.waitRow(14, "    Constants for the 'Relative Model' are available."));
  EXPECT_TRUE(p.waitRow(19, "    Constants for the 'General Model' are available."));
  ASSERT_TRUE(s.step("k", "V)iew summaries (screen)")) << p.screenText();
  ASSERT_TRUE(s.step("v\r", "RELATIVE SIGMA MODEL.")) << p.screenText();
  // The RMS of s(R) / mean is 5.48 %, times 2.8 15.35 %; of s(min) / mean 2.74 %.
  EXPECT_TRUE(p.waitRow(12, at({{1, "Between-laboratory"}, {32, "   5.48"}, {54, "  15.35"}})))
      << p.screenText();
  EXPECT_TRUE(p.waitRow(13, at({{1, "Minimum (Instrument)"}, {32, "   2.74"}})));
  ASSERT_TRUE(s.step("k", "GENERAL SIGMA MODEL.")) << p.screenText();
  const std::string between = at({{1, "Between-labs"}, {22, "   0.50000000"},
                                  {36, "   0.02000000"}, {50, "   1.39999998"},
                                  {64, "   0.05600000"}});
  const std::string minimum =
      at({{1, "Minimum (Instrument)"}, {22, "   0.25000000"}, {36, "   0.01000000"}});
  EXPECT_TRUE(p.waitRow(12, between)) << p.screenText();
  EXPECT_TRUE(p.waitRow(13, minimum)) << p.screenText();
  EXPECT_TRUE(p.waitRow(21, between)) << p.screenText();
  EXPECT_TRUE(p.waitRow(22, minimum)) << p.screenText();
  ASSERT_TRUE(s.step("k", "P)rint summaries (printer)")) << p.screenText();
  ASSERT_TRUE(s.step("p\r", "Touch any key when ready.")) << p.screenText();
  ASSERT_TRUE(s.step("k", "X) exit to main menu")) << p.screenText();
  ASSERT_TRUE(s.step("x\r", "D)isplay input data")) << p.screenText();

  // The table: R(c) = R(r) = 2.8 x sqrt(0.25 + (0.02 L)^2), 2.8 as a 32-bit float.
  ASSERT_TRUE(s.step("t\r", "How many analyte levels")) << p.screenText();
  ASSERT_TRUE(s.step("2\r100\r5\r", "Are these values satisfactory?")) << p.screenText();
  EXPECT_TRUE(p.waitRow(5, "The ILS analyte content ranges from    5.00000000 to  100.00000000"));
  const std::string row100 = at({{12, " 100.00000000"}, {31, "   5.77234778"}, {50, "   5.77234778"}});
  const std::string row5 = at({{12, "   5.00000000"}, {31, "   1.42772544"}, {50, "   1.42772544"}});
  ASSERT_TRUE(s.step("y", "PREDICTED REPRODUCIBILITY INDEX")) << p.screenText();
  EXPECT_TRUE(p.waitRow(11, row100)) << p.screenText();
  EXPECT_TRUE(p.waitRow(12, row5)) << p.screenText();
  ASSERT_TRUE(s.step("y", "Touch any key when ready.")) << p.screenText();
  ASSERT_TRUE(s.step("k", "D)isplay input data")) << p.screenText();

  ASSERT_TRUE(s.step("x\r", "Do you wish to store the current EVAL data?")) << p.screenText();
  p.type("n");
  EXPECT_EQ(p.waitExit(), 0) << p.screenText();

  const std::string printed = p.readFile("ILSPRINT.TXT");
  // The sorted listing: R = 2.8 x s(R), R(rel%) = 100 / mean x R.
  EXPECT_NE(printed.find(lines({
                "  1    B       5.00000000     0.25495098     0.50990195     1.42772544   28.55",
                "  2    D      10.00000000     0.26925824     0.53851648     1.50784612   15.08",
                "  3    E      25.00000000     0.35355339     0.70710678     1.97989895    7.92",
                "  4    A      50.00000000     0.55901699     1.11803399     3.13049512    6.26",
                "  5    C     100.00000000     1.03077641     2.06155281     5.77234778    5.77",
                "\f"})),
            std::string::npos)
      << printed;
  // The summaries: relative and general sections only, no form feed after them.
  EXPECT_EQ(printed.find("CONSTANT SIGMA MODEL"), std::string::npos);
  const size_t summary = printed.find("SUMMARY OF MODEL CONSTANTS");
  ASSERT_NE(summary, std::string::npos);
  EXPECT_NE(printed.find(lines({at({{1, "Between-laboratory"}, {32, "   5.48"}, {54, "  15.35"}}),
                                at({{1, "Minimum (Instrument)"}, {32, "   2.74"}})}),
                         summary),
            std::string::npos);
  const size_t last = printed.find(
      lines({"note: These estimates apply from zero to the highest ILS analyte content.",
             std::string(74, '_')}),
      summary);
  ASSERT_NE(last, std::string::npos);
  // The next printout, the table, continues on the same sheet with its own heading.
  const size_t table = printed.find(at({{24, "PREDICTED REPRODUCIBILITY INDEX"}}), last);
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(printed.find('\f', last), printed.size() - 3);
  EXPECT_NE(printed.find(lines({row100, row5, "\f"}), table), std::string::npos);
}

}  // namespace
}  // namespace ils
