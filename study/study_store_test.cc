#include "study/study_store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/platform/test_fakes.h"

namespace ils {
namespace {

const std::vector<std::string> kExts = {"DTA", "CMT", "STA", "ADM"};

std::vector<StudyFileBytes> studyFiles(const std::string& base, const std::string& which) {
  std::vector<StudyFileBytes> out;
  for (const std::string& e : kExts) out.push_back({base + "." + e, which + " " + e});
  return out;
}

// "old", "new" or "none" when every file of the study holds that study's bytes (or none is
// there); "mixed" otherwise.
std::string studyOnDisk(MemFileSystem& fs, const std::string& base) {
  std::map<std::string, int> seen;
  for (const std::string& e : kExts) {
    const std::optional<std::string> b = fs.read(base + "." + e);
    if (!b) {
      ++seen["none"];
    } else if (*b == "old " + e) {
      ++seen["old"];
    } else if (*b == "new " + e) {
      ++seen["new"];
    } else {
      ++seen["other"];
    }
  }
  return seen.size() == 1 ? seen.begin()->first : "mixed";
}

// The program is stopped at each step of a replace in turn, and at each step of the putting
// back that the next reader does: afterwards the study is the old one or the new one, never a
// mix, and nothing of the replace is left beside it.
void expectWholeAfterEveryCrash(bool hadStudy) {
  StudyStoreOptions o;
  o.owner = "test";
  o.mayReplace = hadStudy;
  o.waitMilliseconds = 0;
  const std::string before = hadStudy ? "old" : "none";
  bool finished = false;
  for (long crashAt = 0; !finished; ++crashAt) {
    ASSERT_LT(crashAt, 100) << "a replace of four files takes this many steps?";
    MemFileSystem fs;
    if (hadStudy) {
      for (const StudyFileBytes& f : studyFiles("dir/S", "old")) fs.put(f.path, f.bytes);
    }
    fs.stepsBeforeCrash = crashAt;
    try {
      ASSERT_TRUE(replaceStudyFiles(fs, "dir/S", studyFiles("dir/S", "new"), o).ok());
      finished = true;
      fs.stepsBeforeCrash = -1;
    } catch (const SimulatedCrash&) {
      fs.crashed = false;
    }
    // The reader that comes next may itself be stopped while it puts the study back.
    for (long recoverCrash = 0;; ++recoverCrash) {
      MemFileSystem again = fs;
      again.stepsBeforeCrash = recoverCrash;
      bool done = false;
      try {
        Result<StudyReading> r = StudyReading::open(again, "dir/S", o);
        ASSERT_TRUE(r.ok()) << r.message();
        done = true;
      } catch (const SimulatedCrash&) {
        again.crashed = false;
        ASSERT_TRUE(StudyReading::open(again, "dir/S", o).ok());
      }
      const std::string now = studyOnDisk(again, "dir/S");
      EXPECT_TRUE(now == before || now == "new") << "crash at step " << crashAt << ", then at "
                                                 << recoverCrash << ": " << now;
      if (finished) {
        EXPECT_EQ(now, "new");
      }
      std::vector<std::string> expected;
      if (now != "none") {
        for (const char* e : {"ADM", "CMT", "DTA", "STA"}) expected.push_back(std::string("dir/S.") + e);
      }
      EXPECT_EQ(again.paths(), expected) << "crash at step " << crashAt;
      if (done) break;
    }
  }
}

TEST(StudyStore, ReplaceStoppedAtAnyStepLeavesTheOldStudyOrTheNew) {
  expectWholeAfterEveryCrash(true);
}

TEST(StudyStore, NewStudyStoppedAtAnyStepLeavesNoStudyOrTheNew) {
  expectWholeAfterEveryCrash(false);
}

// A step that fails (a full disk) puts the earlier study back at once; when putting it back
// fails too, the journal stays and the next reader puts it back.
TEST(StudyStore, FailedStepKeepsTheEarlierStudy) {
  StudyStoreOptions o;
  o.owner = "test";
  o.waitMilliseconds = 0;
  for (long before = 0; before < 20; ++before) {
    for (const long failing : {1L, -1L}) {
      MemFileSystem fs;
      for (const StudyFileBytes& f : studyFiles("S", "old")) fs.put(f.path, f.bytes);
      fs.failWrites = "disk full";
      fs.writesBeforeFailure = before;
      fs.failingWrites = failing;
      StudyStoreReport report;
      const Status st = replaceStudyFiles(fs, "S", studyFiles("S", "new"), o, &report);
      fs.failWrites.clear();
      if (st.ok()) {
        EXPECT_EQ(studyOnDisk(fs, "S"), "new");
        continue;
      }
      EXPECT_EQ(report.reason, "disk full") << st.message();
      if (failing == 1) {
        EXPECT_TRUE(st.message().ends_with("; the earlier study was kept")) << st.message();
        EXPECT_EQ(studyOnDisk(fs, "S"), "old") << st.message();
      }
      Result<StudyReading> r = StudyReading::open(fs, "S", o);
      ASSERT_TRUE(r.ok()) << r.message();
      EXPECT_EQ(studyOnDisk(fs, "S"), "old") << st.message();
      EXPECT_EQ(fs.paths().size(), 4u) << st.message();
    }
  }
}

TEST(StudyStore, RecoveryIsSaid) {
  StudyStoreOptions o;
  o.owner = "test";
  MemFileSystem fs;
  for (const StudyFileBytes& f : studyFiles("S", "old")) fs.put(f.path, f.bytes);
  fs.stepsBeforeCrash = 8;  // the journal, four second names, three staged files
  EXPECT_THROW((void)replaceStudyFiles(fs, "S", studyFiles("S", "new"), o), SimulatedCrash);
  fs.crashed = false;
  EXPECT_TRUE(fs.exists("S.JNL"));
  Result<StudyReading> r = StudyReading::open(fs, "S", o);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->notice(), "S: its files were being replaced when the writing program stopped; "
                         "the earlier study was put back");
  EXPECT_EQ(studyOnDisk(fs, "S"), "old");

  MemFileSystem fresh;
  fresh.stepsBeforeCrash = 6;
  o.mayReplace = false;
  EXPECT_THROW((void)replaceStudyFiles(fresh, "S", studyFiles("S", "new"), o), SimulatedCrash);
  fresh.crashed = false;
  Result<std::string> back = recoverStudy(fresh, "S", o);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, "S: it was being written when the writing program stopped; the files begun "
                   "were removed");
  EXPECT_TRUE(fresh.paths().empty());
  // Nothing to do: nothing said.
  EXPECT_EQ(*recoverStudy(fresh, "S", o), "");
}

TEST(StudyStore, SecondWriterIsToldWhoHoldsTheStudy) {
  MemFileSystem fs;
  LockAttempt held = fs.tryLock(studyLockPath("data/s1"), true, "ils import");
  ASSERT_EQ(held.outcome, LockAttempt::kTaken);
  EXPECT_EQ(studyLockPath("data/s1"), "data/S1.LCK");
  StudyStoreOptions o;
  o.owner = "ILSCALC";
  o.waitMilliseconds = 30;
  StudyStoreReport report;
  const Status st = replaceStudyFiles(fs, "data/s1", studyFiles("data/s1", "new"), o, &report);
  EXPECT_EQ(st.message(),
            "data/s1: process 1 (ils import) is writing this study; try again when it is done");
  EXPECT_EQ(report.reason, "process 1 (ils import) is writing this study; try again when it is done");
  EXPECT_TRUE(fs.paths().empty());
  // Readers wait for the writer too.
  EXPECT_FALSE(StudyReading::open(fs, "data/s1", o).ok());
  held.lock.reset();
  EXPECT_TRUE(replaceStudyFiles(fs, "data/s1", studyFiles("data/s1", "new"), o).ok());
}

TEST(StudyStore, NewStudyIsNeverWrittenOverAnyEntry) {
  StudyStoreOptions o;
  o.mayReplace = false;
  o.waitMilliseconds = 0;
  MemFileSystem fs;
  fs.putUnreadable("S.CMT");  // there, though it cannot be read
  StudyStoreReport report;
  const Status st = replaceStudyFiles(fs, "S", studyFiles("S", "new"), o, &report);
  EXPECT_EQ(st.message(), "S.CMT: a study named S exists");
  EXPECT_EQ(st.kind(), StatusKind::kBadData);
  EXPECT_EQ(fs.paths(), std::vector<std::string>{"S.CMT"});

  // Nor is a FIFO or a directory replaced, with or without leave to.
  o.mayReplace = true;
  MemFileSystem fifo;
  fifo.putSpecial("S.STA", FileKind::kOther);
  EXPECT_EQ(replaceStudyFiles(fifo, "S", studyFiles("S", "new"), o).message(),
            "S.STA: is not a regular file (a FIFO, device or socket)");
  fifo.putSpecial("S.DTA", FileKind::kDirectory);
  EXPECT_EQ(replaceStudyFiles(fifo, "S", {{"S.DTA", "x"}}, o).message(),
            "S.DTA: is a directory, not a file");
}

TEST(StudyStore, JournalOfAnotherStudyIsRefused) {
  MemFileSystem fs;
  for (const StudyFileBytes& f : studyFiles("S", "old")) fs.put(f.path, f.bytes);
  fs.put("S.JNL", "ILS study journal\nkept\t../T.ADM\nend\n");
  Result<StudyReading> r = StudyReading::open(fs, "S", {});
  EXPECT_EQ(r.message(), "S.JNL: not a journal of the study S; check its files and remove it");
  EXPECT_EQ(studyOnDisk(fs, "S"), "old");
  // A journal cut short: the replace had changed nothing yet.
  fs.put("S.JNL", "ILS study journal\nkept\tS.ADM\n");
  EXPECT_TRUE(StudyReading::open(fs, "S", {}).ok());
  EXPECT_FALSE(fs.exists("S.JNL"));
  EXPECT_EQ(studyOnDisk(fs, "S"), "old");
}

}  // namespace
}  // namespace ils
