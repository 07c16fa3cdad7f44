// The typical study's second half through the real ilseval on an 80 x 25 pseudo-terminal: the
// study that ilscalc created, calculated and stored (as "Study7") is transferred by typing its
// name in small letters, displayed and sorted, its three models calculated, summarised, used for
// a table of predicted indices and printed; the EVAL data are stored and recalled in a second
// run. Screens, the printout and the .DTM file are checked against the independent figures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/eval_reference.h"
#include "tests/ilscalc_driver.h"
#include "tests/line_check.h"
#include "tests/pty_session.h"
#include "tests/reference_study.h"

namespace ils {
namespace {

namespace ref = reference;
using ref::EvalFigures;

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Picks a menu item by its key and confirms it.
void choose(PtySession& pty, char key) {
  pty.type(std::string(1, key));
  ASSERT_NE(pty.waitFor("<Enter> to confirm; <Esc> to redo."), 0) << pty.dump();
  pty.type("\r");
}

// Waits for `text` anywhere, then types `keys`.
void at(PtySession& pty, const std::string& text, const std::string& keys) {
  ASSERT_NE(pty.waitFor(text), 0) << "waited for \"" << text << "\"\n" << pty.dump();
  pty.type(keys);
}

// Waits a little for the row to read `expected` (a screen is drawn row by row). Numbers may
// differ by `relative` of their size.
void expectRow(PtySession& pty, int row, const std::string& expected, double relative = 1e-6) {
  const std::string want = rtrim(expected);
  pty.readUntil([&] { return bool(closeLine(pty.screen().rowTrimmed(row), want, relative)); },
                std::chrono::milliseconds(3000));
  EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(row), want, relative))
      << "row " << row << "\n" << pty.dump();
}

void mainMenu(PtySession& pty) {
  ASSERT_TRUE(pty.waitAt(5, 36, "Main Menu"));
  ASSERT_TRUE(pty.waitAt(17, 26, " D  E  C  M  T  P  S  X  -> "));
  ASSERT_TRUE(pty.waitCursor(17, 54));
}

std::string num(double v) { return fmt("%13.8f", v); }  // "####.########"

// The study of the ILSCALC scenario, created, typed, calculated and stored in data/.
void storeStudyWithIlscalc(PtySession& calc) {
  IlscalcDriver drv(calc);
  ASSERT_NO_FATAL_FAILURE(drv.startUp("data/", "Study7"));
  ASSERT_NO_FATAL_FAILURE(drv.createWithNames());
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(true));
  ASSERT_NO_FATAL_FAILURE(drv.typeReferenceStudy());
  ASSERT_NO_FATAL_FAILURE(drv.correctTypedResult());
  ASSERT_NO_FATAL_FAILURE(drv.leaveDataInput(false, true));
  ASSERT_NO_FATAL_FAILURE(drv.calculateAndStore());
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  ASSERT_TRUE(WIFEXITED(calc.waitExit()));
}

TEST(IlsevalScenario, TransferModelsSummariesTablePrintStoreRecall) {
  PtySession calc(ILSCALC_BINARY);
  std::filesystem::create_directory(calc.path("data"));
  ASSERT_NO_FATAL_FAILURE(storeStudyWithIlscalc(calc));
  const EvalFigures e = ref::evalFigures();

  PtyOptions here;
  here.workDir = calc.dir();
  PtySession pty(ILSEVAL_BINARY, here);

  // Start-up: the directory typed without a separator at its end, the introduction.
  ASSERT_TRUE(pty.waitAt(2, 27, "EVALUATION of ILS STATISTICS"));
  ASSERT_TRUE(pty.waitAt(7, 1, "retains the current directory for data storage: "));
  pty.type("data\r");
  ASSERT_TRUE(pty.waitAt(9, 1, "You may: Transfer statistics from an existing ILS data file,"));
  ASSERT_TRUE(pty.waitAt(13, 1, "Touch any key to continue.  "));
  pty.type(" ");

  // Transfer, the name typed in small letters.
  ASSERT_TRUE(pty.waitAt(5, 34, "Initial Menu"));
  ASSERT_TRUE(pty.waitAt(8, 24, "T)ransfer stats from ILSCALC file"));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 't'));
  ASSERT_TRUE(pty.waitAt(4, 4, "Enter diskfile name (less than 9 characters): "));
  pty.type("study7\r");
  ASSERT_TRUE(pty.waitAt(4, 1, std::string("You have recalled the ILS statistics for ") +
                                   ref::kTitle));
  ASSERT_TRUE(pty.waitAt(6, 1, "Is this the correct ILS file? (Y or N) -> "));
  pty.type("y");
  ASSERT_NO_FATAL_FAILURE(mainMenu(pty));

  // Display: sorted by ascending mean, the study's letters in the EN column.
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'd'));
  ASSERT_TRUE(pty.waitAt(
      25, 1, "Touch any key to continue -           EN. = Entry No., IN. = Index No."));
  ASSERT_TRUE(pty.waitAt(1, 32, "Input Data for"));
  ASSERT_TRUE(pty.waitAt(2, 22, ref::kTitle));
  for (int i = 0; i < EvalFigures::n; ++i) {
    const char letter = static_cast<char>('A' + e.material[i]);
    expectRow(pty, 6 + i,
              Line().at(1, fmt("%2d", i + 1)).at(6, std::string("  ") + letter + "  ")
                  .then(num(e.mean[i])).at(28, num(e.reproSD[i]))
                  .at(44, fmt("%6.2f", e.reproSD[i] / e.mean[i] * 100)));
  }
  pty.type(" ");
  ASSERT_NO_FATAL_FAILURE(at(pty, "Do you want to display Minimum SD data now?", "y"));
  ASSERT_TRUE(pty.waitAt(4, 1, "IN.  EN.     Mean              SD            SD"));
  for (int i = 0; i < EvalFigures::n; ++i) {
    expectRow(pty, 6 + i,
              Line().at(1, fmt("%2d", i + 1))
                  .at(6, std::string("  ") + static_cast<char>('A' + e.material[i]) + "  ")
                  .then(num(e.mean[i])).at(28, num(e.minSD[i]))
                  .at(44, fmt("%6.2f", e.minSD[i] / e.mean[i] * 100)));
  }
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 12, "Want to print input data on printer? (Y or N) -> "));
  pty.type("y");
  ASSERT_NO_FATAL_FAILURE(at(pty, "Touch any key when ready.", " "));
  ASSERT_NO_FATAL_FAILURE(mainMenu(pty));

  // The three models.
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'c'));
  ASSERT_TRUE(pty.waitAt(5, 32, "Calculation Menu"));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'c'));
  ASSERT_TRUE(pty.waitAt(25, 20, "Touch any key to continue"));
  ASSERT_TRUE(pty.waitAt(2, 1, "CAUTION!"));  // both SDs rise with the mean
  ASSERT_TRUE(pty.waitAt(5, 1, "by a single value for the REPRODUCIBILITY standard deviation."));
  ASSERT_TRUE(pty.waitAt(7, 1, "Regression analysis suggests that, at the 95 % confidence level"));
  ASSERT_TRUE(pty.waitAt(9, 1, "by a single value for the MINIMUM standard deviation."));
  ASSERT_TRUE(pty.waitAt(18, 1, "Type        Standard Deviation  Predictive Index    Stat,'r-square'"));
  expectRow(pty, 19, Line().at(1, "Between-lab").at(15, num(e.constRepro))
                         .at(35, num(e.constRepro * 2.8)).at(55, fmt("%10.8f", e.reproRsq)));
  expectRow(pty, 20, Line().at(1, "Minimum").at(15, num(e.constMin))
                         .at(55, fmt("%10.8f", e.minRsq)));
  pty.type(" ");

  ASSERT_TRUE(pty.waitAt(5, 32, "Calculation Menu"));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'r'));
  ASSERT_TRUE(pty.waitAt(2, 1, "  ESTIMATES OF THE RELATIVE Standard Deviations"));
  expectRow(pty, 3, "Between-lab Relative SD, %: " + fmt("%7.2f %%", e.relRepro * 100) +
                        ";      Relative R, %: " + fmt("%7.2f %%", e.relRepro * 280));
  for (int i = 0; i < EvalFigures::n; ++i) {
    expectRow(pty, 5 + i, fmt(" %3d  %13.8f  %13.8f  %13.8f", e.material[i] + 1, e.mean[i],
                              e.reproSD[i], e.mean[i] * e.relRepro));
  }
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(3, 1, "Minimum Relative SD, %: " + fmt("%7.2f %%", e.relMin * 100)));
  expectRow(pty, 9, fmt(" %3d  %13.8f  %13.8f  %13.8f", e.material[4] + 1, e.mean[4],
                        e.minSD[4], e.mean[4] * e.relMin));
  pty.type(" ");

  ASSERT_TRUE(pty.waitAt(5, 32, "Calculation Menu"));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'g'));
  struct Shown {
    const char* heading;
    const char* name;
    EvalFigures::Fit fit;
    double factor;  // observed value = factor x the SD
    bool minimum;
  };
  for (const Shown& s : {Shown{"REPRODUCIBILITY SD for ", "reproducibility SD", e.reproSDFit, 1, false},
                         Shown{"REPRODUCIBILITY INDEX for ", "reproducibility index", e.reproRFit,
                               static_cast<double>(2.8f), false},
                         Shown{"MINIMUM SD for ", "minimum SD", e.minSDFit, 1, true}}) {
    ASSERT_TRUE(pty.waitAt(7, 1, std::string(s.heading) + ref::kTitle));
    for (int i = 0; i < EvalFigures::n; ++i) {
      const double observed = s.factor * (s.minimum ? e.minSD[i] : e.reproSD[i]);
      expectRow(pty, 9 + i,
                Line().at(1, fmt("%2d", i + 1)).at(5, fmt(" %2d", e.material[i] + 1))
                    .at(10, num(e.mean[i]))
                    .at(26, num(observed))
                    .at(42, num(ref::modelValue(e.mean[i], s.fit.aC, s.fit.bC)))
                    .at(58, num(ref::modelValue(e.mean[i], s.fit.aR, s.fit.bR))));
    }
    pty.type(" ");
    ASSERT_TRUE(pty.waitAt(9, 1, std::string("The equations of the model for estimates of the ") +
                                     s.name + " are:"));
    ASSERT_NE(pty.waitFor("Estimates of the relative value (in percent):"), 0);
    expectRow(pty, 10, "     sC = SQRT ( " + num(s.fit.aC) + "^2 + ( C X " + num(s.fit.bC) +
                           " )^2 ), and");
    expectRow(pty, 11, "     sR = SQRT ( " + num(s.fit.aR) + "^2 + ( C X " + num(s.fit.bR) +
                           " )^2 ).");
    // a / b magnifies the single precision of the results.
    expectRow(pty, 17, "C(tr), (the transition concentration) is:" + num(s.fit.aC / s.fit.bC) +
                           num(s.fit.aR / s.fit.bR), 1e-5);
    expectRow(pty, 23, "Estimates of the relative value (in percent):" +
                           fmt("  %5.2f %%", s.fit.bC * 100) + fmt("  %5.2f %%", s.fit.bR * 100));
    pty.type(" ");
  }
  ASSERT_TRUE(pty.waitAt(5, 32, "Calculation Menu"));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'x'));
  ASSERT_NO_FATAL_FAILURE(mainMenu(pty));

  // Summaries: the constant model does not count (its regression raised the caution).
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'm'));
  ASSERT_TRUE(pty.waitAt(5, 34, "Summary Menu"));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'a'));
  // The line end after the last line, on row 25, moves the whole screen up by one row.
  ASSERT_TRUE(pty.waitAt(24, 15, "Touch any key to return to the Summary Menu."));
  EXPECT_TRUE(pty.waitAt(5, 20, "AVAILABILITY OF MODEL CONSTANT SUMMARIES"));
  EXPECT_TRUE(pty.waitAt(9, 5, "Constants for the 'Constant Model' are calculated but not valid."));
  EXPECT_TRUE(pty.waitAt(14, 5, "Constants for the 'Relative Model' are available."));
  EXPECT_TRUE(pty.waitAt(19, 5, "Constants for the 'General Model' are available."));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 34, "Summary Menu"));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'v'));
  ASSERT_TRUE(pty.waitAt(5, 1, "RELATIVE SIGMA MODEL. Precision PROPORTIONAL to analyte concentration."));
  ASSERT_NE(pty.waitFor("These estimates apply only within the analyte range tested in the ILS."), 0);
  expectRow(pty, 12, Line().at(1, "Between-laboratory").at(32, fmt("%7.2f", e.relRepro * 100))
                         .at(54, fmt("%7.2f", e.relRepro * 280)));
  expectRow(pty, 13, Line().at(1, "Minimum (Instrument)").at(32, fmt("%7.2f", e.relMin * 100)));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(2, 1, "GENERAL SIGMA MODEL. Includes a range in which precision is INDEPENDENT of,"));
  ASSERT_TRUE(pty.waitAt(16, 1, "Curve fit with least-squares error minimized with respect to reproducibility."));
  ASSERT_TRUE(pty.waitAt(22, 1, "Minimum (Instrument)"));
  expectRow(pty, 12, Line().at(1, "Between-labs").at(22, num(e.reproSDFit.aC))
                         .at(36, num(e.reproSDFit.bC)).at(50, num(e.reproRFit.aC))
                         .at(64, num(e.reproRFit.bC)));
  expectRow(pty, 13, Line().at(1, "Minimum (Instrument)").at(22, num(e.minSDFit.aC))
                         .at(36, num(e.minSDFit.bC)));
  expectRow(pty, 21, Line().at(1, "Between-labs").at(22, num(e.reproSDFit.aR))
                         .at(36, num(e.reproSDFit.bR)).at(50, num(e.reproRFit.aR))
                         .at(64, num(e.reproRFit.bR)));
  expectRow(pty, 22, Line().at(1, "Minimum (Instrument)").at(22, num(e.minSDFit.aR))
                         .at(36, num(e.minSDFit.bR)));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 34, "Summary Menu"));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'p'));
  ASSERT_NO_FATAL_FAILURE(at(pty, "Touch any key when ready.", " "));
  ASSERT_TRUE(pty.waitAt(5, 34, "Summary Menu"));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'x'));
  ASSERT_NO_FATAL_FAILURE(mainMenu(pty));

  // The table of predicted indices at three levels, one outside the study's range.
  const std::vector<double> levels = {1, 100, 5000};
  ASSERT_NO_FATAL_FAILURE(choose(pty, 't'));
  ASSERT_TRUE(pty.waitAt(2, 13, "Preparing a table of predicted reproducibility indices:"));
  expectRow(pty, 5, "The ILS analyte content ranges from " + num(e.mean[0]) + " to " +
                        num(e.mean[4]));
  ASSERT_NO_FATAL_FAILURE(at(pty, "How many analyte levels (10 max) do you wish in the table? - ",
                             "3\r1\r100\r5000\r"));
  ASSERT_NO_FATAL_FAILURE(at(pty, "Are these values satisfactory?", "y"));
  ASSERT_TRUE(pty.waitAt(3, 24, "PREDICTED REPRODUCIBILITY INDEX"));
  ASSERT_NE(pty.waitFor("Do you want to print this table on the printer?"), 0);
  std::vector<std::string> table;
  for (double l : levels) {
    table.push_back(Line().at(12, num(l))
                        .at(31, num(ref::modelValue(l, e.reproRFit.aC, e.reproRFit.bC)))
                        .at(50, num(ref::modelValue(l, e.reproRFit.aR, e.reproRFit.bR))));
  }
  for (size_t i = 0; i < levels.size(); ++i) expectRow(pty, 11 + static_cast<int>(i), table[i]);
  pty.type("y");
  ASSERT_NO_FATAL_FAILURE(at(pty, "Touch any key when ready.", " "));
  ASSERT_NO_FATAL_FAILURE(mainMenu(pty));

  // Every calculated model on paper.
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'p'));
  ASSERT_NO_FATAL_FAILURE(at(pty, "Touch any key when ready.", " "));
  ASSERT_NO_FATAL_FAILURE(mainMenu(pty));

  // Stored under the transferred name, entry numbers now the sorted order.
  ASSERT_NO_FATAL_FAILURE(choose(pty, 's'));
  ASSERT_TRUE(pty.waitAt(4, 4, "Do you wish to store the current EVAL data? (Y or N) -> "));
  pty.type("y");
  ASSERT_TRUE(pty.waitAt(4, 4, "The current file name is data\\STUDY7"));
  ASSERT_NO_FATAL_FAILURE(at(pty, "Do you want to use a different filename?", "n"));
  ASSERT_TRUE(pty.waitAt(17, 22, "EVAL data is stored in data\\STUDY7.DTM"));
  pty.type(" ");
  ASSERT_NO_FATAL_FAILURE(mainMenu(pty));
  ASSERT_NO_FATAL_FAILURE(choose(pty, 'x'));  // nothing unsaved: no question
  int status = pty.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << pty.dump();
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::vector<std::string> dtm = crlfLines(readFile(calc.path("data/STUDY7.DTM")));
  ASSERT_EQ(dtm.size(), 1u + 2 * EvalFigures::n + 1);
  EXPECT_EQ(dtm[0], "\"" + std::string(ref::kTitle) + "\",-1,5");
  for (int i = 0; i < EvalFigures::n; ++i) {
    const std::vector<double> v = numbersIn(dtm[1 + 2 * i]);
    ASSERT_EQ(v.size(), 3u) << dtm[1 + 2 * i];
    EXPECT_EQ(v[0], i + 1);
    EXPECT_TRUE(closeNumber(v[1], e.mean[i]));
    EXPECT_TRUE(closeNumber(v[2], e.reproSD[i]));
    EXPECT_TRUE(closeNumber(numbersIn(dtm[2 + 2 * i]).at(0), e.minSD[i])) << dtm[2 + 2 * i];
  }
  EXPECT_EQ(dtm.back(), "\x1a");

  // The printout: sorted data, summaries (no constant section), the table, the models.
  const std::string printed = pty.printed();
  std::vector<std::string> lines = crlfLines(printed);
  auto find = [&](const std::string& text, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i] == text) return i;
    }
    ADD_FAILURE() << "not printed: [" << text << "]";
    return lines.size();
  };
  auto expectAt = [&](size_t i, const std::string& expected) {
    ASSERT_LT(i, lines.size()) << expected;
    EXPECT_TRUE(closeLine(lines[i], expected)) << "printed line " << i + 1;
  };
  size_t i = find(Line().at(28, "SORTED DATA FROM THE ILS"));
  expectAt(i + 2, std::string("INDEX TEST    MATERIAL    ") + "    MINIMUM    " +
                      "REPRODUCIBILITY REPRODUCIBILITY");
  expectAt(i + 4, std::string(80, '_'));
  for (int k = 0; k < EvalFigures::n; ++k) {
    const double r = e.reproSD[k] * static_cast<double>(2.8f);
    expectAt(i + 5 + k, Line().at(1, fmt("%3d", k + 1))
                            .at(6, std::string("  ") + static_cast<char>('A' + e.material[k]) + "   ")
                            .then(fmt(" %13.8f ", e.mean[k])).then(fmt(" %13.8f ", e.minSD[k]))
                            .then(fmt(" %13.8f ", e.reproSD[k])).then(fmt(" %13.8f ", r))
                            .then(fmt(" %6.2f", 100 / e.mean[k] * r)));
  }
  expectAt(i + 5 + EvalFigures::n, "\f");
  i = find(Line().at(27, "SUMMARY OF MODEL CONSTANTS"));
  EXPECT_EQ(printed.find("CONSTANT SIGMA MODEL"), std::string::npos);
  i = find("RELATIVE SIGMA MODEL. Precision PROPORTIONAL to analyte concentration.", i);
  expectAt(i + 4, Line().at(1, "Between-laboratory").at(32, fmt("%7.2f", e.relRepro * 100))
                      .at(54, fmt("%7.2f", e.relRepro * 280)));
  i = find(" << Least-squares errors minimized with respect to ANALYTE CONCENTRATION. >>", i);
  expectAt(i + 4, Line().at(1, "Between-labs").at(22, num(e.reproSDFit.aC))
                      .at(36, num(e.reproSDFit.bC)).at(50, num(e.reproRFit.aC))
                      .at(64, num(e.reproRFit.bC)));
  i = find(Line().at(24, "PREDICTED REPRODUCIBILITY INDEX"), i);
  for (size_t k = 0; k < levels.size(); ++k) expectAt(i + 8 + k, table[k]);
  expectAt(i + 8 + levels.size(), "\f");
  i = find("Constant Precision Model for method precision.", i);
  i = find("Type        Standard Deviation      Index, R        Stat,'r-square'", i);
  expectAt(i + 1, Line().at(1, "Between-lab").at(15, num(e.constRepro))
                      .at(35, num(e.constRepro * 2.8)).at(55, fmt("%10.8f", e.reproRsq)));
  i = find("The standard errors for the statistics are:", i);
  expectAt(i + 1, "Reproducibility Standard Deviation: " +
                      fmt("% .2E", static_cast<double>(static_cast<float>(e.reproSE))));
  i = find("Relative Precision Model for method precision", i);
  i = find("  EN.    ILS mean       ILS SD         Calc. SD", i);
  for (int k = 0; k < EvalFigures::n; ++k) {
    expectAt(i + 1 + k, fmt(" %3d  %13.8f  %13.8f  %13.8f", e.material[k] + 1, e.mean[k],
                            e.reproSD[k], e.mean[k] * e.relRepro));
  }
  i = find(std::string("MINIMUM SD for ") + ref::kTitle, i);
  expectAt(i + 6, Line().at(1, " 5").at(5, "  4").at(10, num(e.mean[4])).at(26, num(e.minSD[4]))
                      .at(42, num(ref::modelValue(e.mean[4], e.minSDFit.aC, e.minSDFit.bC)))
                      .at(58, num(ref::modelValue(e.mean[4], e.minSDFit.aR, e.minSDFit.bR))));
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[lines.size() - 2], "\f");

  // A second run recalls the EVAL data file: entry numbers, no letters, the same values.
  PtySession again(ILSEVAL_BINARY, here);
  ASSERT_TRUE(again.waitAt(7, 1, "retains the current directory for data storage: "));
  again.type("data\\\r");
  ASSERT_NO_FATAL_FAILURE(at(again, "Touch any key to continue.  ", " "));
  ASSERT_TRUE(again.waitAt(5, 34, "Initial Menu"));
  ASSERT_NO_FATAL_FAILURE(choose(again, 'r'));
  ASSERT_TRUE(again.waitAt(4, 4, "Enter diskfile name (less than 9 characters): "));
  again.type("Study7.old\r");
  ASSERT_TRUE(again.waitAt(17, 18, "EVAL data has been read from file data\\STUDY7.DTM"));
  again.type(" ");
  ASSERT_NO_FATAL_FAILURE(mainMenu(again));
  ASSERT_NO_FATAL_FAILURE(choose(again, 'd'));
  for (int k = 0; k < EvalFigures::n; ++k) {
    expectRow(again, 6 + k,
              Line().at(1, fmt("%2d", k + 1)).at(6, fmt("%2d", k + 1)).at(12, num(e.mean[k]))
                  .at(28, num(e.reproSD[k])).at(44, fmt("%6.2f", e.reproSD[k] / e.mean[k] * 100)));
  }
  again.type(" ");
  ASSERT_NO_FATAL_FAILURE(at(again, "Do you want to display Minimum SD data now?", "n"));
  ASSERT_NO_FATAL_FAILURE(at(again, "Want to print input data on printer?", "n"));
  ASSERT_NO_FATAL_FAILURE(mainMenu(again));
  ASSERT_NO_FATAL_FAILURE(choose(again, 'x'));
  status = again.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << again.dump();
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace ils
