// The console of tests: keys come from a script, pauses run on a virtual clock, files live in
// memory and printed bytes are captured (common/platform/test_fakes.h), so a whole dialogue
// runs in milliseconds.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/console/console.h"
#include "common/platform/test_fakes.h"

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
