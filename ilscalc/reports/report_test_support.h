// Helpers for the report tests: the shared study fixture (makeTitledStudy), the expected printed
// text as CR LF lines, and a console that remembers what row 4 showed during each timed pause.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/console/scripted_console.h"
#include "study/study.h"
#include "tests/study_fixture.h"

namespace ils::testing {

// Each text followed by CR LF.
inline std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const std::string& l : ls) out += l + "\r\n";
  return out;
}

inline std::string spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The three heading lines of every report for the title "STUDY" on the scripted console's
// date: the date at column 60, the subtitle at column 26, the title at 40 - 6/2 = 37.
inline std::string headingLines() {
  return lines({spaces(59) + "12-23-2026", spaces(25) + "An Interlaboratory Study of",
                spaces(36) + "STUDY"});
}

// The printed text cut into lines at CR LF (the last piece, after the last CR LF, dropped).
inline std::vector<std::string> printedLines(const std::string& bytes) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t pos; (pos = bytes.find("\r\n", start)) != std::string::npos; start = pos + 2)
    out.push_back(bytes.substr(start, pos - start));
  return out;
}

class WatchedConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  std::vector<std::string> pausedRow4;  // row 4, trimmed, at the start of each timed pause

 protected:
  std::string nextKey(int timeoutMs) override {
    if (timeoutMs > 0) pausedRow4.push_back(screen().rowTrimmed(4));
    return ScriptedConsole::nextKey(timeoutMs);
  }
};

}  // namespace ils::testing
