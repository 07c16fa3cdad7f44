#include "common/console/console.h"

namespace ils {

void endProgram() { throw ProgramEnd{}; }

void Console::print(std::string_view text) {
  screen_.print(text);
  render();
}

void Console::printLine(std::string_view text) {
  screen_.print(text);
  screen_.newLine();
  render();
}

void Console::newLine() {
  screen_.newLine();
  render();
}

void Console::locate(int row, int col) {
  screen_.locate(row, col);
  render();
}

void Console::locate(int row, int col, bool show) {
  screen_.locate(row, col);
  screen_.showCursor(show);
  render();
}

void Console::showCursor(bool visible) {
  screen_.showCursor(visible);
  render();
}

void Console::moveToColumn(int col) {
  screen_.moveToColumn(col);
  render();
}

void Console::clear() {
  screen_.clear();
  render();
}

void Console::setRegion(int top, int bottom) {
  screen_.setRegion(top, bottom);
  render();
}

void Console::resetRegion() {
  screen_.resetRegion();
  render();
}

std::string Console::waitKey() {
  if (!pending_.empty()) {
    std::string k = pending_.front();
    pending_.pop_front();
    return k;
  }
  render();
  return nextKey(-1);
}

std::string Console::pollKey() {
  if (!pending_.empty()) {
    std::string k = pending_.front();
    pending_.pop_front();
    return k;
  }
  return nextKey(0);
}

void Console::pause(double seconds) {
  if (!pending_.empty()) return;
  render();
  std::string k = nextKey(seconds > 0 ? static_cast<int>(seconds * 1000) : 0);
  if (!k.empty()) pending_.push_back(k);
}

void Console::beep() { soundBell(); }

void Console::warningTune() { soundTune(); }

}  // namespace ils
