#include "common/platform/keys.h"

namespace ils {

namespace {
std::string scan(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }
}  // namespace

std::string keyCode(Key key) {
  switch (key) {
    case Key::Enter: return "\r";
    case Key::Esc: return "\x1b";
    case Key::Backspace: return "\b";
    case Key::Tab: return "\t";
    case Key::Up: return scan(72);
    case Key::Down: return scan(80);
    case Key::Left: return scan(75);
    case Key::Right: return scan(77);
    case Key::Home: return scan(71);
    case Key::End: return scan(79);
    case Key::PgUp: return scan(73);
    case Key::PgDn: return scan(81);
    case Key::Ins: return scan(82);
    case Key::Del: return scan(83);
    case Key::F1: return scan(59);
    case Key::F2: return scan(60);
    case Key::F3: return scan(61);
    case Key::F4: return scan(62);
    case Key::F5: return scan(63);
    case Key::F6: return scan(64);
    case Key::F7: return scan(65);
    case Key::F8: return scan(66);
    case Key::F9: return scan(67);
    case Key::F10: return scan(68);
    case Key::F11: return scan(133);
    case Key::F12: return scan(134);
  }
  return "";
}

}  // namespace ils
