#include "common/console/terminal_console.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "common/platform/cp437.h"

namespace ils {

namespace {

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TerminalConsole::TerminalConsole(Terminal& term, FileSystem& files, PrinterSink& sink)
    : Console(files, sink), term_(term), renderer_(localeIsUtf8()) {
  TermSize size = term_.size();
  renderer_.resize(size.rows, size.cols);
  term_.takeChanged();
}

Date TerminalConsole::today() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

void TerminalConsole::draw() {
  const Screen& s = screen_;
  Frame f{s.cells(), kRows, kCols, s.cursorRow(), s.cursorCol(), s.cursorVisible()};
  std::string out = renderer_.render(f);
  if (!out.empty()) term_.write(out);
}

void TerminalConsole::followTerminal() {
  if (!term_.takeChanged()) return;
  TermSize size = term_.size();
  renderer_.resize(size.rows, size.cols);
  draw();
}

void TerminalConsole::render() {
  followTerminal();
  draw();
}

std::string TerminalConsole::nextKey(int timeoutMs) {
  int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  bool lookedAtDeadline = false;
  for (;;) {
    keys_.expire(nowMs());
    while (std::optional<KeyEvent> e = keys_.next()) {
      if (e->refused() || renderer_.tooSmall()) {
        soundBell();
        continue;
      }
      return e->key;
    }
    int64_t now = nowMs();
    int wait;
    if (keys_.pending()) {
      // A key has been pressed and its sequence is still coming: wait for it, even in a poll.
      wait = static_cast<int>(std::max<int64_t>(0, keys_.deadline() - now));
    } else if (deadline < 0) {
      wait = -1;
    } else if (now < deadline) {
      wait = static_cast<int>(deadline - now);
    } else {
      // Time is up; take what has been typed meanwhile, then give up.
      if (lookedAtDeadline) return "";
      lookedAtDeadline = true;
      wait = 0;
    }
    std::string bytes;
    if (term_.wait(wait, bytes) == Terminal::Wake::Changed) {
      followTerminal();
      continue;
    }
    int64_t at = nowMs();
    for (char c : bytes) keys_.feed(static_cast<uint8_t>(c), at);
  }
}

void TerminalConsole::soundBell() { term_.write("\a"); }

void TerminalConsole::soundTune() {
  term_.write("\a");
  term_.sleep(250);
  term_.write("\a");
  term_.sleep(1000);
}

}  // namespace ils
