// Shared by the file-reader fuzz targets: the shape of a study chosen by the first input bytes,
// and running a dialogue on a scripted console until its keys are spent.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/console/scripted_console.h"
#include "study/study.h"

namespace ils::fuzz {

// Counts, duplicates mode and duplicate flags from four bytes, within what the program
// accepts and small enough that a short input can fill a whole file. False when too short.
inline bool shapeStudy(const uint8_t*& data, size_t& size, Study& s) {
  if (size < 4) return false;
  s.matCount = static_cast<int16_t>(data[0] % 4 + 1);
  s.labCount = static_cast<int16_t>(data[1] % 5 + 1);
  s.repCount = static_cast<int16_t>(data[2] % 3 + 2);
  s.dupMode = static_cast<DupMode>(data[3] % 3 - 1);
  const uint8_t dups = data[3];
  data += 4;
  size -= 4;
  s.setUp();
  if (s.dupMode != DupMode::None) {
    for (int m = 1; m <= s.matCount; ++m) s.matDups(m) = (dups >> (m + 1)) & 1 ? -1 : 0;
  }
  return true;
}

inline std::string_view bytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Runs `dialogue` on a console whose keys answer every question, wait and menu with "y",
// a blank or Enter in turn, until they run out or the dialogue ends.
inline void runDialogue(const std::function<void(Console&)>& dialogue) {
  std::vector<Typed> keys;
  for (int i = 0; i < 60; ++i) {
    keys.emplace_back("y");
    keys.emplace_back(" ");
    keys.emplace_back(Key::Enter);
  }
  ScriptedConsole con(keys);
  try {
    dialogue(con);
  } catch (const ScriptEnded&) {
  } catch (const ProgramEnd&) {
  }
}

namespace detail {

// The fields of a data file outside its quoted texts: each run of number characters, and
// every other character on its own. Quoted texts are kept whole.
inline std::vector<std::string> tokens(const std::string& file) {
  std::vector<std::string> out;
  size_t i = 0;
  auto numeric = [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'D';
  };
  while (i < file.size()) {
    size_t j = i + 1;
    if (file[i] == '"') {
      j = file.find('"', i + 1);
      j = j == std::string::npos ? file.size() : j + 1;
    } else if (numeric(file[i])) {
      while (j < file.size() && numeric(file[j])) ++j;
    }
    out.push_back(file.substr(i, j - i));
    i = j;
  }
  return out;
}

inline double number(std::string t, bool& ok) {
  for (char& c : t) {
    if (c == 'D') c = 'E';
  }
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  ok = end == t.c_str() + t.size();
  return v;
}

}  // namespace detail

// Stops the run, showing both, when a file written again from what was read back from
// `first` differs from it: texts and layout must be the same, and numbers the same up to the
// last of their digits (16 significant digits do not hold every 64-bit value exactly, nor 7
// every 32-bit one, so a value read back may differ in its last digit).
inline void requireSame(const std::string& first, const std::string& second) {
  if (first == second) return;
  const std::vector<std::string> a = detail::tokens(first), b = detail::tokens(second);
  bool same = a.size() == b.size();
  for (size_t i = 0; same && i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    bool okA = false, okB = false;
    const double x = detail::number(a[i], okA), y = detail::number(b[i], okB);
    same = okA && okB && std::fabs(x - y) <= 1e-6 * std::fmax(std::fabs(x), std::fabs(y));
  }
  if (same) return;
  std::fprintf(stderr, "written:\n%s\nwritten again:\n%s\n", first.c_str(), second.c_str());
  std::abort();
}

}  // namespace ils::fuzz
