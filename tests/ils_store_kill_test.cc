// The study as one unit against real processes on a real disk: `ils import --force` killed
// (SIGKILL) at random moments leaves the earlier study or the new one once the next program
// has opened it, never a mix; two imports of a new name at once give exactly one study.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/files.h"
#include "study/study_store.h"

extern char** environ;

namespace ils {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string t = (fs::temp_directory_path() / "ils_store_XXXXXX").string();
    path_ = ::mkdtemp(t.data()) ? t : "";
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A table of `labs` laboratories, 4 materials and 3 replicates whose values start at `base`.
std::string table(int labs, int base) {
  std::string csv = "lab,material,value\n";
  for (int m = 0; m < 4; ++m) {
    for (int l = 1; l <= labs; ++l) {
      for (int k = 0; k < 3; ++k) {
        csv += "L" + std::to_string(l) + "," + static_cast<char>('A' + m) + "," +
               std::to_string(base + l % 7 + k) + "." + std::to_string(m) + "\n";
      }
    }
  }
  return csv;
}

// Starts `ils` with `args`, its standard error into `errFile` (or nowhere).
pid_t startIls(const std::vector<std::string>& args, const std::string& errFile = "/dev/null") {
  std::vector<std::string> all = {ILS_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int waitExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const std::array<const char*, 4> kExts = {".ADM", ".DTA", ".CMT", ".STA"};

std::array<std::string, 4> studyBytes(const std::string& base) {
  std::array<std::string, 4> out;
  for (size_t i = 0; i < kExts.size(); ++i) {
    out[i] = fs::exists(base + kExts[i]) ? slurp(base + kExts[i]) : "(none)";
  }
  return out;
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StudyOnDisk, ImportKilledAtRandomMomentsLeavesOneStudyOrTheOther) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string a = dir.path() + "/a.csv", b = dir.path() + "/b.csv";
  std::ofstream(a) << table(300, 10);
  std::ofstream(b) << table(300, 50);
  const std::string base = dir.path() + "/S";
  const auto import = [&](const std::string& csv) {
    return startIls({"import", csv, "--name", "S", "--dir", dir.path(), "--force"});
  };
  ASSERT_EQ(waitExit(import(b)), 0);
  const auto studyB = studyBytes(base);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(waitExit(import(a)), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  const auto studyA = studyBytes(base);
  ASSERT_NE(studyA, studyB);

  DiskFileSystem disk;
  std::mt19937 random(20240611);
  const long span = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  int putBack = 0;
  for (int run = 0; run < 30; ++run) {
    const bool nowA = studyBytes(base) == studyA;
    const pid_t pid = import(nowA ? b : a);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (span + 1)));
    ::kill(pid, SIGKILL);
    waitExit(pid);
    if (fs::exists(base + ".JNL")) ++putBack;

    // Opened as every program opens a study.
    {
      Result<StudyReading> opened = StudyReading::open(disk, base, {});
      ASSERT_TRUE(opened.ok()) << opened.message();
    }
    const auto now = studyBytes(base);
    EXPECT_TRUE(now == studyA || now == studyB) << "run " << run << ": a mixed study";
    EXPECT_EQ(entries(dir.path()),
              (std::vector<std::string>{"S.ADM", "S.CMT", "S.DTA", "S.STA", "a.csv", "b.csv"}))
        << "run " << run;
  }
  RecordProperty("interrupted_replaces_put_back", putBack);
  std::printf("%d of 30 imports were stopped mid-replace and put back\n", putBack);
}

TEST(StudyOnDisk, TwoImportsOfANewNameGiveOneStudy) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string a = dir.path() + "/a.csv", b = dir.path() + "/b.csv";
  std::ofstream(a) << table(40, 10);
  std::ofstream(b) << table(40, 50);
  for (int round = 0; round < 10; ++round) {
    const std::string name = "N" + std::to_string(round);
    const std::string errA = dir.path() + "/errA", errB = dir.path() + "/errB";
    const pid_t pa = startIls({"import", a, "--name", name, "--title", "T", "--dir", dir.path()}, errA);
    const pid_t pb = startIls({"import", b, "--name", name, "--title", "T", "--dir", dir.path()}, errB);
    ASSERT_GT(pa, 0);
    ASSERT_GT(pb, 0);
    const int sa = waitExit(pa), sb = waitExit(pb);
    EXPECT_TRUE((sa == 0 && sb == 1) || (sa == 1 && sb == 0))
        << "round " << round << ": exit " << sa << " and " << sb;
    const std::string lost = slurp(sa == 0 ? errB : errA);
    EXPECT_NE(lost.find("a study named " + name + " exists"), std::string::npos) << lost;
    // The winner's study, whole.
    const std::string base = dir.path() + "/" + name;
    const std::array<std::string, 4> got = studyBytes(base);
    ASSERT_EQ(waitExit(startIls({"import", sa == 0 ? a : b, "--name", "W", "--title", "T",
                                 "--dir", dir.path(), "--force"})),
              0);
    EXPECT_EQ(got, studyBytes(dir.path() + "/W")) << "round " << round;
  }
}

}  // namespace
}  // namespace ils
