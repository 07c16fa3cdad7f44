// The user's terminal, taken over for a full-screen program: raw input (no echo, no line
// editing; Ctrl+C, Ctrl+\ and Ctrl+Z keep their usual meaning), the alternate screen, and a
// guarantee that the terminal is given back as it was on every way out: the end of the
// program, exit(), an error stop (std::terminate, abort), and the signals SIGINT, SIGTERM,
// SIGHUP and SIGQUIT, which restore it and then end the program as they would have. Ctrl+Z
// gives the terminal back while the program is stopped and takes it over again on resumption.
// Every wait blocks in poll(), so a program waiting for a key uses no processor time.
// One Terminal may exist at a time.
#pragma once

#include <string>
#include <string_view>

namespace ils {

struct TermSize {
  int rows = 0, cols = 0;  // 0 when the terminal does not say
};

class Terminal {
 public:
  // Takes over the terminal on `inFd` / `outFd`. Throws std::runtime_error when they are not a
  // terminal.
  explicit Terminal(int inFd = 0, int outFd = 1);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back as it was; later calls do nothing.
  void restore();

  // Sends bytes to the terminal. Throws std::runtime_error when the terminal is gone.
  void write(std::string_view bytes);

  enum class Wake { Input, Timeout, Changed };
  // Waits up to `timeoutMs` (-1: without limit) for typed bytes, which are appended to `bytes`.
  // Returns early with Changed when the terminal was resized or the program resumed after a
  // stop (see takeChanged). Throws std::runtime_error when the terminal is gone.
  Wake wait(int timeoutMs, std::string& bytes);
  // Sleeps `ms` milliseconds; typed keys stay queued for later.
  void sleep(int ms);

  TermSize size() const;
  // True once after each resize or resumption: what the terminal shows must be redrawn.
  bool takeChanged();

 private:
  void drainWakePipe();

  int in_, out_;
  bool restored_ = false;
};

}  // namespace ils
