#include "common/console/scripted_console.h"

namespace ils {

Typed::Typed(const char* text) : Typed(std::string(text)) {}

Typed::Typed(const std::string& text) {
  for (char c : text) keys.emplace_back(1, c);
}

Typed::Typed(Key key) { keys.push_back(keyCode(key)); }

Typed duringPause(Typed t) {
  t.duringPause = true;
  return t;
}

ScriptedConsole::ScriptedConsole(std::vector<Typed> script) : Console(fs_, sink_) {
  for (const Typed& t : script) type(t);
}

ScriptedConsole::~ScriptedConsole() = default;

void ScriptedConsole::type(const Typed& t) {
  for (const std::string& k : t.keys) script_.push_back({k, t.duringPause});
}

std::string ScriptedConsole::nextKey(int timeoutMs) {
  if (timeoutMs < 0) {
    if (script_.empty()) throw ScriptEnded{};
    std::string k = script_.front().key;
    script_.pop_front();
    return k;
  }
  if (onPause && timeoutMs > 0) onPause(screen_, timeoutMs / 1000.0);
  if (!script_.empty() && script_.front().duringPause) {
    std::string k = script_.front().key;
    script_.pop_front();
    return k;
  }
  clock_ += timeoutMs / 1000.0;
  return "";
}

}  // namespace ils
