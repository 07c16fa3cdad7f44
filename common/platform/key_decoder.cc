#include "common/platform/key_decoder.h"

#include <vector>

#include "common/platform/cp437.h"
#include "common/platform/keys.h"

namespace ils {

namespace {

constexpr size_t kMaxParams = 16;  // no key's sequence has more parameter bytes

// The numbers of a parameter string such as "15;2"; nullopt for private or odd forms
// ("?1;2", "<0;3;4", "1:2") that no key sends.
std::optional<std::vector<int>> numbers(const std::string& params) {
  std::vector<int> out;
  if (params.empty()) return out;
  int n = 0;
  bool any = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (n < 100000) n = n * 10 + (c - '0');  // no key has a larger number; never overflow
      any = true;
    } else if (c == ';') {
      out.push_back(any ? n : 1);
      n = 0;
      any = false;
    } else {
      return std::nullopt;
    }
  }
  out.push_back(any ? n : 1);
  return out;
}

// xterm's modifier parameter: 1 none, 2 Shift, higher values Alt/Ctrl combinations.
bool isNavigation(Key k) {
  switch (k) {
    case Key::Up: case Key::Down: case Key::Left: case Key::Right: case Key::Home:
    case Key::End: case Key::PgUp: case Key::PgDn: case Key::Ins: case Key::Del:
      return true;
    default:
      return false;
  }
}

// A plain key, or a navigation key with Shift (the PC gives Shift+arrow the arrow's code);
// other combinations have codes of their own that the programs never use.
std::optional<std::string> withModifier(Key k, int modifier) {
  if (modifier == 1 || (modifier == 2 && isNavigation(k))) return keyCode(k);
  return std::nullopt;
}

std::optional<Key> csiLetter(char c) {
  switch (c) {
    case 'A': return Key::Up;
    case 'B': return Key::Down;
    case 'C': return Key::Right;
    case 'D': return Key::Left;
    case 'H': return Key::Home;
    case 'F': return Key::End;
    case 'P': return Key::F1;
    case 'Q': return Key::F2;
    case 'R': return Key::F3;
    case 'S': return Key::F4;
    default: return std::nullopt;
  }
}

// "CSI n ~" keys of VT220, xterm, rxvt and the Linux console.
std::optional<Key> csiTilde(int n) {
  switch (n) {
    case 1: case 7: return Key::Home;
    case 2: return Key::Ins;
    case 3: return Key::Del;
    case 4: case 8: return Key::End;
    case 5: return Key::PgUp;
    case 6: return Key::PgDn;
    case 11: return Key::F1;
    case 12: return Key::F2;
    case 13: return Key::F3;
    case 14: return Key::F4;
    case 15: return Key::F5;
    case 17: return Key::F6;
    case 18: return Key::F7;
    case 19: return Key::F8;
    case 20: return Key::F9;
    case 21: return Key::F10;
    case 23: return Key::F11;
    case 24: return Key::F12;
    default: return std::nullopt;
  }
}

// The numeric keypad in application mode ("SS3 p" is 0 ... "SS3 y" is 9).
std::optional<char> keypadChar(char c) {
  if (c >= 'p' && c <= 'y') return static_cast<char>('0' + (c - 'p'));
  switch (c) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    case 'M': return '\r';  // keypad Enter
    default: return std::nullopt;
  }
}

}  // namespace

void KeyDecoder::feed(uint8_t b, int64_t nowMs) {
  lastByteMs_ = nowMs;
  bool afterCr = afterCr_;
  afterCr_ = false;
  switch (state_) {
    case State::Ground:
      if (b == '\n' && afterCr) return;  // CR LF is one Enter
      ground(b);
      return;
    case State::Esc:
      if (b == '[') {
        state_ = State::Csi;
      } else if (b == 'O') {
        state_ = State::Ss3;
      } else {
        // Esc followed by another key (typed ahead, or Alt+key): both count.
        emit(keyCode(Key::Esc));
        state_ = State::Ground;
        ground(b);
      }
      params_.clear();
      tooLong_ = false;
      return;
    case State::CsiBracket:
      // Linux console F1-F5: "ESC [ [ A" ... "ESC [ [ E".
      state_ = State::Ground;
      if (b >= 'A' && b <= 'E') {
        emit(keyCode(static_cast<Key>(static_cast<int>(Key::F1) + (b - 'A'))));
      } else if (b == 0x1B) {
        state_ = State::Esc;
      } else if (b < 0x20 || b >= 0x7F) {
        ground(b);
      }
      return;
    case State::Csi:
    case State::Ss3:
      if (b == '[' && state_ == State::Csi && params_.empty() && !tooLong_) {
        state_ = State::CsiBracket;
      } else if (b >= 0x30 && b <= 0x3F) {
        if (params_.size() < kMaxParams) {
          params_ += static_cast<char>(b);
        } else {
          tooLong_ = true;
        }
      } else if (b >= 0x20 && b <= 0x2F) {
        tooLong_ = true;  // intermediate bytes: no key uses them
      } else if (b >= 0x40 && b <= 0x7E) {
        State s = state_;
        state_ = State::Ground;
        if (!tooLong_) {
          if (s == State::Csi) {
            finishCsi(static_cast<char>(b));
          } else {
            finishSs3(static_cast<char>(b));
          }
        }
      } else if (b == 0x1B) {
        state_ = State::Esc;  // the broken sequence is dropped; a new one starts
      } else {
        state_ = State::Ground;  // broken sequence dropped; the byte is a key of its own
        ground(b);
      }
      return;
    case State::Utf8:
      if (b >= 0x80 && b <= 0xBF) {
        codePoint_ = (codePoint_ << 6) | (b & 0x3F);
        if (--continuation_ > 0) return;
        state_ = State::Ground;
        char32_t u = codePoint_;
        bool valid = u >= minCodePoint_ && u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF);
        std::optional<uint8_t> c = valid ? unicodeToCp437(u) : std::nullopt;
        if (c) {
          emit(std::string(1, static_cast<char>(*c)));
        } else {
          refuse();
        }
      } else {
        refuse();  // the character broke off
        state_ = State::Ground;
        ground(b);
      }
      return;
  }
}

void KeyDecoder::ground(uint8_t b) {
  if (b == '\r' || b == '\n') {
    emit(keyCode(Key::Enter));
    afterCr_ = b == '\r';
  } else if (b == 8 || b == 127) {
    emit(keyCode(Key::Backspace));
  } else if (b == '\t') {
    emit(keyCode(Key::Tab));
  } else if (b == 0x1B) {
    state_ = State::Esc;
  } else if (b >= 0x20 && b < 0x7F) {
    emit(std::string(1, static_cast<char>(b)));
  } else if (b >= 0xC2 && b <= 0xDF) {
    state_ = State::Utf8;
    codePoint_ = b & 0x1F;
    continuation_ = 1;
    minCodePoint_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    state_ = State::Utf8;
    codePoint_ = b & 0x0F;
    continuation_ = 2;
    minCodePoint_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    state_ = State::Utf8;
    codePoint_ = b & 0x07;
    continuation_ = 3;
    minCodePoint_ = 0x10000;
  } else {
    refuse();  // other control characters and bytes that cannot start a character
  }
}

void KeyDecoder::finishCsi(char final) {
  std::optional<std::vector<int>> nums = numbers(params_);
  if (!nums || nums->size() > 2) return;
  int first = nums->empty() ? 1 : (*nums)[0];
  int modifier = nums->size() == 2 ? (*nums)[1] : 1;
  std::optional<Key> k;
  if (final == '~') {
    if (!nums->empty()) k = csiTilde(first);
  } else if (first == 1) {
    k = csiLetter(final);
  }
  if (!k) return;
  if (std::optional<std::string> code = withModifier(*k, modifier)) emit(*code);
}

void KeyDecoder::finishSs3(char final) {
  std::optional<std::vector<int>> nums = numbers(params_);
  if (!nums || nums->size() > 2) return;
  // Older xterms put the modifier alone: "ESC O 2 P" is Shift+F1.
  int modifier = nums->empty() ? 1 : nums->back();
  if (std::optional<Key> k = csiLetter(final)) {
    if (std::optional<std::string> code = withModifier(*k, modifier)) emit(*code);
  } else if (std::optional<char> c = keypadChar(final)) {
    if (modifier == 1) emit(std::string(1, *c));
  }
}

void KeyDecoder::expire(int64_t nowMs) {
  if (!pending() || nowMs < deadline()) return;
  if (state_ == State::Esc) {
    emit(keyCode(Key::Esc));
  } else if (state_ == State::Utf8) {
    refuse();
  }
  // An escape sequence cut short is dropped whole.
  state_ = State::Ground;
}

std::optional<KeyEvent> KeyDecoder::next() {
  if (out_.empty()) return std::nullopt;
  KeyEvent e = std::move(out_.front());
  out_.pop_front();
  return e;
}

}  // namespace ils
