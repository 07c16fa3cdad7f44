#include "common/kit/fold_text.h"

#include <algorithm>

namespace ils {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::vector<std::string> foldText(std::string_view text, int width) {
  const size_t w = static_cast<size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  size_t start = 0;
  while (text.size() - start > w) {
    // The longest line that ends before a blank or after a separator.
    size_t end = 0, next = 0;
    for (size_t p = start + w; p > start; --p) {
      if (text[p] == ' ') {
        end = p;
        next = p + 1;
        break;
      }
      if (isSeparator(text[p - 1])) {
        end = next = p;
        break;
      }
    }
    if (end == 0) end = next = start + w;  // no place to break: cut
    lines.emplace_back(text.substr(start, end - start));
    start = next;
  }
  if (start < text.size() || lines.empty()) lines.emplace_back(text.substr(start));
  return lines;
}

void printFolded(Console& con, std::string_view text) {
  const int col = con.column();
  bool first = true;
  for (const std::string& line : foldText(text, kCols - col + 1)) {
    if (!first) con.moveToColumn(col);
    first = false;
    con.print(line);
    con.newLine();
  }
}

}  // namespace ils
