#include "common/platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace ils {

namespace {

// Alternate screen (the user's own screen comes back at the end), plain attributes, blank.
constexpr char kEnter[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J";
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// What the signal handlers need, kept where they can reach it: one terminal at a time.
volatile sig_atomic_t gState = 0;  // 0 not taken over, 1 taken over, 2 given back for a stop
volatile sig_atomic_t gChanged = 0;
int gIn = -1, gOut = -1;
termios gSaved{}, gRaw{};
int gWake[2] = {-1, -1};  // a byte here wakes a poll() when a signal came
std::terminate_handler gOldTerminate = nullptr;

// Signals that end the program; the faults only when nothing else (a sanitizer) handles them.
struct Ending {
  int sig;
  bool onlyIfDefault;
};
constexpr Ending kEnding[] = {{SIGINT, false},  {SIGTERM, false}, {SIGHUP, false},
                              {SIGQUIT, false}, {SIGABRT, false}, {SIGSEGV, true},
                              {SIGBUS, true},   {SIGFPE, true},   {SIGILL, true}};
constexpr int kOther[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction gOld[NSIG];
bool gInstalled[NSIG];

void writeAll(int fd, const char* p, size_t n) {  // async-signal-safe
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void wake() {
  char c = 0;
  ssize_t ignored = ::write(gWake[1], &c, 1);
  (void)ignored;
}

void giveBack() {  // async-signal-safe
  writeAll(gOut, kLeave, sizeof kLeave - 1);
  tcsetattr(gIn, TCSANOW, &gSaved);
}

void takeOver() {  // async-signal-safe
  tcsetattr(gIn, TCSANOW, &gRaw);
  writeAll(gOut, kEnter, sizeof kEnter - 1);
  gState = 1;
  gChanged = 1;
  wake();
}

void setAction(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void onEnd(int sig) {
  int saved = errno;
  if (gState == 1) giveBack();
  gState = 0;
  // End the way the signal would have ended the program: once this handler returns, the
  // signal raised here is delivered with its default action.
  setAction(sig, SIG_DFL);
  raise(sig);
  errno = saved;
}

void onStop(int) {
  int saved = errno;
  if (gState == 1) {
    giveBack();
    gState = 2;
  }
  setAction(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // the program stops here until it is continued
  setAction(SIGTSTP, onStop);
  // Normally SIGCONT has already taken the terminal back; a stop the system refused (an
  // orphaned process group) leaves it to be done here.
  if (gState == 2) takeOver();
  errno = saved;
}

void onContinue(int) {
  int saved = errno;
  // Also after a stop by SIGSTOP, during which the shell may have reset the terminal.
  if (gState != 0) takeOver();
  errno = saved;
}

void onResize(int) {
  int saved = errno;
  gChanged = 1;
  wake();
  errno = saved;
}

void onTerminate() {
  if (gState == 1) giveBack();
  gState = 0;
  if (gOldTerminate) gOldTerminate();
  std::abort();
}

void onExit() {
  if (gState == 1) giveBack();
  gState = 0;
}

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void install(int sig, void (*handler)(int), bool onlyIfDefault, const sigset_t& mask) {
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  gInstalled[sig] = false;
  if (old.sa_handler == SIG_IGN && !(old.sa_flags & SA_SIGINFO)) return;  // e.g. under nohup
  if (onlyIfDefault && (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO))) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_mask = mask;
  sigaction(sig, &sa, &gOld[sig]);
  gInstalled[sig] = true;
}

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const Ending& e : kEnding) sigaddset(&set, e.sig);
  return set;
}

}  // namespace

Terminal::Terminal(int inFd, int outFd) : in_(inFd), out_(outFd) {
  if (gIn != -1) throw std::logic_error("the terminal is already in use");
  if (!isatty(inFd) || !isatty(outFd)) {
    throw std::runtime_error("This program must be run in a terminal.");
  }
  termios t{};
  if (tcgetattr(inFd, &t) != 0) {
    throw std::runtime_error(std::string("cannot set up the terminal: ") + std::strerror(errno));
  }
  if (pipe2(gWake, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("cannot set up the terminal: ") + std::strerror(errno));
  }
  gSaved = t;
  // Raw input: bytes as typed, no echo, no CR to LF, no Ctrl+S/Ctrl+Q flow control, 8 bits;
  // reads return at once with what there is (poll() does the waiting). ISIG stays, so Ctrl+C
  // still interrupts the program.
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  gRaw = t;
  gIn = inFd;
  gOut = outFd;
  gChanged = 0;

  sigset_t ending = endingSignals();
  sigset_t none;
  sigemptyset(&none);
  for (const Ending& e : kEnding) install(e.sig, onEnd, e.onlyIfDefault, ending);
  install(SIGTSTP, onStop, false, none);
  install(SIGCONT, onContinue, false, none);
  install(SIGWINCH, onResize, false, none);
  gOldTerminate = std::set_terminate(onTerminate);
  static bool atExitSet = false;
  if (!atExitSet) {
    std::atexit(onExit);
    atExitSet = true;
  }

  gState = 1;  // before the change, so that a signal arriving now already undoes it
  if (tcsetattr(inFd, TCSANOW, &gRaw) != 0) {
    int err = errno;
    gState = 0;
    restore();
    throw std::runtime_error(std::string("cannot set up the terminal: ") + std::strerror(err));
  }
  writeAll(outFd, kEnter, sizeof kEnter - 1);
}

Terminal::~Terminal() { restore(); }

void Terminal::restore() {
  if (restored_) return;
  restored_ = true;
  sigset_t ending = endingSignals(), old;
  sigprocmask(SIG_BLOCK, &ending, &old);
  if (gState == 1) giveBack();
  gState = 0;
  for (const Ending& e : kEnding) {
    if (gInstalled[e.sig]) sigaction(e.sig, &gOld[e.sig], nullptr);
  }
  for (int sig : kOther) {
    if (gInstalled[sig]) sigaction(sig, &gOld[sig], nullptr);
  }
  std::set_terminate(gOldTerminate);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  ::close(gWake[0]);
  ::close(gWake[1]);
  gWake[0] = gWake[1] = -1;
  gIn = gOut = -1;
}

void Terminal::write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = ::write(out_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd pf{out_, POLLOUT, 0};
      poll(&pf, 1, -1);
      continue;
    }
    if (w <= 0) {
      throw std::runtime_error(std::string("cannot write to the terminal: ") +
                               std::strerror(w < 0 ? errno : EIO));
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void Terminal::drainWakePipe() {
  char buf[64];
  while (::read(gWake[0], buf, sizeof buf) > 0) {
  }
}

Terminal::Wake Terminal::wait(int timeoutMs, std::string& bytes) {
  int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  int emptyReads = 0;
  for (;;) {
    if (gChanged) return Wake::Changed;
    int ms = -1;
    if (deadline >= 0) ms = static_cast<int>(std::max<int64_t>(0, deadline - nowMs()));
    pollfd fds[2] = {{in_, POLLIN, 0}, {gWake[0], POLLIN, 0}};
    int r = poll(fds, 2, ms);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("cannot read the terminal: ") + std::strerror(errno));
    }
    if (fds[1].revents) drainWakePipe();
    if (gChanged) return Wake::Changed;
    if (fds[0].revents & POLLIN) {
      char buf[4096];
      ssize_t n = ::read(in_, buf, sizeof buf);
      if (n > 0) {
        bytes.append(buf, static_cast<size_t>(n));
        return Wake::Input;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Nothing to read although poll() said so, again and again: the terminal is gone.
      if (n < 0 || (fds[0].revents & (POLLHUP | POLLERR)) || ++emptyReads > 100) {
        throw std::runtime_error("the terminal was closed");
      }
      continue;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      throw std::runtime_error("the terminal was closed");
    }
    if (r == 0) return Wake::Timeout;
  }
}

void Terminal::sleep(int ms) {
  int64_t deadline = nowMs() + ms;
  for (;;) {
    int64_t left = deadline - nowMs();
    if (left <= 0) return;
    pollfd pf{gWake[0], POLLIN, 0};
    if (poll(&pf, 1, static_cast<int>(left)) > 0) drainWakePipe();
  }
}

TermSize Terminal::size() const {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) != 0 && ioctl(in_, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

bool Terminal::takeChanged() {
  if (!gChanged) return false;
  gChanged = 0;
  return true;
}

}  // namespace ils
