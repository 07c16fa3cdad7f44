// Turns the bytes a VT/xterm terminal sends for key presses into the keys of keys.h: typed
// UTF-8 becomes its code page 437 character, escape sequences become "\0" + scan code.
// Fed one byte at a time, so a sequence split across reads decodes the same. Sequences of keys
// the programs have no code for (Ctrl+F1, mouse reports, ...) are dropped whole. Esc followed at
// once by a plain key (Alt+key, or keys typed ahead while the program was busy) gives both keys.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace ils {

// One key press as the program sees it. `key` is empty for a character that code page 437 has
// no form for (or a broken UTF-8 byte): the console answers it with a beep and drops it.
struct KeyEvent {
  std::string key;
  bool refused() const { return key.empty(); }
};

class KeyDecoder {
 public:
  // A lone Esc is told apart from the start of an escape sequence by this much quiet after it.
  static constexpr int kEscTimeoutMs = 60;

  // Feeds one byte, read at time `nowMs` (any steady clock in milliseconds).
  void feed(uint8_t byte, int64_t nowMs);
  // Ends an incomplete sequence when no byte has come for kEscTimeoutMs: a lone Esc becomes
  // the Esc key, anything else incomplete is dropped.
  void expire(int64_t nowMs);
  // Whether an incomplete sequence waits for more bytes, and until when.
  bool pending() const { return state_ != State::Ground; }
  int64_t deadline() const { return lastByteMs_ + kEscTimeoutMs; }

  // The next decoded key, oldest first.
  std::optional<KeyEvent> next();

 private:
  enum class State { Ground, Esc, Csi, CsiBracket, Ss3, Utf8 };

  void ground(uint8_t b);
  void emit(std::string key) { out_.push_back(KeyEvent{std::move(key)}); }
  void refuse() { out_.push_back(KeyEvent{}); }
  void finishCsi(char final);
  void finishSs3(char final);

  State state_ = State::Ground;
  std::string params_;   // parameter bytes of the sequence being read
  bool tooLong_ = false;  // the sequence outgrew any key's; it is skipped to its end
  char32_t codePoint_ = 0;
  int continuation_ = 0;  // UTF-8 continuation bytes still expected
  char32_t minCodePoint_ = 0;  // smaller values are overlong forms
  bool afterCr_ = false;  // the last byte was a CR, so a following LF is the same Enter
  int64_t lastByteMs_ = 0;
  std::deque<KeyEvent> out_;
};

}  // namespace ils
