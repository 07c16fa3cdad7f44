// The typical study through the real ilscalc on an 80 x 25 pseudo-terminal: create it with
// names, type every result (one typed wrong and corrected), view, comment, store, calculate,
// look at the statistics, store them and print every report; then recall it in a second run.
// Screens are checked by row and column at the key points, then the files and the printer
// output, against the reference study's independent statistics.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/ilscalc_driver.h"
#include "tests/line_check.h"
#include "tests/pty_session.h"
#include "tests/reference_study.h"

namespace ils {
namespace {

namespace ref = reference;
using ref::kLabs;
using ref::kMats;
using ref::kReps;

// Twelve characters, the width pad12 gives a result, so a missing cell fills its column like any
// other. storedText returns it, and the .DTA check below recognises a missing cell by it.
constexpr const char* kMissing = "   - - - -  ";
// Scaled values lie below 100, where single-precision results carry errors of some 1e-5.
constexpr double kScaledTolerance = 5e-5;

std::string rtrim(std::string s) {
  // For an empty or all-blank text find_last_not_of returns npos, and npos + 1 wraps to 0, so
  // everything is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string pad12(std::string s) {
  // resize works both ways: " 0.52" gains seven blanks, and a text longer than 12 characters would
  // be cut.
  s.resize(12, ' ');
  return s;
}

// The 12-character result text as stored: normalised ("0.52" -> " 0.52", ".52" -> " 0.52"),
// and in material C moved right by one so that the point of " 146.0" and the last digits of
// the whole numbers stand in one column.
std::string storedText(int l, int m, int k) {
  std::string t = ref::kTyped[l][m][k];
  // The first replicate decides for both: after 999999 the second was not asked for, so it is
  // missing whatever the table holds for it.
  if (t == "999999" || (k == 1 && std::string(ref::kTyped[l][m][0]) == "999999")) return kMissing;
  t = (t[0] == '.' ? " 0" : " ") + t;
  // " 146.0" has its point at character 5. A whole number such as "152" first becomes " 152" and
  // then "  152", whose last digit stands at character 5 too.
  if (m == 2 && t != " 146.0") t = " " + t;
  return pad12(t);
}

// A result as the study files hold a 32-bit number: no leading zero, no trailing zeros.
std::string fileNumber(const char* typed) {
  std::string t = typed;
  // Zeros are cut only behind a point, so "150" stays whole. "146.0" is cut to "146." and then
  // "146"; "0.50" becomes "0.5" here and ".5" once its leading zero goes.
  if (t.find('.') != std::string::npos) {
    t.erase(t.find_last_not_of('0') + 1);
    if (t.back() == '.') t.pop_back();
  }
  if (t.rfind("0.", 0) == 0) t.erase(0, 1);
  if (t[0] == '.' && t.size() == 1) t = "0";
  return t;
}

// The typed value is narrowed to float before scaling and the product again afterwards, so the
// expected figure carries single-precision rounding. With e = 2, 146.0 becomes 1.46; with e = -1,
// 0.5 becomes 5. Call it for present cells only, since 999999 would be scaled like a result.
float scaled(int l, int m, int k, int e) {
  return static_cast<float>(std::pow(10.0, -e) *
                            static_cast<float>(ref::value(ref::kTyped[l][m][k])));
}

std::string today() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
  return fmt("%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

// The three heading lines of every report: date at column 60, the study line at 26, the title
// centred (40 - 36 / 2 = 22 for its 35 characters).
std::vector<std::string> reportHeading() {
  return {Line().at(60, today()), Line().at(26, "An Interlaboratory Study of"),
          Line().at(22, ref::kTitle)};
}

// The printed reports, each from its heading's date line up to the next one.
std::vector<std::vector<std::string>> splitReports(const std::string& printed) {
  std::vector<std::vector<std::string>> reports;
  std::vector<std::string> lines = crlfLines(printed);
  EXPECT_EQ(lines.back(), "") << "the printout ends in mid-line";
  // A printout that ends in CR LF leaves an empty last piece, which is no line of the last report.
  lines.pop_back();
  // Reports are split at the date line and not at the form feed, because the sample statistics
  // contain a form feed between two pages.
  const std::string dateLine = reportHeading()[0];
  for (const std::string& l : lines) {
    // The first line opens a report even if it is no date line, so back() is valid below and no
    // report is empty; a wrong heading then shows up in the heading check.
    if (l == dateLine || reports.empty()) reports.emplace_back();
    reports.back().push_back(l);
  }
  for (const auto& r : reports) EXPECT_EQ(r.back(), "\f") << "a report not ended by a form feed";
  return reports;
}

void expectLines(const std::vector<std::string>& actual, size_t from,
                 const std::vector<std::string>& expected, const char* what) {
  // Guards the indexing in the loop. It is a lower bound only, so extra lines at the end pass, and
  // a caller that minds them compares the sizes as well.
  ASSERT_GE(actual.size(), from + expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(closeLine(actual[from + i], expected[i])) << what << ", line " << from + i + 1;
  }
}

// The laboratory row of the statistics screen and of the printed block (100h and 100k in
// " #### " on the screen, "##### " on paper).
std::string statsRow(int m, int l, bool printed) {
  // The figures are in entered units, so mean, s and d are brought down by the material's exponent
  // to match the scaled results beside them, while h and k stay as they are. The laboratory must
  // have data; callers write the "No data" line themselves for one that has none.
  const ref::MaterialFigures f = ref::figures(m);
  const double down = std::pow(10.0, -f.exponent);
  std::string row = fmt("%2d", l + 1);
  for (int k = 0; k < kReps; ++k) row += fmt("%8.3f", scaled(l, m, k, f.exponent));
  row += fmt("%9.4f%9.4f%9.4f", f.cellMean[l] * down, f.cellSD[l] * down, f.cellDev[l] * down);
  // Both forms give the same text for values of up to four characters and differ for five: -1234
  // fills the printed field exactly but widens the one on the screen by a column.
  row += printed ? fmt("%5d %5d ", f.h[l], f.k[l]) : fmt(" %4d  %4d ", f.h[l], f.k[l]);
  return row;
}

// The summary lines of a material (entered units), as the screen and the printed block show
// them without duplicates.
std::vector<std::string> statsSummary(int m) {
  const ref::MaterialFigures f = ref::figures(m);
  // R is 2.8 times s(R), and R (rel) is R in percent of the mean, hence 280. A mean of 10 with
  // s(R) = 0.5 gives R = 1.4 and 14.00 %.
  const double R = f.sR * 2.8, rel = f.sR / f.mean * 280;
  return {"Material Mean = " + fmt("%13.8f", f.mean), "s(min) = " + fmt("%13.8f", f.sMin),
          "s(R) = " + fmt("%13.8f", f.sR),
          "R    = " + fmt("%13.8f", R) + "; R (rel) = " + fmt("%6.2f %%", rel)};
}

// The stages share one test because each needs what the one before it left on screen and on disk.
// ASSERT guards the dialogue, since after a missed prompt the later keys would go to the wrong
// screen; EXPECT is used for comparisons after which the dialogue can go on. `base`, `dta` and
// `reports` are kept to the end for the second run.
TEST(IlscalcScenario, TypicalStudyFromCreationToEveryReport) {
  PtySession pty(ILSCALC_BINARY);
  IlscalcDriver drv(pty);
  std::filesystem::create_directory(pty.path("data"));
  // The trailing slash lets file names be appended directly, and startUp expects the program to
  // show the directory without it.
  const std::string dataDir = pty.path("data") + "/";
  const std::string base = dataDir + "Study7";

  // Creation with names: the .ADM file is written at once.
  ASSERT_NO_FATAL_FAILURE(drv.startUp(dataDir, "Study7"));
  ASSERT_NO_FATAL_FAILURE(drv.createWithNames());
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  EXPECT_TRUE(pty.waitAt(3, 22, ref::kTitle));  // centred: 40 - 36 / 2
  // The first record is the quoted title with the numbers of materials, laboratories and
  // replicates, then a 0. Materials, laboratories and the coordinator follow, one quoted record
  // each, and the DOS end-of-file character closes the file with no line end after it.
  std::string adm = "\"" + std::string(ref::kTitle) + "\",5,8,2,0\r\n";
  for (const char* m : ref::kMaterials) adm += "\"" + std::string(m) + "\"\r\n";
  for (const char* l : ref::kLabNames) adm += "\"" + std::string(l) + "\"\r\n";
  adm += "\"" + std::string(ref::kCoordinator) + "\"\r\n\x1a";
  EXPECT_EQ(readFile(base + ".ADM"), adm);
  // Creating a study must not write a results file; that comes with storing the results.
  EXPECT_FALSE(std::filesystem::exists(base + ".DTA"));

  // Every result typed, one corrected, the whole table viewed.
  ASSERT_NO_FATAL_FAILURE(drv.typeReferenceStudy());
  // The correction has to come before the view, which expects 12.6 and not 21.6 for laboratory 3.
  ASSERT_NO_FATAL_FAILURE(drv.correctTypedResult());
  ASSERT_NO_FATAL_FAILURE(drv.choose('v'));
  ASSERT_TRUE(pty.waitAt(1, 5, std::string("ILS TEST DATA FOR ") + ref::kTitle));
  ASSERT_TRUE(pty.waitAt(25, 25, "Touch any key to continue - "));
  // Row 4 + 2 x 7 + 1 = 19 and column 5 + 14 x 4 = 61 hold replicate 2 of laboratory 8 for
  // material E. Waiting for this cell first lets the rows be read below without further waits.
  ASSERT_TRUE(pty.waitAt(19, 61, kMissing));  // the last laboratory's last line
  EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(2), Line().at(1, "LAB").at(25, "MATERIALS")));
  EXPECT_EQ(pty.screen().rowTrimmed(3),
            Line().at(1, "LABS").at(10, "A").at(24, "B").at(38, "C").at(52, "D").at(66, "E").str());
  for (int l = 0; l < kLabs; ++l) {
    for (int k = 0; k < kReps; ++k) {
      Line row;
      if (k == 0) row.at(1, fmt("%2d", l + 1));
      // A material takes 14 columns, 12 of text and two blanks. The last text ends in blanks, so
      // the row goes through rtrim to compare with rowTrimmed.
      for (int m = 0; m < kMats; ++m) row.at(5 + 14 * m, storedText(l, m, k));
      EXPECT_EQ(pty.screen().rowTrimmed(4 + 2 * l + k), rtrim(row))
          << "lab " << l + 1 << " replicate " << k + 1 << "\n" << pty.dump();
    }
  }
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 32, "Data Input Menu"));

  // Comments, then the results stored on leaving the Data Input Menu.
  ASSERT_NO_FATAL_FAILURE(drv.leaveDataInput(true, true));
  std::string cmt;
  // Every material has a record, in order, even without a comment. The stored form for B has a
  // bare CR inside the quotes, which is not a record end.
  for (int m = 0; m < kMats; ++m) {
    cmt += "\"" + std::string(m == 1 ? IlscalcDriver::kCommentStored : "     (no comment)") +
           "\"\r\n";
  }
  EXPECT_EQ(readFile(base + ".CMT"), cmt + "\x1a");
  std::string dta;
  // The file runs by material first and then by laboratory, unlike the entry order: 5 x 8 x 2 = 80
  // records.
  for (int m = 0; m < kMats; ++m) {
    for (int l = 0; l < kLabs; ++l) {
      for (int k = 0; k < kReps; ++k) {
        const std::string text = storedText(l, m, k);
        // Each record pairs the number with the text as shown: 0.50 is written as .5 but keeps "
        // 0.50" in its text. The choice goes by the text, as that also covers the second replicate
        // of a missing cell.
        dta += (text == kMissing ? std::string("999999") : fileNumber(ref::kTyped[l][m][k])) +
               ",\"" + text + "\"\r\n";
      }
    }
  }
  EXPECT_EQ(readFile(base + ".DTA"), dta + "\x1a");

  // Calculation of every material; the statistics of B (with its comment) and E on screen.
  ASSERT_NO_FATAL_FAILURE(drv.choose('c'));
  ASSERT_TRUE(pty.waitAt(2, 1, "MATERIAL    DESCRIPTION"));
  for (int m = 0; m < kMats; ++m) {
    EXPECT_TRUE(pty.waitAt(3 + m, 1, Line().at(4, std::string(1, char('A' + m)))
                                         .at(12, ref::kMaterials[m]).str()));
  }
  ASSERT_TRUE(pty.waitAt(8, 1, std::string(79, '-')));
  ASSERT_TRUE(pty.waitAt(10, 1, "Materials for which complete data is available: "));
  // E is listed although laboratory 8 has no result for it: a laboratory missing as a whole does
  // not bar a material from calculation.
  ASSERT_TRUE(pty.waitAt(12, 1, "   A   B   C   D   E"));
  ASSERT_TRUE(pty.waitAt(13, 1, "Touch any key for the statistics menu."));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 33, "Calculate Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('a'));
  ASSERT_TRUE(pty.waitAt(2, 1, "Statistical calculations done for materials  A B C D E"));
  ASSERT_NO_FATAL_FAILURE(
      drv.answer("Do you wish to view the results for a material on the screen?", true));
  ASSERT_NE(pty.waitFor("Material: "), 0);
  pty.type("b");
  ASSERT_TRUE(pty.waitAt(1, 1, "Statistics for Material B"));
  // Waiting for the question under the table lets the rows above it be read at once.
  ASSERT_TRUE(pty.waitAt(16, 1, "Do you wish to see the comments on this material? (Y or N) -> "));
  EXPECT_EQ(pty.screen().rowTrimmed(2), "Lab  Test Results (multiply by 10^ 0  except %h & %k)");
  EXPECT_EQ(pty.screen().rowTrimmed(3),
            Line().at(1, "No.").at(6, " 1 ").at(14, " 2 ")
                .then("    Lab mean    s        d      %h    %k").str());
  // The eight laboratories take rows 4 to 11, and the four summary lines follow on rows 12 to 15.
  for (int l = 0; l < kLabs; ++l) {
    EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(4 + l), rtrim(statsRow(1, l, false))))
        << "lab " << l + 1;
  }
  const std::vector<std::string> summaryB = statsSummary(1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(12 + i), summaryB[i])) << "row " << 12 + i;
  }
  pty.type("y");
  ASSERT_TRUE(pty.waitAt(17, 1, "Lab 3, replicate 1 of material B was typed as 21.6 and "));
  ASSERT_TRUE(pty.waitAt(18, 1, "the lab's own report."));
  ASSERT_TRUE(pty.waitAt(25, 1, "Touch any key to continue..."));
  pty.type(" ");
  ASSERT_NO_FATAL_FAILURE(drv.answer("Do you wish to see results for another material?", true));
  ASSERT_NE(pty.waitFor("Material: "), 0);
  pty.type("e");
  ASSERT_TRUE(pty.waitAt(1, 1, "Statistics for Material E"));
  ASSERT_TRUE(pty.waitAt(16, 1, "Do you wish to see the comments on this material? (Y or N) -> "));
  // Row 4 + 7 = 11 is laboratory 8, where a notice replaces the figures.
  EXPECT_EQ(pty.screen().rowTrimmed(11),
            Line().at(1, " 8").at(10, "No data for this laboratory").str());
  const std::vector<std::string> summaryE = statsSummary(4);
  EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(12), summaryE[0]));
  EXPECT_TRUE(closeLine(pty.screen().rowTrimmed(15), summaryE[3]));
  pty.type("n");
  ASSERT_NO_FATAL_FAILURE(drv.answer("Do you wish to see results for another material?", false));
  ASSERT_TRUE(pty.waitAt(5, 33, "Calculate Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  ASSERT_TRUE(pty.waitAt(4, 1, "Exiting the statistics calculate routine."));
  ASSERT_NO_FATAL_FAILURE(drv.answer("Do you wish to store the statistics on disc?", true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());

  // The statistics file: per material 2 + 8 x (2 + 2) records, in scaled units.
  std::vector<std::string> sta = crlfLines(readFile(base + ".STA"));
  // Five materials of 34 records make 170, and the end-of-file character is a piece of its own, so
  // 171 in all.
  ASSERT_EQ(sta.size(), 5u * 34 + 1);
  EXPECT_EQ(sta.back(), "\x1a");
  for (int m = 0; m < kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    const double down = std::pow(10.0, -f.exponent);
    const size_t at = static_cast<size_t>(m) * 34;
    // Exponent and laboratory count are whole numbers and compared exactly, up to the last comma.
    // The mean after it is compared within a tolerance.
    EXPECT_EQ(sta[at].substr(0, sta[at].rfind(',') + 1), fmt("%d,%d,", f.exponent, f.labs));
    EXPECT_TRUE(closeNumber(numbersIn(sta[at]).back(), f.mean * down, kScaledTolerance)) << "material " << m + 1;
    std::vector<double> c = numbersIn(sta[at + 1]);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(closeNumber(c[0], f.sMin * down, kScaledTolerance));
    EXPECT_TRUE(closeNumber(c[1], f.sR * down, kScaledTolerance));
    for (int l = 0; l < kLabs; ++l) {
      // Two records for the material come first, then four a laboratory. For material B and
      // laboratory 3 this is 34 + 2 + 2 x 4 = 44.
      const size_t r = at + 2 + static_cast<size_t>(l) * 4;
      std::vector<double> e = numbersIn(sta[r + 1]);
      ASSERT_EQ(e.size(), 3u);
      if (!f.present[l]) {
        // A missing laboratory keeps its records, so the positions of those after it do not shift.
        // Its flags are -1, which sets it apart from a present one with flag 0.
        EXPECT_EQ(sta[r], "9999,9999,-1,-1");
        EXPECT_EQ(sta[r + 1], "999999,999999,999999");
        EXPECT_EQ(sta[r + 2], "999999");
        // Skips the comparisons below, where scaled() would treat 999999 as a result.
        continue;
      }
      EXPECT_EQ(sta[r], fmt("%d,%d,%d,%d", f.h[l], f.k[l], f.hFlag[l], f.kFlag[l]));
      EXPECT_TRUE(closeNumber(e[0], f.cellMean[l] * down, kScaledTolerance));
      EXPECT_TRUE(closeNumber(e[1], f.cellSD[l] * down, kScaledTolerance));
      EXPECT_TRUE(closeNumber(e[2], f.cellDev[l] * down, kScaledTolerance));
      for (int k = 0; k < kReps; ++k) {
        // The results are scaled from the typed values without any statistics in between, so
        // closeNumber's own tolerance is used here.
        EXPECT_TRUE(closeNumber(std::stod(sta[r + 2 + k]), scaled(l, m, k, f.exponent)));
      }
    }
  }

  // Every report of the Printer Menu.
  ASSERT_NO_FATAL_FAILURE(drv.choose('p'));
  // A failed ASSERT in a lambda returns from the lambda alone, so each call is wrapped. Waiting
  // for the menu here also shows that the report before has finished.
  auto printReport = [&](char item) {
    ASSERT_TRUE(pty.waitAt(5, 34, "Printer Menu"));
    ASSERT_NO_FATAL_FAILURE(drv.choose(item));
  };
  auto printerReady = [&] {
    ASSERT_TRUE(pty.waitAt(4, 1, "Turn the printer on and position at the top of the paper."));
    ASSERT_TRUE(pty.waitAt(5, 1, "Touch any key when ready."));
    pty.type(" ");
  };
  // Enter gives the list by number and any other key the alphabetical one, so the first two
  // reports are the laboratory lists in that order.
  for (const char* order : {"\r", "a"}) {
    ASSERT_NO_FATAL_FAILURE(printReport('l'));
    ASSERT_TRUE(pty.waitAt(4, 1, "If you want the lab names listed by their assigned number,"));
    ASSERT_TRUE(pty.waitAt(6, 1, "listed in alphabetical order, touch any other key: "));
    pty.type(order);
    ASSERT_NO_FATAL_FAILURE(printerReady());
  }
  ASSERT_NO_FATAL_FAILURE(printReport('i'));
  ASSERT_NO_FATAL_FAILURE(printerReady());
  ASSERT_NO_FATAL_FAILURE(printReport('t'));
  ASSERT_NO_FATAL_FAILURE(printerReady());
  ASSERT_NO_FATAL_FAILURE(printReport('s'));
  ASSERT_TRUE(pty.waitAt(
      4, 1, "If you want to print the statistics for all materials, touch <ENTER>."));
  pty.type("\r");
  ASSERT_NO_FATAL_FAILURE(printerReady());
  ASSERT_NO_FATAL_FAILURE(printReport('c'));
  ASSERT_NO_FATAL_FAILURE(printerReady());
  ASSERT_NO_FATAL_FAILURE(printReport('p'));
  ASSERT_NO_FATAL_FAILURE(printerReady());
  ASSERT_NO_FATAL_FAILURE(printReport('x'));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());

  const std::vector<std::vector<std::string>> reports = splitReports(pty.printed());
  // The reports stand in the order chosen above: two laboratory lists, data, comments, sample
  // statistics, h and k, summary. The indices below rely on it.
  ASSERT_EQ(reports.size(), 7u);
  for (const auto& r : reports) expectLines(r, 0, reportHeading(), "report heading");

  // Laboratory lists, numbered and alphabetical ("THE " dropped; capitals before small).
  std::vector<std::string> labs = {"", "", "Test Coordinator:", "",
                                   "    " + std::string(ref::kCoordinator), "",
                                   "Cooperating Laboratories:", ""};
  std::vector<std::string> numbered = labs, alphabetical = labs;
  for (int l = 0; l < kLabs; ++l) numbered.push_back(fmt("  %d - %s", l + 1, ref::kLabNames[l]));
  for (const char* name : {"Alpha Lab", "Central Lab", "Delta Lab", "Echo Works", "Foxtrot",
                           "Golf Research", "Hotel Analytics", "beta lab"}) {
    alphabetical.push_back("    " + std::string(name));
  }
  // The loop runs over pointers because a braced list of the vectors themselves would hold copies,
  // and the added lines would be lost.
  for (auto* list : {&numbered, &alphabetical}) {
    list->insert(list->end(), {"", "Test Materials:", ""});
    for (int m = 0; m < kMats; ++m) {
      list->push_back(std::string(1, char('A' + m)) + "   " + ref::kMaterials[m]);
    }
    list->push_back("\f");
  }
  // The three heading lines are skipped here, having been checked for every report above.
  EXPECT_EQ(std::vector<std::string>(reports[0].begin() + 3, reports[0].end()), numbered);
  EXPECT_EQ(std::vector<std::string>(reports[1].begin() + 3, reports[1].end()), alphabetical);

  // The data as typed: one block of five materials, three lines a laboratory.
  std::vector<std::string> data = {"LAB                MATERIALS",
                                   Line().at(8, "A").at(22, "B").at(36, "C").at(50, "D")
                                       .at(64, "E")};
  for (int l = 0; l < kLabs; ++l) {
    data.push_back("");
    for (int k = 0; k < kReps; ++k) {
      Line line;
      if (k == 0) line.at(1, fmt("%3d", l + 1));
      // Cells and columns are those of the screen, but the row does not go through rtrim, so
      // trailing blanks count on paper.
      for (int m = 0; m < kMats; ++m) line.at(5 + 14 * m, storedText(l, m, k));
      data.push_back(line);
    }
  }
  data.push_back("\f");
  EXPECT_EQ(std::vector<std::string>(reports[2].begin() + 3, reports[2].end()), data);

  // Comments, the inserted line break becoming a new printed line.
  std::vector<std::string> comments = {
      "", "", "Comments on the test materials concern especially any observations",
      "of original test data that has been deleted or replaced.", "", ""};
  for (int m = 0; m < kMats; ++m) {
    comments.push_back(std::string("Material ") + char('A' + m));
    if (m == 1) {
      comments.push_back(
          "Lab 3, replicate 1 of material B was typed as 21.6 and corrected to 12.6 from");
      comments.push_back("the lab's own report.");
    } else {
      comments.push_back("     (no comment)");
    }
    comments.push_back("");
  }
  comments.push_back("\f");
  EXPECT_EQ(std::vector<std::string>(reports[3].begin() + 3, reports[3].end()), comments);

  // Sample statistics: blocks of 8 + 10 lines, three to a page of 66 lines (60 / 19).
  std::vector<std::string> sample;
  for (int m = 0; m < kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    sample.push_back(std::string("          Material ") + char('A' + m));
    sample.push_back(std::string("Description: ") + ref::kMaterials[m]);
    sample.push_back("");
    sample.push_back("Lab  Test Results (multiply by 10^" +
                     (f.exponent < 0 ? fmt("%d ", f.exponent) : fmt(" %d ", f.exponent)) +
                     "except %h & %k)");
    // On paper "No." has a line of its own; on the screen it shares row 3 with the replicate
    // numbers.
    sample.push_back("No.");
    sample.push_back(Line().at(6, " 1 ").at(14, " 2 ")
                         .then("    Lab mean    s        d      %h    %k"));
    for (int l = 0; l < kLabs; ++l) {
      sample.push_back(f.present[l] ? statsRow(m, l, true)
                                    : Line().at(1, fmt("%2d", l + 1))
                                          .at(10, "No data for this laboratory").str());
    }
    for (const std::string& s : statsSummary(m)) sample.push_back(s);
    // After material C the page is full: a form feed ends it and the next one opens with four
    // blank lines before D.
    if (m == 2) sample.insert(sample.end(), {"\f", "", "", "", ""});
  }
  sample.push_back("\f");
  expectLines(reports[4], 3, sample, "sample statistics");
  // expectLines accepts a longer report, so the length is checked separately.
  EXPECT_EQ(reports[4].size(), 3 + sample.size());

  // h and k tables: x marks a value at the critical value, * one at 87 % of it.
  std::vector<std::string> hk = {
      Line().at(10, "h and k Statistics - tabulated as 100h and 100k."),
      Line().at(4, "Flags: x___* is >= the critical value (CV),  ___* is >= 87% of CV."),
      "*********  h Statistic -- the between-lab consistency statistic.  *********"};
  for (bool h : {true, false}) {
    if (!h) hk.push_back("*********  k Statistic -- the within-lab consistency statistic.  *********");
    hk.push_back("LAB            MATERIAL");
    hk.push_back(Line().at(1, "No.").at(7, "A").at(14, "B").at(21, "C").at(28, "D").at(35, "E"));
    for (int l = 0; l < kLabs; ++l) {
      std::string row = fmt("%2d", l + 1);
      for (int m = 0; m < kMats; ++m) {
        const ref::MaterialFigures f = ref::figures(m);
        const int v = h ? f.h[l] : f.k[l], flag = h ? f.hFlag[l] : f.kFlag[l];
        // A cell is seven characters wide. The value 150 gives "x 150* " with flag 2, "  150* "
        // with flag 1 and "  150  " with flag 0. After the two-digit laboratory number its last
        // digit falls in column 7, under the A.
        row += !f.present[l] ? " - - - "
                             : (flag == 2 ? "x" : " ") + fmt("%4d", v) + (flag > 0 ? "* " : "  ");
      }
      hk.push_back(row);
    }
    std::string cv = "CV";
    for (int m = 0; m < kMats; ++m) {
      const ref::MaterialFigures f = ref::figures(m);
      // The critical values are taken for each material, as they depend on how many laboratories
      // reported.
      cv += fmt(" %4d  ", h ? f.hCritical : f.kCritical);
    }
    hk.push_back(cv);
    // The h table is followed by a blank line, and the form feed comes after the k table, so both
    // belong to one report.
    hk.push_back(h ? "" : "\f");
  }
  EXPECT_EQ(std::vector<std::string>(reports[5].begin() + 3, reports[5].end()), hk);

  // Summary: decimals by each material's exponent, entered units.
  // The ten templates of one to nine digits before the point, 0 to 8 decimals.
  const char* templates[] = {"",          " %9.0f. ", "  %7.1f   ", "   %7.2f  ", "    %7.3f ",
                             "    %7.4f ", "    %7.5f ", "   %8.6f ", "  %9.7f ",  " %10.8f "};
  std::vector<std::string> summary = {
      "", "", Line().at(18, "SUMMARY of STATISTICAL DATA"), "", "",
      "MATERIAL  #LABS     MEAN       s(min)      s(R)          R        R (rel)",
      "________  _____  __________  __________  __________  __________  _________", ""};
  for (int m = 0; m < kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    const int q = std::clamp(f.exponent, -5, 2);
    // The spread columns show two decimals more than the mean. With exponent 0 the mean uses
    // "%7.2f" and the others "%7.4f"; with exponent 1 they use "%7.1f" and "%7.3f".
    const char* spread = templates[5 - q];
    summary.push_back(Line().at(4, std::string(1, char('A' + m))).at(11, fmt(" %2d", f.labs))
                          .at(16, fmt(templates[3 - q], f.mean)).then(fmt(spread, f.sMin))
                          .then(fmt(spread, f.sR)).then(fmt(spread, f.sR * 2.8))
                          .then(fmt("  %6.2f %%", f.sR / f.mean * 280)));
  }
  summary.push_back("\f");
  EXPECT_EQ(reports[6].size(), 3 + summary.size());
  expectLines(reports[6], 3, summary, "summary");

  // Nothing unsaved: exit asks nothing and the program ends normally.
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  const int status = pty.waitExit();
  // WEXITSTATUS has a meaning only when the process ended by itself, so this is asserted first.
  ASSERT_TRUE(WIFEXITED(status)) << pty.dump();
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // A second run recalls the study, named in another case, with its results and statistics.
  PtyOptions rerun;
  // The second run works in the first session's directory, where the study's files are.
  rerun.workDir = pty.dir();
  PtySession second(ILSCALC_BINARY, rerun);
  IlscalcDriver drv2(second);
  ASSERT_NO_FATAL_FAILURE(drv2.startUp(dataDir, "STUDY7"));
  ASSERT_NO_FATAL_FAILURE(drv2.choose('r'));
  ASSERT_TRUE(second.waitAt(4, 1, std::string("You have recalled the disk file for ") + ref::kTitle));
  ASSERT_TRUE(second.waitAt(9, 1, "Is this the correct ILS filename? (Y or N) -> "));
  second.type("y");
  ASSERT_NO_FATAL_FAILURE(drv2.answerVerify(false));
  ASSERT_NO_FATAL_FAILURE(drv2.expectMainMenu());
  ASSERT_NO_FATAL_FAILURE(drv2.choose('p'));
  ASSERT_TRUE(second.waitAt(5, 34, "Printer Menu"));
  ASSERT_NO_FATAL_FAILURE(drv2.choose('p'));
  ASSERT_TRUE(second.waitAt(5, 1, "Touch any key when ready."));
  second.type(" ");
  ASSERT_TRUE(second.waitAt(5, 34, "Printer Menu"));
  const std::vector<std::vector<std::string>> again = splitReports(second.printed());
  ASSERT_EQ(again.size(), 1u);
  // Nothing was calculated in this run, so an equal summary shows that the statistics came back
  // from disk with the precision the report needs.
  EXPECT_EQ(again[0], reports[6]);
  ASSERT_NO_FATAL_FAILURE(drv2.choose('x'));
  ASSERT_NO_FATAL_FAILURE(drv2.expectMainMenu());
  // The first x left the Printer Menu; this one ends the program.
  ASSERT_NO_FATAL_FAILURE(drv2.choose('x'));
  EXPECT_TRUE(WIFEXITED(second.waitExit()));
  EXPECT_EQ(readFile(base + ".DTA"), dta + "\x1a");  // nothing was rewritten
}

}  // namespace
}  // namespace ils
