// Code page 437, the character set of the screens and of the study and EVAL files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ils {

// The Unicode character shown for a code page 437 byte.
char32_t cp437ToUnicode(uint8_t c);
// The byte for a Unicode character, or nullopt when code page 437 has none.
std::optional<uint8_t> unicodeToCp437(char32_t u);
// A plain ASCII stand-in for a byte, for terminals without UTF-8 ("+" for box corners, "|",
// "-", "=", ">" for the arrow and the mark; "?" for other non-ASCII bytes).
char cp437ToAscii(uint8_t c);

// Whole texts.
std::string cp437ToUtf8(std::string_view text);
std::string cp437ToAsciiText(std::string_view text);
void appendUtf8(std::string& out, char32_t u);

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) asks for UTF-8.
bool localeIsUtf8();

}  // namespace ils
