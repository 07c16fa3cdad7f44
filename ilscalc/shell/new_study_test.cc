#include "ilscalc/shell/new_study.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console/scripted_console.h"
#include "ilscalc/shell/startup.h"
#include "ilscalc/shell/study_io.h"

namespace ils {
namespace {

const char* const kEnd = "\x1a";

Study named() {
  Study s;
  setStudyFileNames(s, "C:\\ILSWORK\\", "STUDY1");
  return s;
}

Study setUpStudy(int mats, int labs, int reps, int dupMode) {
  Study s = named();
  s.matCount = static_cast<int16_t>(mats);
  s.labCount = static_cast<int16_t>(labs);
  s.repCount = static_cast<int16_t>(reps);
  s.dupMode = static_cast<DupMode>(dupMode);
  s.setUp();
  return s;
}

template <class F>
void runUntilSpent(F f) {
  try {
    f();
  } catch (const ScriptEnded&) {
  }
}

// --- createStudy ---

TEST(CreateStudy, AsksTitleCountsAndDuplicatesMode) {
  ScriptedConsole con({"  Copper in steel  \r", "2\r", "3\r", "2\r", "n"});
  Study s = named();
  createStudy(con, s);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(s.studyTitle, "Copper in steel");
  EXPECT_EQ(s.matCount, 2);
  EXPECT_EQ(s.labCount, 3);
  EXPECT_EQ(s.repCount, 2);
  EXPECT_EQ(s.dupMode, DupMode::None);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(4), "Enter a descriptive title of the ILS test (limit is 45 characters,");
  EXPECT_EQ(sc.rowTrimmed(5), "     counting spaces):   Copper in steel");
  EXPECT_EQ(sc.rowTrimmed(6), "Enter the number of test materials: 2");
  EXPECT_EQ(sc.rowTrimmed(7), "Enter the number of participating laboratories: 3");
  EXPECT_EQ(sc.rowTrimmed(8), "Enter the number of replicate results a laboratory");
  EXPECT_EQ(sc.rowTrimmed(9), "                      submits on one material: 2");
  EXPECT_EQ(sc.rowTrimmed(10),
            "At least one material with duplicate results for each replicate? (Plan B Test)");
  EXPECT_EQ(sc.rowTrimmed(11), " (Y or N) -> N");
  for (int r = 12; r <= 25; ++r) EXPECT_EQ(sc.rowTrimmed(r), "");
}

TEST(CreateStudy, DuplicatesModeFromTheTwoQuestions) {
  const std::pair<const char*, int> cases[] = {{"yy", 1}, {"yn", -1}, {"NY", 0}};
  for (const auto& [answers, mode] : cases) {
    ScriptedConsole con({"T\r", "1\r", "1\r", "2\r", answers});
    Study s = named();
    createStudy(con, s);
    EXPECT_EQ(s.dupMode, static_cast<DupMode>(mode)) << answers;
  }
  ScriptedConsole con({"T\r", "1\r", "1\r", "2\r", "y"});
  Study s = named();
  EXPECT_THROW(createStudy(con, s), ScriptEnded);
  // The second question follows the echoed answer on the same line.
  EXPECT_EQ(con.screen().rowTrimmed(11), " (Y or N) -> Y");
  EXPECT_EQ(con.screen().rowTrimmed(12),
            "Was data obtained from each lab on more than one day? (Repeatability Test)");
  EXPECT_EQ(con.screen().rowTrimmed(13), " (Y or N) ->");
}

TEST(CreateStudy, TitleKeepsItsFirst45Characters) {
  const std::string title(50, 'x');
  ScriptedConsole con({title + "\r", "1\r", "1\r", "2\r", "n"});
  Study s = named();
  createStudy(con, s);
  EXPECT_EQ(s.studyTitle, std::string(45, 'x'));
}

TEST(CreateStudy, TitleWithADoubleQuoteIsAskedAgain) {
  ScriptedConsole con({"12\" pipes\r", "12 inch pipes\r", "1\r", "1\r", "2\r", "n"});
  Study s = named();
  createStudy(con, s);
  EXPECT_EQ(s.studyTitle, "12 inch pipes");
  // The refusal, then the whole request of two lines again.
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "Enter a descriptive title of the ILS test (limit is 45 characters,");
  EXPECT_EQ(con.screen().rowTrimmed(5), "     counting spaces): 12\" pipes");
  EXPECT_EQ(con.screen().rowTrimmed(6), kNoQuoteMessage);
  EXPECT_EQ(con.screen().rowTrimmed(7),
            "Enter a descriptive title of the ILS test (limit is 45 characters,");
  EXPECT_EQ(con.screen().rowTrimmed(8), "     counting spaces): 12 inch pipes");
}

TEST(CreateStudy, CountsOutsideWhatTheProgramHandlesAreAskedAgain) {
  // 192 materials have no letter (code 64 + 192 is past the code page); 0 of either is none;
  // 100 x 1000 x 20 results do not fit; 30 materials, 150 laboratories and 12 replicates do.
  ScriptedConsole con({"T\r", "192\r", "0\r", "100\r", "0\r", "1000\r", "20\r", "30\r",
                       "150\r", "12\r", "n"});
  Study s = named();
  createStudy(con, s);
  EXPECT_EQ(s.matCount, 30);
  EXPECT_EQ(s.labCount, 150);
  EXPECT_EQ(s.repCount, 12);
  const Screen& sc = con.screen();
  const char* const rows[] = {
      "Enter the number of test materials: 192",
      "The number of test materials must be from 1 to 191.",
      "Enter the number of test materials: 0",
      "The number of test materials must be from 1 to 191.",
      "Enter the number of test materials: 100",
      "Enter the number of participating laboratories: 0",
      "The number of laboratories must be at least 1.",
      "Enter the number of participating laboratories: 1000",
      "Enter the number of replicate results a laboratory",
      "                      submits on one material: 20",
      "The study is too large:",
      // Folded like every long message: rows of up to 80 characters, broken at blanks.
      "100 materials x 1000 laboratories x 20 replicates are 2000000 results, more than",
      "the 1000000 a study can hold in memory.",
      "Enter smaller numbers.",
      "Enter the number of test materials: 30",
      "Enter the number of participating laboratories: 150",
      "Enter the number of replicate results a laboratory",
      "                      submits on one material: 12",
  };
  // The screen has scrolled by the time the last answer is typed: find the rows from the end.
  int row = 25;
  while (row > 1 && sc.rowTrimmed(row).rfind("At least one material", 0) != 0) --row;
  ASSERT_GT(row, 1);
  for (int i = static_cast<int>(std::size(rows)) - 1; i >= 0 && row > 1; --i) {
    --row;
    EXPECT_EQ(sc.rowTrimmed(row), rows[i]) << "row " << row;
  }
}

TEST(CreateStudy, FewerThanTwoReplicatesAreLeftToTheStartUp) {
  ScriptedConsole con({"T\r", "2\r", "3\r", "1\r", "n"});
  Study s = named();
  createStudy(con, s);
  EXPECT_EQ(s.repCount, 1);  // the start-up ends the program on fewer than two
}

TEST(CreateStudy, ExistingStudyEndsTheProgram) {
  ScriptedConsole con;
  con.memFiles().put("c:\\ilswork\\study1.adm", "\"Old\",1,1,2,0\r\n\"\"\r\n\"\"\r\n\"\"\r\n\x1a");
  Study s = named();
  EXPECT_THROW(createStudy(con, s), ProgramEnd);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(4), "A file with the name <C:\\ILSWORK\\STUDY1> exists on the disc.");
  EXPECT_EQ(sc.rowTrimmed(5), "You cannot create another file with the same name. Please restart");
  EXPECT_EQ(sc.rowTrimmed(6),
            "the program and use another filename or recall the data from this file.");
  EXPECT_EQ(con.clock(), 4.0);
  EXPECT_EQ(s.studyTitle, "");
}

// --- recallStudy ---

const std::string kStoredAdm =
    std::string("\"Copper in steel\",2,3,2,-1\r\n\"Steel\",-1\r\n\"Brass\",0\r\n"
                "\"Lab 1\"\r\n\"Lab 2\"\r\n\"Lab 3\"\r\n\"Coordinator\"\r\n") +
    kEnd;

TEST(RecallStudy, ShowsTheTitleAndAsksForConfirmation) {
  ScriptedConsole con;
  con.memFiles().put("C:\\ILSWORK\\STUDY1.ADM", kStoredAdm);
  Study s = named();
  EXPECT_THROW(recallStudy(con, s), ScriptEnded);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(4), "You have recalled the disk file for Copper in steel");
  EXPECT_EQ(sc.rowTrimmed(5), "");
  EXPECT_EQ(sc.rowTrimmed(6), "If this is not the correct file, answer `N` at the prompt to halt");
  EXPECT_EQ(sc.rowTrimmed(7), "the program, get the correct filename, and restart the program.");
  EXPECT_EQ(sc.rowTrimmed(9), "Is this the correct ILS filename? (Y or N) ->");

  ScriptedConsole yes({"y"});
  yes.memFiles().put("C:\\ILSWORK\\STUDY1.ADM", kStoredAdm);
  Study r = named();
  recallStudy(yes, r);
  EXPECT_EQ(r.studyTitle, "Copper in steel");
  EXPECT_EQ(r.matCount, 2);
  EXPECT_EQ(r.labCount, 3);
  EXPECT_EQ(r.repCount, 2);
  EXPECT_EQ(r.dupMode, DupMode::PlanB);
  EXPECT_EQ(yes.screen().rowTrimmed(4), "");

  // The rest of the file, after the set-up.
  r.setUp();
  readAdmRest(yes, r);
  EXPECT_EQ(r.matDescription(1), "Steel");
  EXPECT_EQ(r.matDups(1), -1);
  EXPECT_EQ(r.matDups(2), 0);
  EXPECT_EQ(r.labName(3), "Lab 3");
  EXPECT_EQ(r.coordinator, "Coordinator");
}

TEST(RecallStudy, NoAtTheConfirmationEndsTheProgram) {
  ScriptedConsole con({"n"});
  con.memFiles().put("C:\\ILSWORK\\STUDY1.ADM", kStoredAdm);
  Study s = named();
  EXPECT_THROW(recallStudy(con, s), ProgramEnd);
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

TEST(RecallStudy, MissingFileEndsTheProgram) {
  ScriptedConsole con;
  Study s = named();
  EXPECT_THROW(recallStudy(con, s), ProgramEnd);
  EXPECT_EQ(con.screen().rowTrimmed(4), "No file C:\\ILSWORK\\STUDY1 has been found.");
  EXPECT_EQ(con.screen().rowTrimmed(5), "Restart program.");
}

TEST(RecallStudy, MalformedFileEndsTheProgramNamingIt) {
  const std::pair<std::string, std::string> cases[] = {
      {kStoredAdm.substr(0, kStoredAdm.size() - 16), "C:\\ILSWORK\\STUDY1.ADM:7: text expected"},
      {"\"Copper\",two,3,2,0\r\n", "C:\\ILSWORK\\STUDY1.ADM:1: number expected"},
      {"\"T\",192,3,2,0\r\n", "C:\\ILSWORK\\STUDY1.ADM:1: 192 test materials: at most 191 have a letter"},
      {"\"T\",0,3,2,0\r\n", "C:\\ILSWORK\\STUDY1.ADM:1: at least 1 test material expected"},
  };
  for (const auto& [bytes, error] : cases) {
    ScriptedConsole con({"y"});
    con.memFiles().put("C:\\ILSWORK\\STUDY1.ADM", bytes);
    Study s = named();
    EXPECT_THROW(recallStudy(con, s), ProgramEnd);
    EXPECT_EQ(con.screen().rowTrimmed(4), "The file C:\\ILSWORK\\STUDY1.ADM cannot be read:");
    EXPECT_EQ(con.screen().rowTrimmed(5), error);
    EXPECT_EQ(con.screen().rowTrimmed(6), "Restart program.");
  }
}

TEST(RecallStudy, ReadsHandWrittenAdmFiles) {
  ScriptedConsole con({"y"});
  con.memFiles().put("C:\\ILSWORK\\STUDY1.ADM",
                     "\"Hand made\" , 02 ,1,2.0,-1\n\"M1\",-1\nM2 unquoted  ,0\n\"Lab\"\n\"C\"\n");
  Study s = named();
  recallStudy(con, s);
  s.setUp();
  readAdmRest(con, s);
  EXPECT_EQ(s.studyTitle, "Hand made");
  EXPECT_EQ(s.matCount, 2);
  EXPECT_EQ(s.repCount, 2);
  EXPECT_EQ(s.matDescription(2), "M2 unquoted");
  EXPECT_EQ(s.matDups(1), -1);
  EXPECT_EQ(s.labName(1), "Lab");
  EXPECT_EQ(s.coordinator, "C");
}

// --- enterIdentities ---

TEST(EnterIdentities, WithoutNamesAndDuplicatesAsksNothingAfterTheKey) {
  ScriptedConsole con({"n"});
  Study s = setUpStudy(2, 3, 2, 0);
  s.studyTitle = "T";
  EXPECT_THROW(enterIdentities(con, s), ScriptEnded);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(8),
            "Do you want to identify labs and test materials by names? (Y or N) -> N");
  EXPECT_EQ(sc.rowTrimmed(9),
            "The program assigns sequential numbers to labs (1,2,...) and letters");
  EXPECT_EQ(sc.rowTrimmed(12), "strictly during data entry and statistics interpretation.");
  EXPECT_EQ(sc.rowTrimmed(14), "Touch any key to continue.");

  ScriptedConsole run({"n", "x"});
  Study t = setUpStudy(2, 3, 2, 0);
  t.studyTitle = "T";
  enterIdentities(run, t);
  EXPECT_TRUE(run.scriptDone());
  EXPECT_EQ(*run.memFiles().read(t.admFile),
            std::string("\"T\",2,3,2,0\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n") + kEnd);
  EXPECT_FALSE(t.admUnsaved);
}

TEST(EnterIdentities, WithoutNamesInPlanBAsksEachMaterial) {
  ScriptedConsole con({"n", " ", "y"});
  Study s = setUpStudy(2, 1, 2, -1);
  EXPECT_THROW(enterIdentities(con, s), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "Material B - Duplicate results for each replicate? (Y or N) ->");
  ScriptedConsole run({"n", " ", "y", "n"});
  Study t = setUpStudy(2, 1, 2, -1);
  t.studyTitle = "T";
  enterIdentities(run, t);
  EXPECT_EQ(t.matDups(1), -1);
  EXPECT_EQ(t.matDups(2), 0);
  EXPECT_EQ(*run.memFiles().read(t.admFile),
            std::string("\"T\",2,1,2,-1\r\n\"\",-1\r\n\"\",0\r\n\"\"\r\n\"\"\r\n") + kEnd);
}

TEST(EnterIdentities, NamesWithARedoOfTheMaterials) {
  ScriptedConsole con({"y",
                       "Steel\r", "y", "Brass\r", "n", "n",  // redo the materials
                       "Steel, low alloy\r", "n", "  Brass  \r", "y", "y",
                       "Lab 1\r", "Lab 2\r", "Lab 3\r", "y",
                       "Dr. A. Smith, 1 Main Street\r", "y"});
  Study s = setUpStudy(2, 3, 2, 1);
  s.studyTitle = "Plan B, day to day";
  enterIdentities(con, s);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(*con.memFiles().read(s.admFile),
            std::string("\"Plan B, day to day\",2,3,2,1\r\n"
                        "\"Steel, low alloy\",0\r\n"
                        "\"  Brass  \",-1\r\n"
                        "\"Lab 1\"\r\n\"Lab 2\"\r\n\"Lab 3\"\r\n"
                        "\"Dr. A. Smith, 1 Main Street\"\r\n") +
                kEnd);
}

TEST(EnterIdentities, ScreensOfTheNamesPath) {
  ScriptedConsole con({"y", "Steel\r", "y"});
  Study s = setUpStudy(2, 3, 2, -1);
  EXPECT_THROW(enterIdentities(con, s), ScriptEnded);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(4), "Enter the identity of each test material in the order you wish to");
  EXPECT_EQ(sc.rowTrimmed(5), "enter the ILS test data submitted by each lab. The program assigns");
  EXPECT_EQ(sc.rowTrimmed(6), "sequential labels (A, B,...) to identify the materials in");
  EXPECT_EQ(sc.rowTrimmed(7), "printed tables. Identifiers may include names, types, etc.");
  EXPECT_EQ(sc.rowTrimmed(9), "   1- Steel");
  EXPECT_EQ(sc.rowTrimmed(10), "Duplicate results for each replicate? (Y or N) -> Y");
  EXPECT_EQ(sc.rowTrimmed(11), "   2-");

  ScriptedConsole labs({"y", "A\r", "y", "B\r", "n", "y", "One\r"});
  Study t = setUpStudy(2, 3, 2, -1);
  EXPECT_THROW(enterIdentities(labs, t), ScriptEnded);
  EXPECT_EQ(labs.screen().rowTrimmed(4), "Enter names of cooperating laboratories. The program");
  EXPECT_EQ(labs.screen().rowTrimmed(6), "laboratories in printed tables.");
  EXPECT_EQ(labs.screen().rowTrimmed(8), "   1- One");
  EXPECT_EQ(labs.screen().rowTrimmed(9), "   2-");
}

TEST(EnterIdentities, FailedAdmWriteKeepsTheStudy) {
  ScriptedConsole con({"n", " ", " "});
  con.memFiles().failWrites = "No such file or directory";
  Study s = setUpStudy(1, 1, 2, 0);
  enterIdentities(con, s);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_TRUE(s.admUnsaved);
  EXPECT_TRUE(hasUnsavedWork(s));
}

// --- The whole program ---

std::vector<Typed> newStudyScript() {
  return {Key::Enter, "n", "STUDY1\r", "c", Key::Enter,
          "Copper in steel\r", "2\r", "3\r", "2\r", "n",  // title, counts, no duplicates
          "n", " ",                                      // no names
          "n",                                           // no verification
          "s", Key::Enter,                               // save files to disk
          "x", Key::Enter};                              // exit
}

TEST(IlscalcStudyFiles, NewStudySavedAndRecalledInALaterRun) {
  ScriptedConsole first(newStudyScript());
  Study s;
  runIlscalc(first, s);
  EXPECT_TRUE(first.scriptDone());
  const std::string adm = *first.memFiles().read("STUDY1.ADM");
  EXPECT_EQ(adm, std::string("\"Copper in steel\",2,3,2,0\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                             "\"\"\r\n\"\"\r\n") +
                     kEnd);
  EXPECT_EQ(first.memFiles().paths().size(), 4u);

  ScriptedConsole second({Key::Enter, "n", "study1\r", "r", Key::Enter});
  for (const std::string& p : first.memFiles().paths()) {
    second.memFiles().put(p, *first.memFiles().read(p));
  }
  Study r;
  EXPECT_THROW(runIlscalc(second, r), ScriptEnded);
  EXPECT_EQ(second.screen().rowTrimmed(4), "You have recalled the disk file for Copper in steel");
}

TEST(IlscalcStudyFiles, RecallLoadsEveryFileAndShowsTheMainMenu) {
  ScriptedConsole first(newStudyScript());
  Study s;
  runIlscalc(first, s);

  ScriptedConsole second({Key::Enter, "n", "study1\r", "r", Key::Enter, "y", "n"});
  for (const std::string& p : first.memFiles().paths()) {
    second.memFiles().put(p, *first.memFiles().read(p));
  }
  Study r;
  EXPECT_THROW(runIlscalc(second, r), ScriptEnded);
  EXPECT_FALSE(r.newStudy);
  EXPECT_TRUE(r.dataEntered);
  EXPECT_TRUE(r.statsAvailable);
  EXPECT_TRUE(r.fileOk);
  EXPECT_FALSE(hasUnsavedWork(r));
  // "Copper in steel" has 15 characters: 40 - 16/2 = 32.
  EXPECT_EQ(second.screen().text(3, 32, 15), "Copper in steel");
  EXPECT_EQ(second.screen().text(5, 36, 9), "Main Menu");
}

// A write that failed at creation leaves the .ADM file unsaved: exit asks first, and a save
// that fails again returns to the Main Menu instead of ending.
TEST(IlscalcStudyFiles, ExitAfterAFailedSaveReturnsToTheMainMenu) {
  const std::vector<Typed> start = {Key::Enter, "n", "STUDY1\r", "c", Key::Enter, "T\r", "1\r",
                                    "1\r", "2\r", "n", "n", " ", " ", "n", "x", Key::Enter};
  ScriptedConsole con(start);
  con.type("y");
  con.type(" ");
  con.memFiles().failWrites = "No space left on device";
  Study s;
  EXPECT_THROW(runIlscalc(con, s), ScriptEnded);
  EXPECT_EQ(con.screen().text(5, 36, 9), "Main Menu");
  EXPECT_TRUE(con.memFiles().paths().empty());
  EXPECT_TRUE(s.admUnsaved);

  ScriptedConsole leave(start);
  leave.type("n");
  leave.memFiles().failWrites = "No space left on device";
  Study t;
  runIlscalc(leave, t);
  EXPECT_TRUE(leave.scriptDone());
}

// A long directory: the messages that name a file are folded at its separators and blanks, so
// no word or name is cut at column 80.
TEST(IlscalcStudyFiles, DamagedFileInALongDirectoryIsNamedWithoutCuttingAWord) {
  const std::string dir = "C:\\ILSWORK\\INTERLABORATORY-STUDIES\\COPPER-IN-STEEL\\ROUND-ROBIN-2026\\";
  ScriptedConsole con({dir, Key::Enter, "n", "STUDY1\r", "r", Key::Enter, "y"});
  con.memFiles().put(dir + "STUDY1.ADM", kStoredAdm);
  con.memFiles().put(dir + "STUDY1.STA", "0,1\r\n");
  Study s;
  EXPECT_THROW(runIlscalc(con, s), ScriptEnded);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(4), "The file " + dir);
  EXPECT_EQ(sc.rowTrimmed(5), "STUDY1.STA cannot be read:");
  EXPECT_EQ(sc.rowTrimmed(6), dir);
  EXPECT_EQ(sc.rowTrimmed(7), "STUDY1.STA:2: number expected");
  EXPECT_EQ(sc.rowTrimmed(8), "The study goes on without the statistics of that file.");
  EXPECT_EQ(sc.rowTrimmed(9),
            "Its contents are kept in C:\\ILSWORK\\INTERLABORATORY-STUDIES\\COPPER-IN-STEEL\\");
  EXPECT_EQ(sc.rowTrimmed(10), "ROUND-ROBIN-2026\\STUDY1.STA.BAD, since saving replaces it.");
  EXPECT_EQ(sc.rowTrimmed(12), "Touch any key to continue.");
}

// The notice about an interrupted save names the study by its path: folded the same way.
TEST(IlscalcStudyFiles, JournalNoticeInALongDirectoryIsFoldedAtSeparators) {
  const std::string dir = "C:\\ILSWORK\\INTERLABORATORY-STUDIES\\COPPER-IN-STEEL\\ROUND-ROBIN-2026\\";
  ScriptedConsole con({dir, Key::Enter, "n", "STUDY1\r"});
  con.memFiles().put(dir + "STUDY1.ADM", kStoredAdm);
  con.memFiles().put(dir + "STUDY1.JNL", "ILS study journal\nkept\t../T.ADM\nend\n");
  Study s;
  EXPECT_THROW(runIlscalc(con, s), ProgramEnd);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(4), dir + "STUDY1.JNL:");
  EXPECT_EQ(sc.rowTrimmed(5),
            "not a journal of the study C:\\ILSWORK\\INTERLABORATORY-STUDIES\\COPPER-IN-STEEL\\");
  EXPECT_EQ(sc.rowTrimmed(6), "ROUND-ROBIN-2026\\STUDY1; check its files and remove it");
  EXPECT_EQ(sc.rowTrimmed(7), "Restart program.");
}

}  // namespace
}  // namespace ils
