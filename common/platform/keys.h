// Keys as the programs see them: an ordinary key is one character (code page 437),
// a special key is two characters, a zero byte followed by its PC scan code.
#pragma once

#include <string>

namespace ils {

enum class Key {
  Enter, Esc, Backspace, Tab,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// The key's code: "\r", "\x1b", "\b", "\t", or "\0" + scan code.
std::string keyCode(Key key);

inline bool isSpecialKey(const std::string& k) { return k.size() == 2 && k[0] == '\0'; }

}  // namespace ils
