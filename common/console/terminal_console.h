// The console on the user's real terminal: the screen is drawn with VT sequences after every
// change (only what changed is sent), keys come from the terminal through the key decoder,
// sound is the terminal bell, the clock and the date are the system's.
#pragma once

#include <string>

#include "common/console/console.h"
#include "common/platform/key_decoder.h"
#include "common/platform/terminal.h"
#include "common/platform/vt_renderer.h"

namespace ils {

class TerminalConsole : public Console {
 public:
  TerminalConsole(Terminal& term, FileSystem& files, PrinterSink& sink);

  // Today in local time.
  Date today() override;

 protected:
  // Keys without a code page 437 form are answered with a beep and dropped, and so is every
  // key typed while the terminal is too small to show the screen.
  std::string nextKey(int timeoutMs) override;
  void render() override;
  void soundBell() override;
  // A for a quarter second, then A two octaves lower for a second: on a terminal, a bell
  // at the start of each note.
  void soundTune() override;

 private:
  void draw();
  void followTerminal();  // takes a resize or resumption into account

  Terminal& term_;
  KeyDecoder keys_;
  VtRenderer renderer_;
};

}  // namespace ils
