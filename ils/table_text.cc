#include "ils/table_text.h"

#include <cstring>

namespace ils::cli {
namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

Result<std::optional<std::string>> tableTextAsUtf8(std::string_view bytes,
                                                   const std::string& fileName) {
  const auto starts = [&](const char* mark, size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), mark, n) == 0;
  };
  if (starts("\xFF\xFE\0\0", 4) || starts("\0\0\xFE\xFF", 4)) {
    return Status::failure(fileName + ": UTF-32 text, which is not read; save the table as "
                                      "UTF-8 (or UTF-16)");
  }
  const bool little = starts("\xFF\xFE", 2);
  if (little || starts("\xFE\xFF", 2)) {
    if (bytes.size() % 2 != 0) {
      return Status::failure(fileName + ": UTF-16 text of an odd number of bytes (cut short?)");
    }
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 4);
    const auto unit = [&](size_t i) -> char32_t {
      const auto a = static_cast<unsigned char>(bytes[i]);
      const auto b = static_cast<unsigned char>(bytes[i + 1]);
      return little ? (char32_t{b} << 8 | a) : (char32_t{a} << 8 | b);
    };
    for (size_t i = 2; i < bytes.size(); i += 2) {
      char32_t c = unit(i);
      if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
        const char32_t low = unit(i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
          appendUtf8(out, c);
          continue;
        }
      }
      if (c >= 0xD800 && c <= 0xDFFF) {
        return Status::failure(fileName + ": UTF-16 text with an unpaired surrogate at byte " +
                               std::to_string(i));
      }
      if (c == 0) return Status::failure(fileName + ": UTF-16 text holding a NUL character");
      appendUtf8(out, c);
    }
    return std::optional<std::string>(std::move(out));
  }
  const size_t head = bytes.size() < 4096 ? bytes.size() : 4096;
  if (std::memchr(bytes.data(), '\0', head) != nullptr) {
    return Status::failure(fileName + ": holds NUL bytes: UTF-16 without a byte-order mark, or "
                                      "not a text file; save the table as UTF-8");
  }
  return std::optional<std::string>();
}

char detectDelimiter(std::string_view text) {
  constexpr const char kCandidates[] = {',', ';', '\t'};
  size_t most[3] = {0, 0, 0};
  size_t counts[3] = {0, 0, 0};
  bool quoted = false;
  int lines = 0;
  // The first 20 lines, within the first 64 KiB.
  const size_t end = text.size() < (64u << 10) ? text.size() : (64u << 10);
  for (size_t i = 0; i < end && lines < 20; ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '\n' || c == '\r')) {
      for (int k = 0; k < 3; ++k) {
        if (counts[k] > most[k]) most[k] = counts[k];
        counts[k] = 0;
      }
      ++lines;
    } else if (!quoted) {
      for (int k = 0; k < 3; ++k) counts[k] += c == kCandidates[k];
    }
  }
  int best = 0;
  for (int k = 0; k < 3; ++k) {
    if (counts[k] > most[k]) most[k] = counts[k];
    if (most[k] > most[best]) best = k;
  }
  return kCandidates[best];
}

}  // namespace ils::cli
