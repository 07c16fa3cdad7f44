// Saving a study when the disk lets the program down: a full disk, a missing data directory, a
// read-only medium, and study files deleted or changed behind the program's back between two
// saves. In every case the real ilscalc keeps running with its data, says which file failed
// and why, leaves the earlier good file as it was, and saves once the fault is gone. Also a
// damaged statistics file at recall (set aside, the study goes on), and ilseval storing into a
// directory that has gone away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/ilscalc_driver.h"
#include "tests/pty_session.h"

namespace ils {
namespace {

namespace fs = std::filesystem;

// A small tmpfs at `path`, in a mount namespace of this test process's own so that nothing
// outlives the test. Only root can mount: available() says whether the tests can run.
class Tmpfs {
 public:
  static bool available() {
    static const bool ok = [] {
      if (geteuid() != 0) return false;
      if (unshare(CLONE_NEWNS) != 0) return false;
      return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return ok;
  }
  Tmpfs(const std::string& path, const char* size) : path_(path) {
    fs::create_directories(path);
    const std::string opts = std::string("size=") + size;
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, opts.c_str()) == 0;
  }
  ~Tmpfs() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool setReadOnly(bool ro) {
    return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | (ro ? MS_RDONLY : 0), nullptr) == 0;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Fills the file system of `dir` to the last byte; the filler file's name.
std::string fillDisk(const std::string& dir) {
  const std::string filler = dir + "/filler";
  int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
  return filler;
}

// The results of the small study: laboratory by laboratory, material A then B.
const char* const kResults[] = {"10", "12", "1.5", "1.7", "11", "13",
                                "1.6", "1.6", "14", "14", "1.4", "1.5"};

class StudyFaults : public ::testing::Test {
 protected:
  // Starts ilscalc on data directory `dir` (typed as given), creates STUDY with 2 materials,
  // 3 laboratories and 2 replicates, types and stores the results, and saves all files.
  void startWithSavedStudy(const std::string& dir) {
    pty_ = std::make_unique<PtySession>(ILSCALC_BINARY);
    startOn(dir);
  }
  void startOn(const std::string& dir) {
    drv_ = std::make_unique<IlscalcDriver>(*pty_);
    base_ = pty_->path(dir) + "STUDY";
    ASSERT_NO_FATAL_FAILURE(drv_->startUp(dir, "STUDY"));
    ASSERT_NO_FATAL_FAILURE(drv_->createPlain("Disk faults", 2, 3, 2));
    ASSERT_NO_FATAL_FAILURE(drv_->answerVerify(false));
    const auto start = std::chrono::steady_clock::now();
    drv_->typeAhead(kResults, 12);
    // The Main Menu looks as it did before the keys: wait for the stored results instead.
    ASSERT_TRUE(pty_->readUntil([&] { return fs::exists(file(".DTA")); })) << pty_->dump();
    ASSERT_NO_FATAL_FAILURE(drv_->expectMainMenu());
    // Each typed key cut its pause short: seven pauses of 2 seconds would take 14.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  // Main Menu "save files to disk"; when `ok`, waits until it is done (the Main Menu is back).
  void saveAll(bool ok = true) {
    ASSERT_NO_FATAL_FAILURE(drv_->expectMainMenu());
    ASSERT_NO_FATAL_FAILURE(drv_->choose('s'));
    if (ok) {
      ASSERT_NO_FATAL_FAILURE(drv_->expectMainMenu());
    }
  }
  // Corrects replicate 1 of laboratory 1, material A, to `value` and stores the results on
  // leaving the Data Input Menu; the storing may fail.
  void changeAndStore(const std::string& value) {
    ASSERT_NO_FATAL_FAILURE(drv_->expectMainMenu());
    ASSERT_NO_FATAL_FAILURE(drv_->choose('i'));
    ASSERT_TRUE(pty_->waitAt(5, 32, "Data Input Menu"));
    ASSERT_NO_FATAL_FAILURE(drv_->choose('c'));
    ASSERT_TRUE(pty_->waitCursor(6, 43));  // below the list's 4 rows and the rule
    pty_->type("1\ra" + value + "\r\ry");
    ASSERT_TRUE(pty_->waitAt(5, 32, "Data Input Menu"));
    ASSERT_NO_FATAL_FAILURE(drv_->choose('x'));
    ASSERT_NO_FATAL_FAILURE(drv_->answer("Do you wish to record comments on ILS data?", false));
    ASSERT_NO_FATAL_FAILURE(drv_->answer("Do you wish to store ILS data on disk?", true));
  }
  // The failure screen: one line per file that could not be written, then a key; then the
  // Main Menu, unless `thenMenu` is false.
  void expectFailures(const std::vector<std::string>& files, const std::string& reason,
                      bool thenMenu = true) {
    for (size_t i = 0; i < files.size(); ++i) {
      ASSERT_TRUE(pty_->waitAt(4 + static_cast<int>(i), 1,
                               "Could not write " + files[i] + ": " + reason));
    }
    ASSERT_NE(pty_->waitFor("Touch any key to continue."), 0);
    pty_->type(" ");
    if (thenMenu) {
      ASSERT_NO_FATAL_FAILURE(drv_->expectMainMenu());
    }
  }
  std::string file(const char* ext) const { return base_ + ext; }
  std::string bytes(const char* ext) const { return readFile(file(ext)); }
  void exitNothingUnsaved() {
    ASSERT_NO_FATAL_FAILURE(drv_->choose('x'));
    const int status = pty_->waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << pty_->dump();
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  std::unique_ptr<PtySession> pty_;
  std::unique_ptr<IlscalcDriver> drv_;
  std::string base_;
};

TEST_F(StudyFaults, FullDiskKeepsTheStudyAndTheFilesSavedBefore) {
  if (!Tmpfs::available()) GTEST_SKIP() << "mounting a small file system needs root";
  pty_ = std::make_unique<PtySession>(ILSCALC_BINARY);
  Tmpfs disk(pty_->path("disk"), "256k");
  ASSERT_TRUE(disk.mounted());
  ASSERT_NO_FATAL_FAILURE(startOn("disk/"));
  ASSERT_NO_FATAL_FAILURE(saveAll());
  const std::string dta = bytes(".DTA"), cmt = bytes(".CMT"), sta = bytes(".STA");
  ASSERT_NE(dta.find("10,\" 10         \"\r\n"), std::string::npos) << dta;

  const std::string filler = fillDisk(pty_->path("disk"));
  ASSERT_NO_FATAL_FAILURE(changeAndStore("10.5"));
  ASSERT_NO_FATAL_FAILURE(expectFailures({"disk/STUDY.DTA"}, "No space left on device"));
  ASSERT_NO_FATAL_FAILURE(saveAll(false));
  ASSERT_NO_FATAL_FAILURE(expectFailures({"disk/STUDY.CMT", "disk/STUDY.DTA", "disk/STUDY.STA"},
                                         "No space left on device"));
  EXPECT_EQ(bytes(".DTA"), dta);
  EXPECT_EQ(bytes(".CMT"), cmt);
  EXPECT_EQ(bytes(".STA"), sta);
  for (const auto& e : fs::directory_iterator(pty_->path("disk"))) {
    EXPECT_NE(e.path().filename().string()[0], '.') << "temporary file left: " << e.path();
  }

  // Leaving warns of the unsaved change; the store fails, so the program stays.
  ASSERT_NO_FATAL_FAILURE(drv_->choose('x'));
  ASSERT_TRUE(pty_->waitAt(3, 4, "Data may be lost if it is not saved before exiting program!"));
  ASSERT_TRUE(pty_->waitAt(5, 4, "Do you wish to store ILS data on disk? (Y or N) -> "));
  pty_->type("y");
  ASSERT_NO_FATAL_FAILURE(expectFailures({"disk/STUDY.CMT", "disk/STUDY.DTA", "disk/STUDY.STA"},
                                         "No space left on device"));

  // Space freed: the same save succeeds, with the change made while the disk was full.
  fs::remove(filler);
  ASSERT_NO_FATAL_FAILURE(saveAll());
  EXPECT_NE(bytes(".DTA").find("10.5,\" 10.5       \"\r\n"), std::string::npos) << bytes(".DTA");
  ASSERT_NO_FATAL_FAILURE(exitNothingUnsaved());
}

TEST_F(StudyFaults, MissingDataDirectoryThenCreated) {
  pty_ = std::make_unique<PtySession>(ILSCALC_BINARY);
  drv_ = std::make_unique<IlscalcDriver>(*pty_);
  base_ = pty_->path("nowhere/STUDY");
  ASSERT_NO_FATAL_FAILURE(drv_->startUp("nowhere/", "STUDY"));
  ASSERT_NO_FATAL_FAILURE(drv_->createPlain("Missing directory", 2, 3, 2));
  ASSERT_NO_FATAL_FAILURE(
      expectFailures({"nowhere/STUDY.ADM"}, "No such file or directory", false));
  ASSERT_NO_FATAL_FAILURE(drv_->answerVerify(false));
  drv_->typeAhead(kResults, 12);
  ASSERT_NO_FATAL_FAILURE(
      expectFailures({"nowhere/STUDY.DTA"}, "No such file or directory"));

  fs::create_directory(pty_->path("nowhere"));
  ASSERT_NO_FATAL_FAILURE(saveAll());
  EXPECT_EQ(bytes(".ADM"),
            "\"Missing directory\",2,3,2,0\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\x1a");
  EXPECT_EQ(bytes(".CMT"), "\"     (no comment)\"\r\n\"     (no comment)\"\r\n\x1a");
  EXPECT_NE(bytes(".DTA").find("1.7,\" 1.7        \"\r\n"), std::string::npos);
  EXPECT_EQ(crlfLines(bytes(".STA")).size(), 2u * (2 + 3 * 4) + 1);
  ASSERT_NO_FATAL_FAILURE(exitNothingUnsaved());
}

TEST_F(StudyFaults, ReadOnlyMediumThenWritableAgain) {
  if (!Tmpfs::available()) GTEST_SKIP() << "mounting a small file system needs root";
  pty_ = std::make_unique<PtySession>(ILSCALC_BINARY);
  Tmpfs disk(pty_->path("disk"), "256k");
  ASSERT_TRUE(disk.mounted());
  ASSERT_NO_FATAL_FAILURE(startOn("disk/"));
  ASSERT_NO_FATAL_FAILURE(saveAll());
  const std::string dta = bytes(".DTA");

  ASSERT_TRUE(disk.setReadOnly(true));
  ASSERT_NO_FATAL_FAILURE(changeAndStore("9.5"));
  ASSERT_NO_FATAL_FAILURE(expectFailures({"disk/STUDY.DTA"}, "Read-only file system"));
  EXPECT_EQ(bytes(".DTA"), dta);

  ASSERT_TRUE(disk.setReadOnly(false));
  ASSERT_NO_FATAL_FAILURE(saveAll());
  EXPECT_NE(bytes(".DTA").find("9.5,\" 9.5        \"\r\n"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(exitNothingUnsaved());
}

TEST_F(StudyFaults, FilesDeletedOrChangedBetweenTwoSaves) {
  pty_ = std::make_unique<PtySession>(ILSCALC_BINARY);
  fs::create_directory(pty_->path("data"));
  ASSERT_NO_FATAL_FAILURE(startOn("data/"));
  ASSERT_NO_FATAL_FAILURE(saveAll());

  // Behind the program's back: the results file deleted, the comments file renamed to small
  // letters, the statistics file replaced by a directory of that name.
  fs::remove(file(".DTA"));
  fs::rename(file(".CMT"), pty_->path("data/study.cmt"));
  fs::remove(file(".STA"));
  fs::create_directory(file(".STA"));

  ASSERT_NO_FATAL_FAILURE(changeAndStore("10.25"));
  ASSERT_NO_FATAL_FAILURE(drv_->expectMainMenu());
  EXPECT_NE(bytes(".DTA").find("10.25,\" 10.25      \"\r\n"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(saveAll(false));
  // The files are saved together or not at all: each is named, none written.
  ASSERT_NO_FATAL_FAILURE(
      expectFailures({"data/STUDY.CMT", "data/STUDY.DTA", "data/STUDY.STA"}, "Is a directory"));
  EXPECT_NE(bytes(".DTA").find("10.25,\" 10.25      \"\r\n"), std::string::npos);
  // The comments go to the file of the other case, not to a second one.
  EXPECT_FALSE(fs::exists(file(".CMT")));
  EXPECT_EQ(readFile(pty_->path("data/study.cmt")),
            "\"     (no comment)\"\r\n\"     (no comment)\"\r\n\x1a");

  fs::remove(file(".STA"));
  ASSERT_NO_FATAL_FAILURE(saveAll());
  EXPECT_EQ(crlfLines(bytes(".STA")).size(), 2u * (2 + 3 * 4) + 1);
  EXPECT_FALSE(fs::exists(file(".CMT")));
  EXPECT_EQ(readFile(pty_->path("data/study.cmt")),
            "\"     (no comment)\"\r\n\"     (no comment)\"\r\n\x1a");
  ASSERT_NO_FATAL_FAILURE(exitNothingUnsaved());
}

TEST_F(StudyFaults, DamagedStatisticsFileAtRecallIsSetAside) {
  pty_ = std::make_unique<PtySession>(ILSCALC_BINARY);
  fs::create_directory(pty_->path("data"));
  ASSERT_NO_FATAL_FAILURE(startOn("data/"));
  ASSERT_NO_FATAL_FAILURE(saveAll());
  ASSERT_NO_FATAL_FAILURE(exitNothingUnsaved());
  const std::string dta = bytes(".DTA");
  const std::string damaged = "0,3,12\r\n.5,x\r\n";  // cut short, text where a number belongs
  {
    std::ofstream out(file(".STA"), std::ios::binary);
    out << damaged;
  }

  // Recalled in a new run under the name in small letters: the damaged file is reported and
  // kept aside under the name as typed; the rest is read.
  PtyOptions here;
  here.workDir = pty_->dir();
  PtySession again(ILSCALC_BINARY, here);
  IlscalcDriver drv(again);
  ASSERT_NO_FATAL_FAILURE(drv.startUp("data/", "study"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('r'));
  ASSERT_NO_FATAL_FAILURE(drv.answer("Is this the correct ILS filename?", true));
  ASSERT_TRUE(again.waitAt(4, 1, "The file data/study.STA cannot be read:"));
  ASSERT_TRUE(again.waitAt(5, 1, "data/study.STA:2: "));
  ASSERT_TRUE(again.waitAt(6, 1, "The study goes on without the statistics of that file."));
  ASSERT_TRUE(again.waitAt(
      7, 1, "Its contents are kept in data/study.STA.BAD, since saving replaces it."));
  const std::string bad = pty_->path("data/study.STA.BAD");
  EXPECT_EQ(readFile(bad), damaged);
  ASSERT_NE(again.waitFor("Touch any key to continue."), 0);
  again.type(" ");
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  ASSERT_NO_FATAL_FAILURE(drv.choose('s'));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  EXPECT_EQ(bytes(".DTA"), dta);  // the results were read whole
  EXPECT_EQ(crlfLines(bytes(".STA")).size(), 2u * (2 + 3 * 4) + 1);
  EXPECT_EQ(readFile(bad), damaged);
  EXPECT_FALSE(fs::exists(pty_->path("data/study.STA")));  // saved over STUDY.STA
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  EXPECT_TRUE(WIFEXITED(again.waitExit()));
}

// Three materials of one laboratory, as ILSCALC stores them, means 10, 20 and 30.
void writeThreeMaterialStudy(const std::string& dir) {
  std::ofstream(dir + "/THREE.ADM", std::ios::binary)
      << "\"Three materials\",3,1,2,0\r\n\"A\"\r\n\"B\"\r\n\"C\"\r\n\"Lab\"\r\n\"Co\"\r\n\x1a";
  std::string sta;
  for (const char* mean : {"10", "20", "30"}) {
    sta += std::string("0,1,") + mean + "\r\n.5,1\r\n0,0,0,0\r\n" + mean + ",.5,0\r\n" + mean +
           "\r\n" + mean + "\r\n";
  }
  std::ofstream(dir + "/THREE.STA", std::ios::binary) << sta << "\x1a";
}

TEST(EvalStoreFaults, DirectoryGoneThenBack) {
  PtySession pty(ILSEVAL_BINARY);
  fs::create_directory(pty.path("data"));
  writeThreeMaterialStudy(pty.path("data"));
  ASSERT_TRUE(pty.waitAt(7, 1, "retains the current directory for data storage: "));
  pty.type("data\r");
  ASSERT_NE(pty.waitFor("Touch any key to continue.  "), 0);
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 34, "Initial Menu"));
  pty.type("t\r");
  ASSERT_TRUE(pty.waitAt(4, 4, "Enter diskfile name (less than 9 characters): "));
  pty.type("three\r");
  ASSERT_NE(pty.waitFor("Is this the correct ILS file? (Y or N) -> "), 0);
  pty.type("y");
  ASSERT_TRUE(pty.waitAt(5, 36, "Main Menu"));

  // The directory goes away: storing says so, the data stay, leaving does not end the program.
  fs::rename(pty.path("data"), pty.path("away"));
  for (const char* keys : {"s\r", "x\r"}) {
    ASSERT_TRUE(pty.waitAt(5, 36, "Main Menu"));
    pty.type(keys);
    ASSERT_NE(pty.waitFor("Do you wish to store the current EVAL data? (Y or N) -> "), 0)
        << pty.dump();
    pty.type("y");
    ASSERT_NE(pty.waitFor("Do you want to use a different filename?"), 0);
    pty.type("n");
    ASSERT_NE(pty.waitFor("The EVAL data could not be stored in data\\THREE.DTM:"), 0)
        << pty.dump();
    ASSERT_NE(pty.waitFor("No such file or directory"), 0);
    ASSERT_NE(pty.waitFor("The data are still held here."), 0);
    pty.type(" ");
  }
  fs::rename(pty.path("away"), pty.path("data"));
  ASSERT_TRUE(pty.waitAt(5, 36, "Main Menu"));
  pty.type("s\r");
  ASSERT_NE(pty.waitFor("Do you wish to store the current EVAL data? (Y or N) -> "), 0);
  pty.type("yn");
  ASSERT_TRUE(pty.waitAt(17, 22, "EVAL data is stored in data\\THREE.DTM"));
  pty.type(" ");
  EXPECT_EQ(readFile(pty.path("data/THREE.DTM")),
            "\"Three materials\",-1,3\r\n1,10,1\r\n.5\r\n2,20,1\r\n.5\r\n3,30,1\r\n.5\r\n\x1a");
  ASSERT_TRUE(pty.waitAt(5, 36, "Main Menu"));
  pty.type("x\r");  // stored: no question
  const int status = pty.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << pty.dump();
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace ils
