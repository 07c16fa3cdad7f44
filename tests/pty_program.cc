#include "tests/pty_program.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ils {

using Clock = std::chrono::steady_clock;

PtyProgram::PtyProgram() {
  char tmpl[] = "/tmp/ils_pty_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp");
  dir_ = tmpl;
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  std::filesystem::remove_all(dir_);
}

void PtyProgram::start(const std::string& binary) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    close(master_);
    login_tty(slave);
    if (chdir(dir_.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("ILS_PRINTER");
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
}

bool PtyProgram::readUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  char buf[4096];
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    pollfd pf{master_, POLLIN, 0};
    if (poll(&pf, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return done();
    vt_.feed(std::string(buf, static_cast<size_t>(n)));
  }
  return true;
}

bool PtyProgram::waitFor(const std::string& text, std::chrono::milliseconds limit) {
  return readUntil([&] { return screenText().find(text) != std::string::npos; }, limit);
}

bool PtyProgram::waitRow(int row, const std::string& text, std::chrono::milliseconds limit) {
  return readUntil([&] { return vt_.rowTrimmed(row) == text; }, limit);
}

void PtyProgram::type(const std::string& bytes) {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("write to the terminal");
  }
}

int PtyProgram::waitExit(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    readUntil([] { return false; }, std::chrono::milliseconds(20));
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  return -1;
}

std::string PtyProgram::screenText() const {
  std::string s;
  for (int r = 1; r <= vt_.rows(); ++r) s += vt_.rowTrimmed(r) + "\n";
  return s;
}

void PtyProgram::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
}

std::string PtyProgram::readFile(const std::string& name) const {
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace ils
