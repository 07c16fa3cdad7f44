#include "common/platform/files.h"

#include <cctype>

namespace ils {

bool matchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    for (size_t i = 0; i <= name.size(); ++i) {
      if (matchesPattern(name.substr(i), pattern.substr(1))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && std::toupper(static_cast<unsigned char>(pattern[0])) !=
                               std::toupper(static_cast<unsigned char>(name[0]))) {
    return false;
  }
  return matchesPattern(name.substr(1), pattern.substr(1));
}

}  // namespace ils
