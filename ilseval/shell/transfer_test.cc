#include "ilseval/shell/transfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/console/scripted_console.h"
#include "eval/study_test_data.h"

namespace ils {
namespace {

using testing::kLeadInSoilAdm;
using testing::kLeadInSoilSta;
using testing::plainStudy;

void runUntilSpent(const std::function<void()>& f) {
  try {
    f();
  } catch (const ScriptEnded&) {
  }
}

TEST(CheckStudyFiles, NameTypedInAnotherCaseFindsTheStudy) {
  ScriptedConsole con({"mystudy", Key::Enter, "y"});
  con.memFiles().put("C:/ILS/MyStudy.ADM", kLeadInSoilAdm);
  con.memFiles().put("C:/ILS/MyStudy.STA", kLeadInSoilSta);
  EvalData d;
  d.dataDir = "C:\\ILS\\";
  ASSERT_TRUE(checkStudyFiles(con, d));
  EXPECT_EQ(d.baseName, "C:\\ILS\\MYSTUDY");
  ASSERT_TRUE(readStudy(con, d));
  EXPECT_TRUE(d.dataTransferred);
  EXPECT_TRUE(d.hasMinSD);
  EXPECT_EQ(d.evalCount, 2);
  EXPECT_NEAR(d.evalMean[1], 12.345, 12.345e-7);
  EXPECT_TRUE(con.scriptDone());
}

TEST(CheckStudyFiles, MissingHeaderFile) {
  ScriptedConsole con({"nofile", Key::Enter});
  EvalData d;
  runUntilSpent([&] { static_cast<void>(checkStudyFiles(con, d)); });
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "   Enter diskfile name (less than 9 characters): nofile");
  EXPECT_EQ(con.screen().rowTrimmed(5), "No ILS file 'NOFILE.ADM' exists in directory");
  EXPECT_EQ(con.screen().rowTrimmed(6),
            "Do you wish to see a list of ILS file names? (Y or N) ->");

  ScriptedConsole no({"nofile", Key::Enter, "n"});
  EXPECT_FALSE(checkStudyFiles(no, d));
  EXPECT_TRUE(d.fileOk);
  EXPECT_EQ(no.screen().rowTrimmed(5), "");
}

TEST(CheckStudyFiles, MissingStatisticsThenASecondAttempt) {
  ScriptedConsole con({"study1", Key::Enter});
  con.memFiles().put("STUDY1.ADM", kLeadInSoilAdm);
  EvalData d;
  runUntilSpent([&] { static_cast<void>(checkStudyFiles(con, d)); });
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(5), "    The file 'STUDY1' does not have stored statistics.");
  EXPECT_EQ(s.rowTrimmed(6), "If you wish to evaluate the statistics for this ILS, return to the");
  EXPECT_EQ(s.rowTrimmed(7),
            "ILSCALC program to calculate and store the statistics for this ILS, or");
  EXPECT_EQ(s.rowTrimmed(8), "you may select another ILS file name.");
  EXPECT_EQ(s.rowTrimmed(9), "");
  EXPECT_EQ(s.rowTrimmed(10), "Do you wish to see a list of ILS statistics files? (Y or N) ->");

  // After the failed attempt the same name is tried again once the statistics exist.
  ScriptedConsole again({"study1", Key::Enter, "n", "study1", Key::Enter});
  again.memFiles().put("STUDY1.ADM", kLeadInSoilAdm);
  EXPECT_FALSE(checkStudyFiles(again, d));
  again.memFiles().put("STUDY1.STA", kLeadInSoilSta);
  EXPECT_TRUE(checkStudyFiles(again, d));
}

TEST(ReadStudy, ConfirmationAndRejection) {
  ScriptedConsole con({"n", "n"});
  con.memFiles().put("S.ADM", kLeadInSoilAdm);
  con.memFiles().put("S.STA", kLeadInSoilSta);
  EvalData d;
  d.baseName = "S";
  EXPECT_THROW(static_cast<void>(readStudy(con, d)), ProgramEnd);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(4), "You must restart the program to select the proper file name.");
  EXPECT_EQ(s.rowTrimmed(6),
            "Do you wish to see a list of existing ILS statistics files? (Y or N) -> N");
  EXPECT_EQ(s.rowTrimmed(7), "Exiting the ILSEVAL program.");

  ScriptedConsole ask;
  ask.memFiles().put("S.ADM", kLeadInSoilAdm);
  ask.memFiles().put("S.STA", kLeadInSoilSta);
  runUntilSpent([&] { static_cast<void>(readStudy(ask, d)); });
  EXPECT_EQ(ask.screen().rowTrimmed(4), "You have recalled the ILS statistics for Lead in soil");
  EXPECT_EQ(ask.screen().rowTrimmed(5), "");
  EXPECT_EQ(ask.screen().rowTrimmed(6), "Is this the correct ILS file? (Y or N) ->");
}

TEST(ReadStudy, ALongTitleStartsOnTheNextLine) {
  // A title of 45 characters does not fit after the 41 of the sentence: it moves down whole.
  const std::string title = "Lead, cadmium and zinc in contaminated soils.";
  ScriptedConsole con;
  con.memFiles().put("S.ADM", "\"" + title + kLeadInSoilAdm.substr(kLeadInSoilAdm.find('"', 1)));
  con.memFiles().put("S.STA", kLeadInSoilSta);
  EvalData d;
  d.baseName = "S";
  runUntilSpent([&] { static_cast<void>(readStudy(con, d)); });
  EXPECT_EQ(con.screen().rowTrimmed(4), "You have recalled the ILS statistics for");
  EXPECT_EQ(con.screen().rowTrimmed(5), title);
  EXPECT_EQ(con.screen().rowTrimmed(6), "");
  EXPECT_EQ(con.screen().rowTrimmed(7), "Is this the correct ILS file? (Y or N) ->");
}

TEST(ReadStudy, CautionsForStatisticsThatAreMissing) {
  const auto [adm, sta] =
      plainStudy({{0, "5", "1", "2"}, {0, "999999", "999999", "999999"}, {0, "7", "1", "2"}}, 2, 2);
  ScriptedConsole con;
  con.memFiles().put("P.ADM", adm);
  con.memFiles().put("P.STA", sta);
  EvalData d;
  d.baseName = "P";
  runUntilSpent([&] { static_cast<void>(readStudy(con, d)); });
  EXPECT_EQ(con.screen().rowTrimmed(6),
            "Caution: the study holds no statistics for material(s) B");

  const auto [adm0, sta0] = plainStudy({{0, "0", "0", "0"}, {0, "0", "0", "0"}}, 2, 2);
  ScriptedConsole zero;
  zero.memFiles().put("P.ADM", adm0);
  zero.memFiles().put("P.STA", sta0);
  runUntilSpent([&] { static_cast<void>(readStudy(zero, d)); });
  EXPECT_EQ(zero.screen().rowTrimmed(6),
            "Caution: every statistic of this study is 0. Calculate the statistics in");
  EXPECT_EQ(zero.screen().rowTrimmed(9), "Is this the correct ILS file? (Y or N) ->");
}

TEST(ReadStudy, UnreadableStudyLeavesTheDataAsTheyWere) {
  ScriptedConsole con({"k"});
  con.memFiles().put("S.ADM", kLeadInSoilAdm);
  con.memFiles().put("S.STA", kLeadInSoilSta.substr(0, 40));
  EvalData d;
  d.baseName = "S";
  EXPECT_FALSE(readStudy(con, d));
  EXPECT_FALSE(d.dataTransferred);
  EXPECT_FALSE(d.hasMinSD);
  EXPECT_EQ(d.evalCount, 0);
  EXPECT_TRUE(d.evalMean.empty());

  ScriptedConsole seen;
  seen.memFiles().put("S.ADM", kLeadInSoilAdm);
  seen.memFiles().put("S.STA", kLeadInSoilSta.substr(0, 40));
  runUntilSpent([&] { static_cast<void>(readStudy(seen, d)); });
  EXPECT_EQ(seen.screen().rowTrimmed(4), "   The ILS study S cannot be read:");
  EXPECT_EQ(seen.screen().rowTrimmed(6), "   S.STA:4: number expected");
}

// A study whose files were being replaced when the writing program stopped is put back before
// its statistics are taken over, and the screen says so.
TEST(CheckStudyFiles, InterruptedReplaceIsPutBackFirst) {
  ScriptedConsole con({"study1", Key::Enter});
  MemFileSystem& files = con.memFiles();
  files.put("STUDY1.ADM", kLeadInSoilAdm);
  files.put("STUDY1.STA", "half of a new statistics file");
  files.put("STUDY1.STA.OLD", kLeadInSoilSta);
  files.put("STUDY1.CMT", "new comments");
  files.put("STUDY1.JNL", "ILS study journal\nkept\tSTUDY1.STA\nnew\tSTUDY1.CMT\nend\n");
  EvalData d;
  runUntilSpent([&] { static_cast<void>(checkStudyFiles(con, d)); });
  const std::string shown = con.screen().rowTrimmed(4) + " " + con.screen().rowTrimmed(5);
  EXPECT_EQ(shown, "STUDY1: its files were being replaced when the writing program stopped; the "
                   "earlier study was put back");
  EXPECT_EQ(files.read("STUDY1.STA"), std::string(kLeadInSoilSta));
  EXPECT_EQ(files.paths(), (std::vector<std::string>{"STUDY1.ADM", "STUDY1.STA"}));
}

}  // namespace
}  // namespace ils
