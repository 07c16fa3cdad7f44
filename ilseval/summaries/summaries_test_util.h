// What the tests of the summaries share: EVAL data filled directly, screen rows and printed
// lines laid out by column, and the three heading lines every printout starts with.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/console/scripted_console.h"
#include "eval/eval_data.h"

namespace ils::testing {

// Materials with entry numbers 1..n in the order given, typed at the keyboard.
inline EvalData evalData(const std::vector<double>& means, const std::vector<double>& sds,
                         const std::vector<double>& minSds = {}) {
  EvalData d;
  d.evalTitle = "ABC";
  d.allocate(static_cast<int>(means.size()));
  d.hasMinSD = !minSds.empty();
  d.dataEntered = true;
  for (size_t i = 0; i < means.size(); ++i) {
    d.entryNo[i + 1] = static_cast<int16_t>(i + 1);
    d.evalMean[i + 1] = means[i];
    d.evalReproSD[i + 1] = sds[i];
    if (!minSds.empty()) d.evalMinSD[i + 1] = minSds[i];
  }
  return d;
}

// Texts placed at their columns (1-based), blanks between: a screen row or a printed line.
inline std::string at(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string s;
  for (const auto& [col, text] : parts) {
    if (static_cast<int>(s.size()) < col - 1) s.resize(static_cast<size_t>(col - 1), ' ');
    s += text;
  }
  return s;
}

// Printed lines, each ended by CR LF.
inline std::string lines(std::initializer_list<std::string> ls) {
  std::string s;
  for (const std::string& l : ls) s += l + "\r\n";
  return s;
}

// The heading of a printout on 12-23-2026 (the scripted console's date) for the title "ABC":
// the date at column 60, the study line at column 26, the title centred (column 38).
inline std::string printHeading() {
  return lines({at({{60, "12-23-2026"}}), at({{26, "An Interlaboratory Study of"}}),
                at({{38, "ABC"}})});
}

// Runs a dialogue until its script is spent.
template <class F>
void runUntilScriptEnds(F&& f) {
  try {
    f();
  } catch (const ScriptEnded&) {
  }
}

}  // namespace ils::testing
