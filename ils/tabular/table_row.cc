#include "ils/tabular/table_row.h"

#include <algorithm>

namespace ils {

std::string columnLetters(size_t column) {
  std::string s;
  while (column > 0) {
    --column;
    s.push_back(static_cast<char>('A' + column % 26));
    column /= 26;
  }
  std::reverse(s.begin(), s.end());
  return s;
}

// A sheet name as a formula writes it: quoted when it holds anything but letters, digits and
// underscores, with its own quotes doubled ('Lab results'!D9).
static std::string sheetRef(const std::string& sheet) {
  const bool plain = std::all_of(sheet.begin(), sheet.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (plain) return sheet;
  std::string s = "'";
  for (char c : sheet) {
    if (c == '\'') s.push_back('\'');
    s.push_back(c);
  }
  return s + "'";
}

std::string placeOf(const TableOrigin& origin, long line) {
  if (origin.sheet.empty()) return origin.file + ":" + std::to_string(line);
  const std::string row = std::to_string(line);
  return origin.file + ":" + sheetRef(origin.sheet) + "!" + row + ":" + row;
}

std::string placeOf(const TableOrigin& origin, long line, size_t field) {
  if (origin.sheet.empty()) return origin.file + ":" + std::to_string(line);
  return origin.file + ":" + sheetRef(origin.sheet) + "!" + columnLetters(field + 1) + std::to_string(line);
}

}  // namespace ils
