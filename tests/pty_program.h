// Runs one of the built programs on a pseudo-terminal of 80 x 25 in a fresh temporary
// directory, and reads what it shows through the VT screen model: a PtySession whose directory
// can be filled before the program starts, and whose printouts go to ILSPRINT.TXT there.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "tests/pty_session.h"
#include "tests/vt_screen.h"

namespace ils {

class PtyProgram {
 public:
  // Makes the temporary directory; start() runs the program in it.
  PtyProgram();
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  const std::string& dir() const { return dir_; }
  // Starts `binary` with the directory as its current directory (and as HOME), in a UTF-8
  // xterm, without a printer setting of the user's.
  void start(const std::string& binary);
  // Feeds the program's output into the screen until `done` holds or `limit` passes.
  bool readUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  // Waits until the screen shows `text` somewhere.
  bool waitFor(const std::string& text,
               std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // Waits until row `row`, without trailing blanks, reads `text`.
  bool waitRow(int row, const std::string& text,
               std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  void type(const std::string& bytes);
  // Waits for the program to end; its exit status, or -1 when it did not end within `limit`.
  int waitExit(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

  const VtScreen& screen() const;
  std::string screenText() const;  // every row, trimmed, one per line

  void writeFile(const std::string& name, const std::string& bytes) const;
  std::string readFile(const std::string& name) const;

 private:
  std::string dir_;
  std::unique_ptr<PtySession> session_;
  VtScreen idle_;  // the screen before the program starts
};

}  // namespace ils
