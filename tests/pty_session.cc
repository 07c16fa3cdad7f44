#include "tests/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace ils {

using Clock = std::chrono::steady_clock;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::vector<std::string> crlfLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) break;
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  lines.emplace_back(bytes.substr(start));
  return lines;
}

PtySession::PtySession(const char* binary, PtyOptions options)
    : vt_(std::make_unique<VtScreen>(options.rows, options.cols)) {
  char tmpl[] = "/tmp/ils_e2e_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  ownDir_ = true;
  const std::string cwd = options.workDir.empty() ? dir_ : options.workDir;

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.cols);
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
    throw std::runtime_error("openpty failed");
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave_, &before_);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The program starts as from a terminal, whatever this suite was started with: a suite run
    // in the background or under nohup ignores SIGINT or SIGHUP, and an ignored signal (like
    // the mask) outlives exec, so the program would keep it ignored.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dfl, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    close(master_);
    login_tty(slave_);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    setenv("LANG", options.lang.c_str(), 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    setenv("ILS_PRINTER", (dir_ + "/printer.out").c_str(), 1);
    // A sanitizer report must not end up on the screen under test.
    setenv("ASAN_OPTIONS", "log_path=/dev/null:detect_leaks=0", 0);
    for (const auto& [name, value] : options.env) {
      if (value) {
        setenv(name.c_str(), value, 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  close(slave_);
  if (ownDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

std::string PtySession::printed() const { return readFile(printerFile()); }

void PtySession::type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "typing failed: " << std::strerror(errno);
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool PtySession::readUntil(const std::function<bool()>& done, Millis limit) {
  const auto end = Clock::now() + limit;
  char buf[8192];
  while (!done()) {
    auto left = std::chrono::duration_cast<Millis>(end - Clock::now());
    if (left <= Millis(0)) return false;
    pollfd pf{master_, POLLIN, 0};
    int r = poll(&pf, 1, static_cast<int>(left.count()));
    if (r <= 0) continue;
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) {
      // The program has gone (EIO once the last slave descriptor is closed): no more output.
      if (n < 0 && errno == EINTR) continue;
      return done();
    }
    received_ += static_cast<size_t>(n);
    vt_->feed(std::string_view(buf, static_cast<size_t>(n)));
  }
  return true;
}

::testing::AssertionResult PtySession::waitAt(int row, int col, std::string_view text,
                                              Millis limit) {
  const std::string want(text);
  int cells = 0;  // code points, one per screen cell
  for (unsigned char c : want) cells += (c & 0xC0) != 0x80;
  if (readUntil([&] { return vt_->text(row, col, cells) == want; }, limit)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "waited for \"" << want << "\" at row " << row << ", column " << col
         << "; screen:\n" << dump();
}

int PtySession::waitFor(std::string_view text, Millis limit) {
  int found = 0;
  readUntil(
      [&] {
        for (int r = 1; r <= vt_->rows(); ++r) {
          if (vt_->row(r).find(text) != std::string::npos) {
            found = r;
            return true;
          }
        }
        return false;
      },
      limit);
  return found;
}

::testing::AssertionResult PtySession::waitCursor(int row, int col, Millis limit) {
  if (readUntil(
          [&] {
            return vt_->cursorVisible() && vt_->cursorRow() == row && vt_->cursorCol() == col;
          },
          limit)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "waited for the cursor at row " << row << ", column " << col << "; it is at row "
         << vt_->cursorRow() << ", column " << vt_->cursorCol()
         << (vt_->cursorVisible() ? "" : " (hidden)") << "; screen:\n" << dump();
}

void PtySession::settle(Millis quiet) {
  for (;;) {
    size_t before = received_;
    readUntil([] { return false; }, quiet);
    if (received_ == before) return;
  }
}

std::string PtySession::dump() const {
  std::ostringstream out;
  for (int r = 1; r <= vt_->rows(); ++r) {
    out << (r < 10 ? " " : "") << r << "|" << vt_->rowTrimmed(r) << "\n";
  }
  out << "cursor " << vt_->cursorRow() << "," << vt_->cursorCol()
      << (vt_->cursorVisible() ? "" : " hidden") << "\n";
  return out.str();
}

void PtySession::resize(int rows, int cols) {
  settle();
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel signals the program's process group
  vt_ = std::make_unique<VtScreen>(rows, cols);
}

void PtySession::hangUp() {
  close(master_);
  master_ = -1;
}

int PtySession::waitExit(Millis limit) {
  if (ended_) return status_;
  const auto end = Clock::now() + limit;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      ended_ = true;
      status_ = status;
      readUntil([] { return false; }, Millis(100));  // what it sent on its way out
      return status_;
    }
    if (Clock::now() >= end) return -1;
    readUntil([] { return false; }, Millis(20));  // keeps the terminal drained meanwhile
  }
}

long PtySession::cpuTicks() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {  // fields 14 and 15: user and system time
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

termios PtySession::modes() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

}  // namespace ils
