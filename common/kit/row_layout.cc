#include "common/kit/row_layout.h"

#include <algorithm>

namespace ils {

std::vector<std::string> layOutRow(const std::vector<RowPart>& parts) {
  std::vector<std::string> lines(1);
  for (const RowPart& p : parts) {
    if (p.text.empty()) continue;
    std::string_view text = p.text;
    const int len = static_cast<int>(text.size());
    const int end = static_cast<int>(lines.back().size());  // columns taken on this line
    int col = std::max(p.col, end + 1);
    if (col + len - 1 > kRowWidth) {
      // The rest of the row goes on a line of its own, the part as near its column as fits.
      if (end > 0) lines.emplace_back();
      col = std::max(1, std::min(std::max(p.col, 1), kRowWidth + 1 - len));
    }
    std::string* line = &lines.back();
    line->resize(static_cast<size_t>(col - 1), ' ');
    while (static_cast<int>(line->size()) + static_cast<int>(text.size()) > kRowWidth) {
      const size_t room = static_cast<size_t>(kRowWidth) - line->size();
      line->append(text.substr(0, room));
      text.remove_prefix(room);
      lines.emplace_back();
      line = &lines.back();
    }
    line->append(text);
  }
  return lines;
}

}  // namespace ils
