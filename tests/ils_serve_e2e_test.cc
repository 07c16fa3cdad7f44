// `ils serve` as a program: started on a table with an exclusions file, it prints its URL,
// answers the JSON API as `ils stats --format json` with the same exclusions, rewrites the file
// after a change, and exits 0 on SIGTERM or SIGINT. Only loopback addresses are used.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/platform/files.h"
#include "ils/app.h"
#include "render/test_support.h"

extern char** environ;

namespace ils::cli {
namespace {

// A table of three materials and five laboratories, L5 far off in M1.
const char kTable[] =
    "laboratory,material,replicate,value\n"
    "L1,M1,1,10.1\nL1,M1,2,10.3\nL2,M1,1,9.9\nL2,M1,2,10.0\nL3,M1,1,10.2\nL3,M1,2,10.1\n"
    "L4,M1,1,10.0\nL4,M1,2,9.8\nL5,M1,1,11.6\nL5,M1,2,11.9\n"
    "L1,M2,1,20.4\nL1,M2,2,20.1\nL2,M2,1,19.8\nL2,M2,2,20.2\nL3,M2,1,20.0\nL3,M2,2,20.3\n"
    "L4,M2,1,20.5\nL4,M2,2,20.6\nL5,M2,1,19.7\nL5,M2,2,19.9\n"
    "L1,M3,1,40.2\nL1,M3,2,39.6\nL2,M3,1,40.8\nL2,M3,2,40.1\nL3,M3,1,39.5\nL3,M3,2,39.9\n"
    "L4,M3,1,40.4\nL4,M3,2,40.9\nL5,M3,1,40.0\nL5,M3,2,39.7\n";

// The program run with its standard output and error on pipes.
class Served {
 public:
  explicit Served(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // In the sanitizer build the leak checker passes over fontconfig's font cache, which the
    // report's drawing fills and which lives as long as the process.
    const std::string suppressions =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "render" / "lsan.supp")
            .string();
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
    std::vector<std::string> all = {ILS_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, ILS_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Served() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }

  // The first line of standard output (the URL), waiting at most 20 s.
  std::string firstLine() { return readLine(out_); }
  std::string errorLine() { return readLine(err_); }

  // Sends `signal` and waits at most 20 s for the exit; the exit status, or -1.
  int stop(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    return waitExit();
  }
  int waitExit() {
    for (int i = 0; i < 400; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(50 * 1000);
    }
    return -1;
  }

 private:
  static std::string readLine(int fd) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fd, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  bool ended_ = false;
};

std::string statsJson(const std::string& table, const std::string& exclusions) {
  std::ostringstream out, err;
  DiskFileSystem files;
  CommandIo io{out, err, files};
  const int status =
      runIls({"ils", "stats", table, "--format", "json", "--exclusions", exclusions}, io);
  EXPECT_EQ(status, 0) << err.str();
  return out.str();
}

// host:port of a URL "http://127.0.0.1:PORT/".
int portOf(const std::string& url) {
  const size_t colon = url.rfind(':');
  return colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1);
}

TEST(IlsServe, AnswersAsIlsStatsWithTheExclusionsAndRewritesTheFile) {
  render_test::TempDir dir;
  const std::string table = dir.put("results.csv", kTable);
  const std::string exclusions =
      dir.put("exclusions.csv", "laboratory,material,replicate,reason\nL2,M3,,vial broken\n");
  Served served({"serve", table, "--exclusions", exclusions});
  const std::string url = served.firstLine();
  ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
  httplib::Client client("127.0.0.1", portOf(url));

  auto first = client.Get("/api/evaluation");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(first->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(first->body, statsJson(table, exclusions));
  EXPECT_NE(first->body.find("vial broken"), std::string::npos);

  auto added = client.Post("/api/exclusions",
                           R"({"laboratory":"L5","material":"M1","reason":"thawed"})",
                           "application/json");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->status, 201) << added->body;
  EXPECT_EQ(render_test::run("cat " + exclusions),
            "laboratory,material,replicate,reason\nL2,M3,,vial broken\nL5,M1,,thawed\n");
  auto second = client.Get("/api/evaluation");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, statsJson(table, exclusions));
  EXPECT_NE(second->body, first->body);

  // The report of the state: what `ils report` writes for the table with the same exclusions.
  auto report = client.Get("/api/report.pdf");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->status, 200);
  EXPECT_EQ(report->get_header_value("Content-Type"), "application/pdf");
  const std::string pdf = dir.file("report.pdf");
  {
    std::ostringstream out, err;
    DiskFileSystem files;
    CommandIo io{out, err, files};
    ASSERT_EQ(runIls({"ils", "report", table, "--exclusions", exclusions, "-o", pdf}, io), 0)
        << err.str();
  }
  EXPECT_GT(report->body.size(), 1000u);
  EXPECT_TRUE(report->body == render_test::run("cat " + pdf)) << "the PDFs differ";

  EXPECT_EQ(served.stop(SIGTERM), 0);
}

TEST(IlsServe, SaysWhoCanReachAnotherAddressAndEndsOnCtrlC) {
  render_test::TempDir dir;
  const std::string table = dir.put("results.csv", kTable);
  Served served({"serve", table, "--bind", "127.0.0.1"});
  const std::string url = served.firstLine();
  ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
  EXPECT_EQ(served.errorLine(),
            "ils: serving on 127.0.0.1: anyone who reaches this address can change the "
            "exclusions");
  httplib::Client client("127.0.0.1", portOf(url));
  auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(served.stop(SIGINT), 0);
}

TEST(IlsServe, RefusesWhatItCannotServe) {
  render_test::TempDir dir;
  const std::string table = dir.put("results.csv", kTable);
  const std::string unknown =
      dir.put("unknown.csv", "laboratory,material,replicate,reason\nL9,,,gone\n");
  {
    Served served({"serve", table, "--exclusions", unknown});
    EXPECT_NE(served.errorLine().find("L9"), std::string::npos);
    EXPECT_EQ(served.waitExit(), 2);
  }
  // A port that is taken.
  Served first({"serve", table});
  const std::string url = first.firstLine();
  ASSERT_FALSE(url.empty());
  {
    Served second({"serve", table, "--port", std::to_string(portOf(url))});
    EXPECT_NE(second.errorLine().find("cannot listen"), std::string::npos);
    EXPECT_EQ(second.waitExit(), 2);
  }
  EXPECT_EQ(first.stop(SIGTERM), 0);
}

}  // namespace
}  // namespace ils::cli
