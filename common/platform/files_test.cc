#include "common/platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace ils {
namespace {

namespace fs = std::filesystem;

// A fresh directory for each test, removed afterwards.
class DiskFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ils_files_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void put(const std::string& rel, const std::string& bytes) {
    fs::path p = fs::path(dir_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string slurp(const std::string& rel) {
    std::ifstream in(fs::path(dir_) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> entries(const std::string& rel = "") {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(dir_) / rel)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
  DiskFileSystem disk_;
};

TEST(MatchesPattern, DosWildcardsWithoutRegardToCase) {
  EXPECT_TRUE(matchesPattern("study1.adm", "*.ADM"));
  EXPECT_TRUE(matchesPattern("STUDY1.ADM", "*.adm"));
  EXPECT_TRUE(matchesPattern("A.ADM", "?.ADM"));
  EXPECT_FALSE(matchesPattern("AB.ADM", "?.ADM"));
  EXPECT_FALSE(matchesPattern("STUDY1.ADMX", "*.ADM"));
  EXPECT_FALSE(matchesPattern("STUDY1.DTA", "*.ADM"));
}

TEST(MatchesPattern, StarsAndMarksAnywhereInTheName) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"", "", true},          {"", "*", true},           {"A", "", false},
      {"", "?", false},        {"ABC", "A*C", true},       {"AC", "A*C", true},
      {"ABCB", "A*B", true},   {"ABCBD", "A*B", false},    {"ABAB.X", "*AB.x", true},
      {"aXbYc", "A*B*C", true}, {"AXBYD", "A*B*C", false}, {"ABC", "**?**", true},
      {"ab", "a?*?", false},   {"[A].ADM", "[a].*", true}, {"B.ADM", "[AB].ADM", false},
      {"\\X", "\\?", true}, {"\xe9.ADM", "\xe9.adm", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

// A name tried against many stars takes time in proportion to the lengths, not a number of
// tries that grows with the power of the stars (a child process ends the attempt after 5 s).
TEST(MatchesPatternDeathTest, ManyStarsDoNotBacktrackWithoutEnd) {
  const std::string name(200, 'A');
  std::string pattern;
  for (int i = 0; i < 30; ++i) pattern += "*A";
  pattern += "*B";
  EXPECT_EXIT(
      {
        ::alarm(5);
        const bool matched = matchesPattern(name, pattern);
        std::_Exit(matched ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DiskFiles, ReadFindsAFileWhateverTheCaseOfEveryComponent) {
  put("IlsWork/Study1.adm", "bytes\r\n\x1a");
  EXPECT_EQ(disk_.read(dir_ + "/ILSWORK/STUDY1.ADM"), "bytes\r\n\x1a");
  EXPECT_EQ(disk_.read(dir_ + "\\ilswork\\study1.ADM"), "bytes\r\n\x1a");
  EXPECT_EQ(DiskFileSystem::resolve(dir_ + "\\ILSWORK\\STUDY1.ADM"), dir_ + "/IlsWork/Study1.adm");
  // A name that does not exist keeps the case it was given, after the components that do.
  EXPECT_EQ(DiskFileSystem::resolve(dir_ + "\\ILSWORK\\NEW.DTA"), dir_ + "/IlsWork/NEW.DTA");
}

TEST_F(DiskFiles, ExactNameWinsOverAnotherCase) {
  put("study1.adm", "lower");
  put("STUDY1.ADM", "upper");
  EXPECT_EQ(disk_.read(dir_ + "/STUDY1.ADM"), "upper");
  EXPECT_EQ(disk_.read(dir_ + "/study1.adm"), "lower");
}

TEST_F(DiskFiles, ReadFailsOnMissingFilesAndDirectories) {
  put("Sub/A.ADM", "x");
  EXPECT_EQ(disk_.read(dir_ + "/B.ADM"), std::nullopt);
  EXPECT_EQ(disk_.read(dir_ + "/NOSUCH/A.ADM"), std::nullopt);
  EXPECT_EQ(disk_.read(dir_ + "/SUB"), std::nullopt);
  EXPECT_TRUE(disk_.exists(dir_ + "/sub/a.adm"));
  EXPECT_FALSE(disk_.exists(dir_ + "/sub/b.adm"));
}

TEST_F(DiskFiles, WriteCreatesTheFileWithExactBytesAndNoLeftovers) {
  std::string bytes = std::string("\"T\",2,3,2,0\r\n") + '\0' + "\x1a";
  EXPECT_EQ(disk_.write(dir_ + "\\STUDY1.ADM", bytes), Status::success());
  EXPECT_EQ(slurp("STUDY1.ADM"), bytes);
  EXPECT_EQ(entries(), std::vector<std::string>{"STUDY1.ADM"});
  struct stat st;
  ASSERT_EQ(::stat((dir_ + "/STUDY1.ADM").c_str(), &st), 0);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(DiskFiles, WriteReplacesAFileThatExistsUnderAnotherCase) {
  put("Work/study1.dta", "old contents that are longer");
  EXPECT_EQ(disk_.write(dir_ + "/WORK/STUDY1.DTA", "new"), Status::success());
  EXPECT_EQ(entries("Work"), std::vector<std::string>{"study1.dta"});
  EXPECT_EQ(slurp("Work/study1.dta"), "new");
}

TEST_F(DiskFiles, FailedWriteGivesTheSystemReasonAndLeavesNothing) {
  EXPECT_EQ(disk_.write(dir_ + "/NOSUCH/STUDY1.ADM", "x"),
            Status::failure(std::strerror(ENOENT)));
  put("plain", "not a directory");
  EXPECT_EQ(disk_.write(dir_ + "/plain/STUDY1.ADM", "x"),
            Status::failure(std::strerror(ENOTDIR)));
  fs::create_directory(fs::path(dir_) / "STUDY1.STA");
  EXPECT_EQ(disk_.write(dir_ + "/study1.sta", "x"), Status::failure(std::strerror(EISDIR)));
  EXPECT_EQ(entries(), (std::vector<std::string>{"STUDY1.STA", "plain"}));
  EXPECT_EQ(slurp("plain"), "not a directory");
}

TEST_F(DiskFiles, RemoveFindsTheFileWhateverTheCaseAndTakesNoDirectory) {
  put("Work/study1.dta", "x");
  put("Work/keep.dta", "y");
  EXPECT_EQ(disk_.removeFile(dir_ + "/WORK/STUDY1.DTA"), Status::success());
  EXPECT_EQ(entries("Work"), std::vector<std::string>{"keep.dta"});
  EXPECT_EQ(disk_.removeFile(dir_ + "/Work/study1.dta"), Status::success());  // already gone
  fs::create_directory(fs::path(dir_) / "STUDY1.STA");
  EXPECT_FALSE(disk_.removeFile(dir_ + "/study1.sta").ok());
  EXPECT_EQ(entries(), (std::vector<std::string>{"STUDY1.STA", "Work"}));
}

TEST_F(DiskFiles, ListShowsMatchingEntriesSortedWithoutRegardToCase) {
  put("Data/zeta.adm", "");
  put("Data/ALPHA.ADM", "");
  put("Data/beta.Adm", "");
  put("Data/beta.dta", "");
  put("Data/GAMMA.ADMX", "");
  std::vector<std::string> want{"ALPHA.ADM", "beta.Adm", "zeta.adm"};
  EXPECT_EQ(disk_.list(dir_ + "\\DATA\\", "*.ADM"), want);
  EXPECT_EQ(disk_.list(dir_ + "/data", "*.adm"), want);
  EXPECT_TRUE(disk_.list(dir_ + "/missing", "*.ADM").empty());
}

TEST_F(DiskFiles, EmptyDirectoryMeansTheCurrentOne) {
  put("ONE.ADM", "1");
  put("two.adm", "2");
  fs::path old = fs::current_path();
  fs::current_path(dir_);
  std::vector<std::string> listed = disk_.list("", "*.ADM");
  std::optional<std::string> read = disk_.read("one.adm");
  const Status written = disk_.write("TWO.ADM", "22");
  fs::current_path(old);
  EXPECT_EQ(listed, (std::vector<std::string>{"ONE.ADM", "two.adm"}));
  EXPECT_EQ(read, "1");
  EXPECT_EQ(written, Status::success());
  EXPECT_EQ(slurp("two.adm"), "22");
}

TEST_F(DiskFiles, LeadingTildeIsTheHomeDirectory) {
  const char* oldHome = std::getenv("HOME");
  std::string saved = oldHome ? oldHome : "";
  ::setenv("HOME", dir_.c_str(), 1);
  put("IlsWork/S.ADM", "s");
  std::optional<std::string> got = disk_.read("~\\ilswork\\s.adm");
  if (oldHome) ::setenv("HOME", saved.c_str(), 1); else ::unsetenv("HOME");
  EXPECT_EQ(got, "s");
}

// A FIFO where a file is expected is never opened for a blocking read nor replaced; an
// unreadable file still exists.
TEST_F(DiskFiles, KindsOfEntries) {
  const std::string fifo = dir_ + "/S.DTA";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(disk_.kind(fifo), FileKind::kOther);
  EXPECT_EQ(disk_.read(fifo), std::nullopt);  // at once: nobody writes to it
  EXPECT_EQ(disk_.readFile(fifo).message(),
            fifo + ": is not a regular file (a FIFO, device or socket)");
  EXPECT_EQ(disk_.write(fifo, "x").message(), "is not a regular file (a FIFO, device or socket)");
  EXPECT_EQ(disk_.kind("/dev/null"), FileKind::kOther);
  EXPECT_EQ(disk_.kind(dir_), FileKind::kDirectory);
  EXPECT_EQ(disk_.readFile(dir_ + "/none.csv").message(), dir_ + "/none.csv: no such file");
  put("locked.ADM", "x");
  ASSERT_EQ(::chmod((dir_ + "/locked.ADM").c_str(), 0), 0);
  EXPECT_TRUE(disk_.exists(dir_ + "/LOCKED.adm"));
  ASSERT_EQ(::symlink("nowhere", (dir_ + "/dangling").c_str()), 0);
  EXPECT_EQ(disk_.kind(dir_ + "/dangling"), FileKind::kOther);
  EXPECT_FALSE(disk_.write(dir_ + "/dangling", "x").ok());
  EXPECT_EQ(disk_.kind(dir_ + "/nothing"), FileKind::kNone);
}

TEST_F(DiskFiles, ExclusiveCreateLinkAndRename) {
  EXPECT_TRUE(disk_.createExclusive(dir_ + "/A", "one").ok());
  EXPECT_FALSE(disk_.createExclusive(dir_ + "/a", "two").ok());  // the same name, other case
  EXPECT_EQ(slurp("A"), "one");
  EXPECT_TRUE(disk_.link(dir_ + "/A", dir_ + "/B").ok());
  EXPECT_FALSE(disk_.link(dir_ + "/A", dir_ + "/B").ok());
  ASSERT_TRUE(disk_.write(dir_ + "/A", "three").ok());
  EXPECT_EQ(slurp("B"), "one");  // the second name keeps the earlier file
  EXPECT_TRUE(disk_.rename(dir_ + "/B", dir_ + "/a").ok());
  EXPECT_EQ(slurp("A"), "one");
  EXPECT_EQ(entries(), std::vector<std::string>{"A"});
}

// A second exclusive lock is refused, naming the holder; the lock file goes with the last
// holder; shared locks go together.
TEST_F(DiskFiles, LockFiles) {
  const std::string path = dir_ + "/S.LCK";
  LockAttempt first = disk_.tryLock(path, true, "ils import");
  ASSERT_EQ(first.outcome, LockAttempt::kTaken);
  LockAttempt second = disk_.tryLock(path, true, "ILSCALC");
  EXPECT_EQ(second.outcome, LockAttempt::kBusy);
  EXPECT_EQ(second.holder, "process " + std::to_string(::getpid()) + " (ils import)");
  EXPECT_EQ(disk_.tryLock(path, false, "ils").outcome, LockAttempt::kBusy);
  first.lock.reset();
  EXPECT_EQ(entries(), std::vector<std::string>{});
  LockAttempt r1 = disk_.tryLock(path, false, "ils");
  LockAttempt r2 = disk_.tryLock(path, false, "ils");
  EXPECT_EQ(r1.outcome, LockAttempt::kTaken);
  EXPECT_EQ(r2.outcome, LockAttempt::kTaken);
  EXPECT_EQ(disk_.tryLock(path, true, "ils import").outcome, LockAttempt::kBusy);
  r1.lock.reset();
  r2.lock.reset();
  EXPECT_EQ(entries(), std::vector<std::string>{});
  EXPECT_EQ(disk_.tryLock(dir_ + "/missing/S.LCK", true, "x").reason, "No such file or directory");
}

}  // namespace
}  // namespace ils
