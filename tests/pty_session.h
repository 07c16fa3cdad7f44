// One run of a real program binary on a pseudo-terminal, for end-to-end tests: the program
// starts in a fresh temporary directory (its current directory, removed afterwards) with
// ILS_PRINTER pointing at a file there, and the test types bytes and waits, with a time limit,
// until the screen shows what it expects. What the program sends is read into a VtScreen. The
// program starts with every signal at its default action and none blocked, whatever the suite
// was started with (nohup, a background job).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/vt_screen.h"

namespace ils {

// Bytes a terminal sends for the keys the programs use.
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kF1 = "\x1bOP";
}  // namespace keys

struct PtyOptions {
  std::string lang = "C.UTF-8";  // LANG; LC_ALL and LC_CTYPE are removed
  int rows = 25, cols = 80;
  // Extra environment; a value of nullptr removes the variable.
  std::vector<std::pair<std::string, const char*>> env;
  std::string workDir;  // the program's current directory; a fresh temporary one when empty
};

class PtySession {
 public:
  using Millis = std::chrono::milliseconds;
  static constexpr Millis kWait{10000};  // the default limit of every wait

  explicit PtySession(const char* binary, PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // The temporary directory (the program's current directory unless workDir was given).
  const std::string& dir() const { return dir_; }
  std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }
  // The file ILS_PRINTER names, and what has been printed so far.
  std::string printerFile() const { return path("printer.out"); }
  std::string printed() const;

  void type(std::string_view bytes);

  // Reads what the program sends until `done` holds (true) or `limit` passes (false).
  bool readUntil(const std::function<bool()>& done, Millis limit = kWait);
  // Waits for `text` at row `row`, column `col`.
  ::testing::AssertionResult waitAt(int row, int col, std::string_view text, Millis limit = kWait);
  // Waits for `text` anywhere on the screen; its row when found, 0 otherwise.
  int waitFor(std::string_view text, Millis limit = kWait);
  // Waits for the cursor to stand at (row, col), shown.
  ::testing::AssertionResult waitCursor(int row, int col, Millis limit = kWait);
  // Reads until the program has sent nothing for `quiet`.
  void settle(Millis quiet = Millis(150));

  const VtScreen& screen() const { return *vt_; }
  std::string dump() const;  // the screen, for failure messages
  // Bytes received since the start.
  size_t received() const { return received_; }

  // Changes the terminal's size (the program gets SIGWINCH) and starts a fresh screen model of
  // that size, so the test sees only what the program draws from then on.
  void resize(int rows, int cols);

  // Closes the terminal's master side, as when the terminal window is closed.
  void hangUp();

  // Waits for the program to end; its wait status, or -1 when it is still running at `limit`.
  int waitExit(Millis limit = kWait);
  bool running() const { return pid_ > 0 && !ended_; }
  pid_t pid() const { return pid_; }
  // Processor time the program has used, in clock ticks.
  long cpuTicks() const;
  // The terminal modes as the program has set them, and as they were before it started.
  termios modes() const;
  const termios& modesBefore() const { return before_; }

 private:
  std::string dir_;
  bool ownDir_ = false;
  int master_ = -1, slave_ = -1;
  termios before_{};
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  size_t received_ = 0;
  std::unique_ptr<VtScreen> vt_;
};

// Reads a whole file; empty when it does not exist.
std::string readFile(const std::string& path);
bool sameModes(const termios& a, const termios& b);
// Splits bytes at CR LF (the last piece is what follows the last CR LF).
std::vector<std::string> crlfLines(std::string_view bytes);

}  // namespace ils
