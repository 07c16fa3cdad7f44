// The text of a CSV table before its rows are read: its encoding (UTF-8, or UTF-16 with a
// byte-order mark, turned into UTF-8) and its field delimiter when none is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/platform/result.h"

namespace ils::cli {

// The table's text as UTF-8: nullopt when `bytes` are that already (with or without a UTF-8
// byte-order mark), the converted text for UTF-16 with a byte-order mark (little- or
// big-endian). Refused by name: UTF-32, UTF-16 with an unpaired surrogate, and text holding
// NUL bytes (UTF-16 without a byte-order mark, or not text).
Result<std::optional<std::string>> tableTextAsUtf8(std::string_view bytes,
                                                   const std::string& fileName);

// The delimiter of a CSV table: of ',', ';' and a tab, the one that splits some line of the
// first 20 (outside double quotes) into the most fields; a comma when none splits any, or
// when two split equally.
char detectDelimiter(std::string_view text);

}  // namespace ils::cli
