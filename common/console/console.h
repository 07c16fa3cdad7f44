// The console every dialogue talks to: the virtual screen, keys, sound, the clock, the date,
// the files and the printer. TerminalConsole drives a real terminal; ScriptedConsole replays
// keys from a script on a virtual clock for tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "common/console/printer.h"
#include "common/console/screen.h"
#include "common/platform/date.h"
#include "common/platform/files.h"
#include "common/platform/keys.h"

namespace ils {

// Thrown to end the program from any depth ("end the program" in a dialogue); the entry point
// catches it and exits normally.
struct ProgramEnd {};
[[noreturn]] void endProgram();

class Console {
 public:
  Console(FileSystem& files, PrinterSink& sink) : files_(files), printer_(sink) {}
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  const Screen& screen() const { return screen_; }

  // Screen operations (see Screen), shown to the user as they happen.
  void print(std::string_view text);
  void printLine(std::string_view text = {});  // text, then a line end
  void newLine();
  void locate(int row, int col);               // 0 keeps the current value
  void locate(int row, int col, bool showCursor);
  void showCursor(bool visible);
  void moveToColumn(int col);
  int column() const { return screen_.cursorCol(); }
  int row() const { return screen_.cursorRow(); }
  void clear();
  void setRegion(int top, int bottom);
  void resetRegion();

  // Waits for one key, without echo.
  std::string waitKey();
  // The pending key, or "" when none is pending.
  std::string pollKey();
  // Waits `seconds`; a key ends the wait early and stays pending for the next key read.
  void pause(double seconds);

  void beep();
  // The two-note warning tune (A 440 Hz for 1/4 s, then A 110 Hz for 1 s).
  void warningTune();
  virtual Date today() = 0;

  FileSystem& files() { return files_; }
  Printer& printer() { return printer_; }
  PrinterSink& printerSink() { return printer_.sink(); }

 protected:
  // The next key typed within `timeoutMs` (-1: no limit), or "" when the time ran out.
  virtual std::string nextKey(int timeoutMs) = 0;
  // Shows the screen's current state to the user.
  virtual void render() {}
  virtual void soundBell() = 0;
  virtual void soundTune() = 0;

  Screen screen_;

 private:
  FileSystem& files_;
  Printer printer_;
  std::deque<std::string> pending_;
};

}  // namespace ils
