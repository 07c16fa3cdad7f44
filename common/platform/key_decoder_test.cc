#include "common/platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/keys.h"

namespace ils {
namespace {

const std::string kRefused = "<refused>";

std::string k(Key key) { return keyCode(key); }

// Decodes `bytes`, one byte every `gapMs`, expiring incomplete sequences the way the console
// does before each byte and after the last one once the input has gone quiet.
std::vector<std::string> decode(const std::string& bytes, int gapMs = 0) {
  KeyDecoder d;
  std::vector<std::string> keys;
  auto drain = [&] {
    while (std::optional<KeyEvent> e = d.next()) keys.push_back(e->refused() ? kRefused : e->key);
  };
  int64_t now = 1000;
  for (char c : bytes) {
    d.expire(now);
    d.feed(static_cast<uint8_t>(c), now);
    drain();
    now += gapMs;
  }
  d.expire(now + KeyDecoder::kEscTimeoutMs);
  drain();
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"letter", "a", {"a"}},
      {"text", "12.5", {"1", "2", ".", "5"}},
      {"CR", "\r", {k(Key::Enter)}},
      {"LF", "\n", {k(Key::Enter)}},
      {"CR LF is one Enter", "\r\n", {k(Key::Enter)}},
      {"two CRs", "\r\r", {k(Key::Enter), k(Key::Enter)}},
      {"two LFs", "\n\n", {k(Key::Enter), k(Key::Enter)}},
      {"BS", "\b", {k(Key::Backspace)}},
      {"DEL", "\x7f", {k(Key::Backspace)}},
      {"Tab", "\t", {k(Key::Tab)}},
      {"Up", "\x1b[A", {k(Key::Up)}},
      {"Down", "\x1b[B", {k(Key::Down)}},
      {"Right", "\x1b[C", {k(Key::Right)}},
      {"Left", "\x1b[D", {k(Key::Left)}},
      {"Up app mode", "\x1bOA", {k(Key::Up)}},
      {"Left app mode", "\x1bOD", {k(Key::Left)}},
      {"Home xterm", "\x1b[H", {k(Key::Home)}},
      {"Home app mode", "\x1bOH", {k(Key::Home)}},
      {"Home VT220", "\x1b[1~", {k(Key::Home)}},
      {"Home rxvt", "\x1b[7~", {k(Key::Home)}},
      {"End xterm", "\x1b[F", {k(Key::End)}},
      {"End app mode", "\x1bOF", {k(Key::End)}},
      {"End VT220", "\x1b[4~", {k(Key::End)}},
      {"End rxvt", "\x1b[8~", {k(Key::End)}},
      {"Ins", "\x1b[2~", {k(Key::Ins)}},
      {"Del", "\x1b[3~", {k(Key::Del)}},
      {"PgUp", "\x1b[5~", {k(Key::PgUp)}},
      {"PgDn", "\x1b[6~", {k(Key::PgDn)}},
      {"F1 xterm", "\x1bOP", {k(Key::F1)}},
      {"F4 xterm", "\x1bOS", {k(Key::F4)}},
      {"F1 VT220", "\x1b[11~", {k(Key::F1)}},
      {"F4 VT220", "\x1b[14~", {k(Key::F4)}},
      {"F1 linux", "\x1b[[A", {k(Key::F1)}},
      {"F5 linux", "\x1b[[E", {k(Key::F5)}},
      {"F5", "\x1b[15~", {k(Key::F5)}},
      {"F6", "\x1b[17~", {k(Key::F6)}},
      {"F7", "\x1b[18~", {k(Key::F7)}},
      {"F8", "\x1b[19~", {k(Key::F8)}},
      {"F9", "\x1b[20~", {k(Key::F9)}},
      {"F10", "\x1b[21~", {k(Key::F10)}},
      {"F11", "\x1b[23~", {k(Key::F11)}},
      {"F12", "\x1b[24~", {k(Key::F12)}},
      {"Shift+Up is Up", "\x1b[1;2A", {k(Key::Up)}},
      {"Shift+Del is Del", "\x1b[3;2~", {k(Key::Del)}},
      {"Ctrl+Up dropped", "\x1b[1;5A", {}},
      {"Shift+F1 dropped", "\x1b[1;2P", {}},
      {"old Shift+F1 dropped", "\x1bO2P", {}},
      {"Ctrl+F5 dropped", "\x1b[15;5~", {}},
      {"F13 dropped", "\x1b[25~", {}},
      {"paste mark dropped", "\x1b[200~", {}},
      {"device report dropped", "\x1b[?1;2c", {}},
      {"mouse report dropped", "\x1b[<0;10;5M", {}},
      {"cursor report dropped", "\x1b[12;40R", {}},
      {"intermediate byte dropped", "\x1b[2 q", {}},
      {"keys after a dropped sequence", "\x1b[15;2~x\r", {"x", k(Key::Enter)}},
      {"over-long sequence dropped whole", "\x1b[" + std::string(40, '1') + "~a", {"a"}},
      {"keypad digit", "\x1bOp\x1bOy", {"0", "9"}},
      {"keypad point", "\x1bOn", {"."}},
      {"keypad Enter", "\x1bOM", {k(Key::Enter)}},
      {"e acute", "\xc3\xa9", {"\x82"}},
      {"u umlaut", "\xc3\xbc", {"\x81"}},
      {"one half", "\xc2\xbd", {"\xab"}},
      {"sharp s", "\xc3\x9f", {"\xe1"}},
      {"box corner", "\xe2\x95\x94", {"\xc9"}},
      {"plus-minus", "\xc2\xb1", {"\xf1"}},
      {"euro has no form", "\xe2\x82\xac", {kRefused}},
      {"emoji has no form", "\xf0\x9f\x98\x80", {kRefused}},
      {"smiley control glyph is no key", "\xe2\x98\xba", {kRefused}},
      {"broken character, then a key", "\xc3" "a", {kRefused, "a"}},
      {"stray continuation byte", "\x80", {kRefused}},
      {"overlong form", "\xe0\x80\xaf", {kRefused}},
      {"surrogate", "\xed\xa0\x80", {kRefused}},
      {"invalid lead byte", "\xff", {kRefused}},
      {"control character", "\x01", {kRefused}},
      {"NUL", std::string(1, '\0'), {kRefused}},
      {"lone Esc", "\x1b", {k(Key::Esc)}},
      {"Esc then arrow", "\x1b\x1b[A", {k(Key::Esc), k(Key::Up)}},
      {"Esc then letter", "\x1bx", {k(Key::Esc), "x"}},
      {"Esc then Enter", "\x1b\r", {k(Key::Esc), k(Key::Enter)}},
      {"two Escs", "\x1b\x1b", {k(Key::Esc), k(Key::Esc)}},
      {"Enter ends a broken sequence", "\x1b[1\r", {k(Key::Enter)}},
      {"Esc restarts a broken sequence", "\x1b[1\x1b[B", {k(Key::Down)}},
      {"Esc [ cut short is dropped", "\x1b[", {}},
      {"Esc O cut short is dropped", "\x1bO", {}},
      {"a character cut short", "\xe2\x95", {kRefused}},
  };
  return all;
}

TEST(KeyDecoder, DecodesEveryForm) {
  for (const Case& c : cases()) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
  }
}

TEST(KeyDecoder, BytesArrivingSlowlyWithinTheTimeoutDecodeTheSame) {
  // The timeout counts from the latest byte, so a sequence split over several reads holds.
  for (const Case& c : cases()) {
    EXPECT_EQ(decode(c.bytes, KeyDecoder::kEscTimeoutMs - 1), c.keys) << c.name;
  }
}

TEST(KeyDecoder, HeldDownKeysAndPastedText) {
  std::string bytes;
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) {
    bytes += "\x1b[B" "7\r\n";
    keys.insert(keys.end(), {k(Key::Down), "7", k(Key::Enter)});
  }
  EXPECT_EQ(decode(bytes), keys);
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder d;
  d.feed(0x1b, 100);
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(d.deadline(), 100 + KeyDecoder::kEscTimeoutMs);
  d.expire(100 + KeyDecoder::kEscTimeoutMs - 1);
  EXPECT_FALSE(d.next());
  EXPECT_TRUE(d.pending());
  d.expire(100 + KeyDecoder::kEscTimeoutMs);
  std::optional<KeyEvent> e = d.next();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->key, k(Key::Esc));
  EXPECT_FALSE(d.pending());
  EXPECT_FALSE(d.next());
}

TEST(KeyDecoder, EscFollowedAfterTheTimeoutIsTwoKeys) {
  EXPECT_EQ(decode("\x1b" "a", KeyDecoder::kEscTimeoutMs), (std::vector<std::string>{k(Key::Esc), "a"}));
  // "[A" typed after a lone Esc are typed characters, not an arrow.
  EXPECT_EQ(decode("\x1b[A", KeyDecoder::kEscTimeoutMs),
            (std::vector<std::string>{k(Key::Esc), "[", "A"}));
}

}  // namespace
}  // namespace ils
