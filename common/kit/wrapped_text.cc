#include "common/kit/wrapped_text.h"

#include <string>

namespace ils {

void printWrapped(Console& con, std::string_view text, size_t width) {
  size_t start = 0;
  while (text.size() - start > width) {
    size_t cut = text.rfind(' ', start + width);
    if (cut == std::string_view::npos || cut <= start) cut = start + width;
    con.printLine(std::string(text.substr(start, cut - start)));
    start = text[cut] == ' ' ? cut + 1 : cut;
  }
  con.printLine(std::string(text.substr(start)));
}

}  // namespace ils
