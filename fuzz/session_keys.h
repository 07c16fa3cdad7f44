// Turns fuzz bytes into key presses for a scripted session: mostly printable characters, with
// Enter, Esc, Backspace and the special keys often enough to get through the dialogues.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/console/scripted_console.h"

namespace ils {

inline void typeFuzzKeys(ScriptedConsole& con, const uint8_t* data, size_t size) {
  static const char* const kDigitsAndLetters = "0123456789.-+ YNyncrx";
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b < 40) {
      con.type(Key::Enter);
    } else if (b < 44) {
      con.type(Key::Esc);
    } else if (b < 48) {
      con.type(Key::Backspace);
    } else if (b < 52) {
      con.type(static_cast<Key>(static_cast<int>(Key::Up) + b % 4));
    } else if (b < 56) {
      con.type(duringPause(std::string(1, kDigitsAndLetters[b % 21])));
    } else if (b < 160) {
      con.type(std::string(1, kDigitsAndLetters[b % 21]));
    } else {
      con.type(std::string(1, static_cast<char>(32 + b % 95)));
    }
  }
}

}  // namespace ils
