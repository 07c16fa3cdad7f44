#include "ils/wrap_line.h"

#include <algorithm>

namespace ils::cli {

std::vector<std::string> wrapLine(const std::string& line, size_t width) {
  std::vector<std::string> out;
  if (width < 8) width = 8;
  size_t indent = line.find_first_not_of(' ');
  if (indent == std::string::npos) indent = 0;
  // Continuation lines stand two columns further in than the line they continue.
  const std::string more(std::min(indent + 2, width / 2), ' ');
  std::string rest = line;
  bool first = true;
  while (rest.size() > width) {
    const size_t lead = first ? indent : more.size();
    size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut <= lead) cut = width;  // a word longer than the line
    std::string head = rest.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    out.push_back(head);
    size_t next = rest.find_first_not_of(' ', cut);
    rest = more + (next == std::string::npos ? std::string() : rest.substr(next));
    first = false;
    if (rest.size() == more.size()) return out;
  }
  out.push_back(rest);
  return out;
}

}  // namespace ils::cli
