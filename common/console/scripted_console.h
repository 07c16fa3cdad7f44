// The console of tests: keys come from a script, pauses run on a virtual clock, files live in
// memory and printed bytes are captured, so a whole dialogue runs in milliseconds.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/console/console.h"

namespace ils {

// One step of a script: a text (each byte one key) or a named key.
struct Typed {
  Typed(const char* text);         // NOLINT: scripts list texts and keys side by side
  Typed(const std::string& text);  // NOLINT
  Typed(Key key);                  // NOLINT
  std::vector<std::string> keys;
  bool duringPause = false;  // typed while the program pauses, ending the pause early
};
// Marks keys as typed during the next timed pause (they end it and stay pending).
Typed duringPause(Typed t);

// Thrown when the program waits for a key after the script's last one.
struct ScriptEnded {};

// Files in memory, looked up without regard to case, with injectable write failures.
class MemFileSystem : public FileSystem {
 public:
  std::optional<std::string> read(const std::string& path) override;
  Status write(const std::string& path, std::string_view bytes) override;
  std::vector<std::string> list(const std::string& dir, const std::string& pattern) override;

  void put(const std::string& path, std::string bytes);  // places a file directly
  void remove(const std::string& path);
  std::vector<std::string> paths() const;  // every file, as first written
  // When set, every write fails with this reason and changes nothing.
  std::string failWrites;

 private:
  static std::string key(const std::string& path);
  std::map<std::string, std::pair<std::string, std::string>> files_;  // key -> (name, bytes)
};

// A printer that keeps what it was sent.
class CapturedPrinter : public PrinterSink {
 public:
  Status open() override;
  Status write(std::string_view bytes) override;
  Status close() override;
  void redirectToSerial(int port) override { redirectedTo = port; }

  std::string bytes;       // everything printed, as sent
  int notReadyOpens = 0;   // this many opens report "not ready" before one succeeds
  long failAfter = -1;     // when >= 0, writes fail once this many bytes have been printed
  int opens = 0;           // every open attempt
  int redirectedTo = 0;    // serial port chosen by the printer settings, 0 = none
  bool failClose = false;  // every close fails, as a print command that exits with an error
};

class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(std::vector<Typed> script = {});
  ~ScriptedConsole() override;

  void type(const Typed& t);  // appends to the script
  bool scriptDone() const { return script_.empty(); }

  MemFileSystem& memFiles() { return fs_; }
  CapturedPrinter& printed() { return sink_; }
  int beeps() const { return beeps_; }
  int tunes() const { return tunes_; }
  double clock() const { return clock_; }  // virtual seconds spent in pauses
  void setDate(Date d) { date_ = d; }
  Date today() override { return date_; }
  // Called at the start of every timed pause with the screen as shown and the pause's length.
  std::function<void(const Screen&, double)> onPause;

 protected:
  std::string nextKey(int timeoutMs) override;
  void soundBell() override { ++beeps_; }
  void soundTune() override { ++tunes_; clock_ += 1.25; }

 private:
  struct Step {
    std::string key;
    bool duringPause;
  };
  MemFileSystem fs_;
  CapturedPrinter sink_;
  std::deque<Step> script_;
  int beeps_ = 0, tunes_ = 0;
  double clock_ = 0;
  Date date_{12, 23, 2026};
};

}  // namespace ils
