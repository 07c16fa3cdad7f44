#include "common/platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace ils {
namespace {

// The system's own IBM437 converter, for one byte: the Unicode character, or 0 on failure.
char32_t systemIbm437(iconv_t cd, uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) {
    return 0;
  }
  return static_cast<char32_t>(out[0]) << 24 | static_cast<char32_t>(out[1]) << 16 |
         static_cast<char32_t>(out[2]) << 8 | out[3];
}

// Bytes 128-255 are the code page's letters, signs and box drawing, as the system knows them;
// 0-31 and 127 are the screen's glyphs, which a converter of text does not give.
TEST(Cp437, UpperHalfAgreesWithTheSystemsIbm437) {
  iconv_t cd = iconv_open("UTF-32BE", "IBM437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "no IBM437 converter: " << std::strerror(errno);
  for (int b = 128; b < 256; ++b) {
    const char32_t expected = systemIbm437(cd, static_cast<uint8_t>(b));
    ASSERT_NE(expected, 0U) << "byte " << b;
    EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(b)), expected) << "byte " << b;
    EXPECT_EQ(unicodeToCp437(expected), std::optional<uint8_t>(static_cast<uint8_t>(b)))
        << "byte " << b;
  }
  iconv_close(cd);
}

TEST(Cp437, PrintableAsciiIsItselfAndTheGlyphsAreNotText) {
  for (int b = 32; b < 127; ++b) {
    EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(b)), static_cast<char32_t>(b));
  }
  EXPECT_EQ(cp437ToUnicode(1), U'\u263A');    // the smiling face
  EXPECT_EQ(cp437ToUnicode(26), U'\u2192');   // the arrow of the menus
  EXPECT_EQ(cp437ToUnicode(127), U'\u2302');  // the house
  EXPECT_EQ(unicodeToCp437(U'\u263A'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign has no byte
}

}  // namespace
}  // namespace ils
