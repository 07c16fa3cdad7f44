#include "ilscalc/shell/study_io.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console/scripted_console.h"
#include "tests/study_fixture.h"

namespace ils {
namespace {

const char* const kEnd = "\x1a";

using testing::makeStoredStudy;

int countLines(const std::string& bytes) {
  int n = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++n;
  }
  return n;
}

// --- Readers ---

TEST(StudyFiles, EveryFileReadsBackWhatWasSaved) {
  ScriptedConsole con;
  Study s = makeStoredStudy(2, 3, 2, 1);
  s.studyTitle = "Round trip";
  s.matDups(2) = -1;
  s.matDescription(1) = "First, with comma";
  s.labName(3) = "Third lab";
  s.coordinator = "Coordinator";
  s.matComment(1) = "line one\rline two";
  s.result(1, 2, 1) = 0.1f;
  s.resultText(1, 2, 1) = text12("0.1");
  s.dupResult(2, 3, 2, 2) = 1.5e-7f;
  s.dupResultText(2, 3, 2, 2) = text12("1.5E-07");
  s.scalePower(2) = 3;
  s.matMean(2) = 1.0 / 3.0;
  s.sMatDay(2) = 2.5e-30;
  s.fMat(2) = 12345.678;
  s.hPct(2, 3) = 9999;
  s.kFlag(1, 1) = -1;
  s.cellSD(2, 2) = 0.1;
  s.scaledResult(2, 3, 2) = 0.1f;
  con.memFiles().put(s.admFile, admBytes(s));
  saveStudyFiles(con, s);

  Study r = makeStoredStudy(2, 3, 2, 1);
  ASSERT_EQ(parseAdmRest(*con.memFiles().read(s.admFile), s.admFile, r).message(), "");
  EXPECT_TRUE(loadComments(con, r));
  EXPECT_TRUE(loadData(con, r));
  EXPECT_TRUE(loadStatistics(con, r));
  EXPECT_EQ(r.matDescription.raw(), s.matDescription.raw());
  EXPECT_EQ(r.matDups.raw(), s.matDups.raw());
  EXPECT_EQ(r.labName.raw(), s.labName.raw());
  EXPECT_EQ(r.coordinator, s.coordinator);
  EXPECT_EQ(r.matComment.raw(), s.matComment.raw());
  EXPECT_EQ(r.result.raw(), s.result.raw());
  EXPECT_EQ(r.resultText.raw(), s.resultText.raw());
  EXPECT_EQ(r.dupResult.raw(), s.dupResult.raw());
  EXPECT_EQ(r.dupResultText.raw(), s.dupResultText.raw());
  EXPECT_EQ(r.scalePower.raw(), s.scalePower.raw());
  EXPECT_EQ(r.matMean.raw(), s.matMean.raw());
  EXPECT_EQ(r.sMatDay.raw(), s.sMatDay.raw());
  EXPECT_EQ(r.fMat.raw(), s.fMat.raw());
  EXPECT_EQ(r.hPct.raw(), s.hPct.raw());
  EXPECT_EQ(r.kFlag.raw(), s.kFlag.raw());
  EXPECT_EQ(r.cellSD.raw(), s.cellSD.raw());
  EXPECT_EQ(r.scaledResult.raw(), s.scaledResult.raw());
  EXPECT_TRUE(r.dataEntered);
  EXPECT_TRUE(r.statsAvailable);
  EXPECT_TRUE(r.fileOk);
}

TEST(StudyFiles, ReadersAcceptHandWrittenFiles) {
  // LF-only, no end byte, both exponent letters, leading zeros, unpadded result texts.
  ScriptedConsole con;
  Study s = makeStoredStudy(1, 1, 2, 0);
  con.memFiles().put(s.dtaFile, "0.5,\"0.5\"\n1.25E+01,12.5\n");
  con.memFiles().put(s.staFile,
                     "0,1,1.25D+01\n0.5,2.5d-01\n-0,00,1,2\n12.5,0.0,-0.5E+00\n1.2E1\n13\n");
  con.memFiles().put(s.cmtFile, "\"re-tested\"");
  ASSERT_TRUE(loadData(con, s));
  ASSERT_TRUE(loadStatistics(con, s));
  ASSERT_TRUE(loadComments(con, s));
  EXPECT_EQ(s.result(1, 1, 1), 0.5f);
  EXPECT_EQ(s.resultText(1, 1, 1), "0.5         ");
  EXPECT_EQ(s.result(1, 1, 2), 12.5f);
  EXPECT_EQ(s.resultText(1, 1, 2), "12.5        ");
  EXPECT_EQ(s.matMean(1), 12.5);
  EXPECT_EQ(s.sMin(1), 0.5);
  EXPECT_EQ(s.sR(1), 0.25);
  EXPECT_EQ(s.kFlag(1, 1), 2);
  EXPECT_EQ(s.cellDev(1, 1), -0.5);
  EXPECT_EQ(s.scaledResult(1, 1, 1), 12.0f);
  EXPECT_EQ(s.scaledResult(1, 1, 2), 13.0f);
  EXPECT_EQ(s.matComment(1), "re-tested");
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

TEST(StudyFiles, MissingOptionalFilesAreSilent) {
  ScriptedConsole con;
  Study s = makeStoredStudy(1, 1, 2, 0);
  EXPECT_FALSE(loadComments(con, s));
  EXPECT_FALSE(loadData(con, s));
  EXPECT_FALSE(loadStatistics(con, s));
  EXPECT_TRUE(s.fileOk);
  EXPECT_FALSE(s.dataEntered);
  EXPECT_FALSE(s.statsAvailable);
  EXPECT_EQ(s.matComment(1), kNoComment);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "");
}

// A damaged optional file: named on the screen with where it is wrong, the study keeps what it
// had, and its flag stays as it was.
struct Damaged {
  const char* ext;
  const char* bytes;
  const char* error;
  const char* without;
};

TEST(StudyFiles, DamagedOptionalFileIsReportedAndLeftOut) {
  const Damaged cases[] = {
      {"DTA", "12.5,\"12.5\"\r\n", "C:\\ILSWORK\\STUDY1.DTA:2: number expected", "results"},
      {"DTA", "12.5,\"12.5\"\r\n\"12.5\",\"x\"\r\n", "C:\\ILSWORK\\STUDY1.DTA:2: number expected",
       "results"},
      {"STA", "0,1,5\r\n1,2\r\n0,0,0,0\r\n1,2,3\r\n4\r\n", "C:\\ILSWORK\\STUDY1.STA:6: number expected",
       "statistics"},
      {"STA", "0,1,5\r\n1,abc\r\n", "C:\\ILSWORK\\STUDY1.STA:2: number expected", "statistics"},
      {"CMT", "\"cut short", "C:\\ILSWORK\\STUDY1.CMT:1: closing double quote expected", "comments"},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.bytes);
    ScriptedConsole con({" "});
    Study s = makeStoredStudy(1, 1, 2, 0);
    const std::string file = s.baseName + "." + c.ext;
    con.memFiles().put(file, c.bytes);
    bool taken = std::string(c.ext) == "DTA"   ? loadData(con, s)
                 : std::string(c.ext) == "STA" ? loadStatistics(con, s)
                                               : loadComments(con, s);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(con.scriptDone());  // the message waited for the key
    EXPECT_TRUE(s.fileOk);
    EXPECT_FALSE(s.dataEntered);
    EXPECT_FALSE(s.statsAvailable);
    EXPECT_EQ(s.result(1, 1, 1), kMissingValue);
    EXPECT_EQ(s.resultText(1, 1, 1), kMissingText);
    EXPECT_EQ(s.matMean(1), 0.0);
    EXPECT_EQ(s.labsUsed(1), 0);
    EXPECT_EQ(s.matComment(1), kNoComment);
  }
}

TEST(StudyFiles, DamagedFileMessageNamesTheFileAndThePlace) {
  ScriptedConsole con;
  Study s = makeStoredStudy(1, 1, 2, 0);
  con.memFiles().put(s.staFile, "0,1\r\n");
  EXPECT_THROW(loadStatistics(con, s), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(4), "The file C:\\ILSWORK\\STUDY1.STA cannot be read:");
  EXPECT_EQ(con.screen().rowTrimmed(5), "C:\\ILSWORK\\STUDY1.STA:2: number expected");
  EXPECT_EQ(con.screen().rowTrimmed(6), "The study goes on without the statistics of that file.");
  EXPECT_EQ(con.screen().rowTrimmed(7),
            "Its contents are kept in C:\\ILSWORK\\STUDY1.STA.BAD, since saving replaces it.");
  EXPECT_EQ(con.screen().rowTrimmed(9), "Touch any key to continue.");
  EXPECT_EQ(con.memFiles().read("C:\\ILSWORK\\STUDY1.STA.BAD"), "0,1\r\n");
}

TEST(StudyFiles, DamagedFileWhoseCopyFailsSaysSavingReplacesIt) {
  ScriptedConsole con;
  Study s = makeStoredStudy(1, 1, 2, 0);
  con.memFiles().put(s.dtaFile, "x");
  con.memFiles().failWrites = "No space left on device";
  EXPECT_THROW(loadData(con, s), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(7),
            "Saving the study will replace it: copy it elsewhere first to keep it.");
}

TEST(StudyFiles, StatisticsRecordBFollowsTheMaterialFlag) {
  ScriptedConsole con;
  Study s = makeStoredStudy(2, 1, 2, -1);
  s.matDups(2) = -1;
  // Material A: A, C, D, E, F, F; material B: A, B, C, D, E, F, F.
  con.memFiles().put(s.staFile,
                     "0,1,1\r\n2,3\r\n0,0,0,0\r\n1,2,3\r\n1\r\n2\r\n"
                     "1,1,4\r\n5,6\r\n7,8\r\n0,0,0,0\r\n1,2,3\r\n1\r\n2\r\n");
  ASSERT_TRUE(loadStatistics(con, s));
  EXPECT_EQ(s.sMatDay(1), 0.0);
  EXPECT_EQ(s.sMin(1), 2.0);
  EXPECT_EQ(s.sMatDay(2), 5.0);
  EXPECT_EQ(s.fMat(2), 6.0);
  EXPECT_EQ(s.sR(2), 8.0);
}

TEST(StudyFiles, MalformedAdmRestEndsTheProgramNamingTheFile) {
  ScriptedConsole con;
  Study s = makeStoredStudy(2, 1, 2, -1);
  s.admHeld = "\"T\",2,1,2,-1\r\n\"A\",-1\r\n\"B\"\r\n\"Lab\"\r\n";
  EXPECT_THROW(readAdmRest(con, s), ProgramEnd);
  EXPECT_EQ(con.screen().rowTrimmed(4), "The file C:\\ILSWORK\\STUDY1.ADM cannot be read:");
  EXPECT_EQ(con.screen().rowTrimmed(5), "C:\\ILSWORK\\STUDY1.ADM:4: number expected");
  EXPECT_EQ(con.screen().rowTrimmed(6), "Restart program.");
  EXPECT_EQ(s.matDescription(1), "");
}

TEST(StudyFiles, ReadersIgnoreRecordsAfterTheLastExpectedOne) {
  ScriptedConsole con;
  Study s = makeStoredStudy(2, 1, 2, 0);
  // One comment record too many: both comments of the study are taken, the third is not read.
  con.memFiles().put(s.cmtFile, "\"first\"\r\n\"second\"\r\n\"one too many\"\r\n\x1a");
  ASSERT_TRUE(loadComments(con, s));
  EXPECT_EQ(s.matComment(1), "first");
  EXPECT_EQ(s.matComment(2), "second");
  // A .DTA with a fifth result line and a stray text after it.
  con.memFiles().put(s.dtaFile, "1,\"1\"\r\n2,\"2\"\r\n3,\"3\"\r\n4,\"4\"\r\n5,\"5\"\r\nnot data\r\n");
  ASSERT_TRUE(loadData(con, s));
  EXPECT_EQ(s.result(2, 1, 2), 4.0f);
  // A .STA with a third material.
  const std::string material = "0,1,5\r\n1,2\r\n0,0,0,0\r\n1,2,3\r\n4\r\n6\r\n";
  con.memFiles().put(s.staFile, material + material + material + "junk\r\n");
  ASSERT_TRUE(loadStatistics(con, s));
  EXPECT_EQ(s.matMean(2), 5.0);
  EXPECT_EQ(s.scaledResult(2, 1, 2), 6.0f);
  // An .ADM with a record after the coordinator.
  ASSERT_EQ(parseAdmRest("\"T\",2,1,2,0\r\n\"A\"\r\n\"B\"\r\n\"Lab\"\r\n\"C\"\r\n\"extra\"\r\n",
                         s.admFile, s)
                      .message(),
            "");
  EXPECT_EQ(s.coordinator, "C");
  // What the counts call for is still checked: a malformed last expected record is refused.
  const Status read = parseComments("\"first\"\r\n\"second\"x\r\n\"third\"\r\n", s.cmtFile, s);
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(read.message(), "C:\\ILSWORK\\STUDY1.CMT:2: comma or line end expected after a text");
  EXPECT_EQ(s.matComment(2), "second");
}

// --- Saving ---

TEST(StudyFiles, SaveStudyFilesWritesThreeFilesAndClearsTheFlags) {
  ScriptedConsole con;
  Study s = makeStoredStudy(2, 3, 2, 0);
  s.dataChanged = s.commentsChanged = s.statsChanged = true;
  saveStudyFiles(con, s);
  EXPECT_EQ(countLines(*con.memFiles().read(s.cmtFile)), 2);
  EXPECT_EQ(countLines(*con.memFiles().read(s.dtaFile)), 12);
  EXPECT_EQ(countLines(*con.memFiles().read(s.staFile)), 28);
  EXPECT_FALSE(con.memFiles().read(s.admFile));  // the .ADM file is not rewritten
  EXPECT_FALSE(hasUnsavedWork(s));
  EXPECT_TRUE(s.dataEntered);
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

TEST(StudyFiles, FailedSaveKeepsTheStudyAndTheEarlierFiles) {
  ScriptedConsole con({" "});
  Study s = makeStoredStudy(1, 1, 2, 0);
  con.memFiles().put(s.dtaFile, "earlier");
  con.memFiles().failWrites = "No space left on device";
  s.dataChanged = true;
  s.result(1, 1, 1) = 7;
  saveStudyFiles(con, s);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(*con.memFiles().read(s.dtaFile), "earlier");
  EXPECT_TRUE(s.dataChanged);
  EXPECT_FALSE(s.dataEntered);
  EXPECT_EQ(s.result(1, 1, 1), 7.0f);

  // The message names each file and the reason; shown again to check its rows.
  ScriptedConsole shown;
  shown.memFiles().failWrites = "No space left on device";
  EXPECT_THROW(saveStudyFiles(shown, s), ScriptEnded);
  const Screen& sc = shown.screen();
  EXPECT_EQ(sc.rowTrimmed(4), "Could not write C:\\ILSWORK\\STUDY1.CMT: No space left on device");
  EXPECT_EQ(sc.rowTrimmed(5), "Could not write C:\\ILSWORK\\STUDY1.DTA: No space left on device");
  EXPECT_EQ(sc.rowTrimmed(6), "Could not write C:\\ILSWORK\\STUDY1.STA: No space left on device");
  EXPECT_EQ(sc.rowTrimmed(8), "Nothing is lost: the study is still in memory, and files saved earlier");
  EXPECT_EQ(sc.rowTrimmed(12), "Touch any key to continue.");

  // Once the problem is gone, the next save succeeds.
  con.memFiles().failWrites.clear();
  saveStudyFiles(con, s);
  EXPECT_FALSE(hasUnsavedWork(s));
  EXPECT_EQ(*con.memFiles().read(s.dtaFile), dtaBytes(s));
}

TEST(StudyFiles, SingleWritersReportTheirOwnFailure) {
  ScriptedConsole con({" ", " ", " "});
  Study s = makeStoredStudy(1, 1, 2, 0);
  con.memFiles().failWrites = "Read-only file system";
  s.commentsChanged = s.statsChanged = true;
  EXPECT_EQ(saveComments(con, s), Status::failure(s.cmtFile + ": Read-only file system"));
  EXPECT_FALSE(saveData(con, s));
  EXPECT_FALSE(saveStatistics(con, s));
  EXPECT_TRUE(con.scriptDone());
  EXPECT_TRUE(s.commentsChanged);
  EXPECT_TRUE(s.statsChanged);
  EXPECT_FALSE(s.dataEntered);
}

TEST(StudyFiles, AdmWhoseFirstWriteFailedIsWrittenByTheNextSave) {
  ScriptedConsole con({" "});
  Study s = makeStoredStudy(1, 1, 2, 0);
  s.studyTitle = "T";
  con.memFiles().failWrites = "No such file or directory";
  EXPECT_FALSE(writeAdmFile(con, s));
  EXPECT_TRUE(s.admUnsaved);
  EXPECT_TRUE(hasUnsavedWork(s));
  con.memFiles().failWrites.clear();
  saveStudyFiles(con, s);
  EXPECT_EQ(*con.memFiles().read(s.admFile), admBytes(s));
  EXPECT_FALSE(hasUnsavedWork(s));
}

// --- Leaving the program ---

TEST(StudyFiles, ExitWithNothingUnsavedAsksNothing) {
  ScriptedConsole con;
  Study s = makeStoredStudy(1, 1, 2, 0);
  EXPECT_TRUE(readyToExit(con, s));
  EXPECT_TRUE(con.memFiles().paths().empty());
  EXPECT_EQ(con.screen().rowTrimmed(3), "");
}

TEST(StudyFiles, ExitWithUnsavedWorkOffersToStore) {
  bool Study::*flags[] = {&Study::dataChanged, &Study::commentsChanged, &Study::statsChanged};
  for (bool Study::*flag : flags) {
    ScriptedConsole yes({"y"});
    Study s = makeStoredStudy(1, 1, 2, 0);
    s.*flag = true;
    EXPECT_TRUE(readyToExit(yes, s));
    EXPECT_EQ(yes.memFiles().paths().size(), 3u);
    EXPECT_FALSE(hasUnsavedWork(s));

    ScriptedConsole no({"x", "n"});
    Study t = makeStoredStudy(1, 1, 2, 0);
    t.*flag = true;
    EXPECT_TRUE(readyToExit(no, t));
    EXPECT_EQ(no.screen().rowTrimmed(3),
              "   Data may be lost if it is not saved before exiting program!");
    EXPECT_EQ(no.screen().rowTrimmed(5), "   Do you wish to store ILS data on disk? (Y or N) -> N");
    EXPECT_EQ(no.beeps(), 1);
    EXPECT_TRUE(no.memFiles().paths().empty());
  }
}

TEST(StudyFiles, ExitStaysWhenTheSaveFailed) {
  ScriptedConsole con({"Y", " "});
  Study s = makeStoredStudy(1, 1, 2, 0);
  s.dataChanged = true;
  con.memFiles().failWrites = "No space left on device";
  EXPECT_FALSE(readyToExit(con, s));
  EXPECT_TRUE(con.scriptDone());
  EXPECT_TRUE(s.dataChanged);
}

TEST(StudyFiles, StorableLineRefusesADoubleQuoteAndAsksAgain) {
  ScriptedConsole con({"12\" pipe\r", "12 inch pipe\r"});
  con.locate(4, 1);
  EXPECT_EQ(readStorableLine(con, "   1- "), "12 inch pipe");
  EXPECT_EQ(con.screen().rowTrimmed(4), "   1- 12\" pipe");
  EXPECT_EQ(con.screen().rowTrimmed(5), kNoQuoteMessage);
  EXPECT_EQ(con.screen().rowTrimmed(6), "   1- 12 inch pipe");
}

// A save stopped part-way (the program killed) is put back by the next start, which says so;
// the next save after it is whole again.
TEST(StudyFiles, InterruptedSaveIsPutBackAtTheNextStart) {
  Study s = makeStoredStudy(1, 1, 2, 0);
  ScriptedConsole first;
  MemFileSystem& files = first.memFiles();
  files.put(s.admFile, admBytes(s));
  files.put(s.dtaFile, "earlier results");
  files.put(s.staFile, "earlier statistics");
  s.dataChanged = true;
  files.stepsBeforeCrash = 7;  // the journal, two second names, three new files, one rename
  EXPECT_THROW(saveStudyFiles(first, s), SimulatedCrash);
  files.crashed = false;
  EXPECT_TRUE(files.exists(s.cmtFile));  // the first rename was made

  ScriptedConsole next;  // no key: the screen is seen as it waits for one
  for (const std::string& p : files.paths()) next.memFiles().put(p, *files.read(p));
  EXPECT_THROW(recoverInterruptedSave(next, s), ScriptEnded);
  EXPECT_EQ(next.screen().rowTrimmed(4),
            "C:\\ILSWORK\\STUDY1: its files were being replaced when the writing program");
  EXPECT_EQ(next.screen().rowTrimmed(5), "stopped; the earlier study was put back");
  EXPECT_EQ(*next.memFiles().read(s.dtaFile), "earlier results");
  EXPECT_EQ(*next.memFiles().read(s.staFile), "earlier statistics");
  EXPECT_FALSE(next.memFiles().exists(s.cmtFile));
  EXPECT_EQ(next.memFiles().paths().size(), 3u);
  // Nothing to put back: nothing shown.
  ScriptedConsole quiet;
  recoverInterruptedSave(quiet, s);
  EXPECT_EQ(quiet.screen().rowTrimmed(4), "");
}

}  // namespace
}  // namespace ils
