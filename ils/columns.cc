#include "ils/columns.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace ils::cli {
namespace {

enum Role { kLab, kMaterial, kReplicate, kValue, kDuplicate, kRoles };

constexpr std::array<const char*, kRoles> kRoleNames = {"laboratory", "material", "replicate",
                                                        "value", "duplicate"};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int roleOf(std::string_view name) {
  static const std::vector<std::pair<const char*, Role>> kNames = {
      {"laboratory", kLab},     {"lab", kLab},         {"material", kMaterial},
      {"sample", kMaterial},    {"level", kMaterial},  {"replicate", kReplicate},
      {"rep", kReplicate},      {"value", kValue},     {"result", kValue},
      {"duplicate", kDuplicate}};
  for (const auto& [n, role] : kNames) {
    if (sameName(name, n)) return role;
  }
  return -1;
}

}  // namespace

Result<ResultColumns> findResultColumns(const TableRow& header, const TableOrigin& origin) {
  const std::string where = placeOf(origin, header.line);
  std::array<std::optional<size_t>, kRoles> found;
  std::vector<size_t> unnamed;
  for (size_t i = 0; i < header.fields.size(); ++i) {
    std::string_view name = trimmed(header.fields[i]);
    int role = roleOf(name);
    if (role < 0) {
      // Empty fields after the last header are only trailing delimiters.
      if (!name.empty()) unnamed.push_back(i);
      continue;
    }
    if (found[role]) {
      return Status::failure(where + ": two columns for the " + kRoleNames[role] + " (" +
                             columnLetters(*found[role] + 1) + " and " + columnLetters(i + 1) +
                             ")");
    }
    found[role] = i;
  }
  if (!found[kValue] && unnamed.size() == 1) {
    found[kValue] = unnamed.front();
    unnamed.clear();
  }
  for (Role role : {kLab, kMaterial, kValue}) {
    if (!found[role]) {
      std::string why = where + ": no column for the " + kRoleNames[role];
      // A CSV table saved with another separator arrives as one field per row.
      if (origin.sheet.empty() && header.fields.size() == 1) {
        const std::string_view only = header.fields.front();
        const char* held = only.find(';') != std::string_view::npos    ? "\";\""
                           : only.find('\t') != std::string_view::npos ? "a tab"
                                                                       : nullptr;
        if (held) {
          why += std::string(" (the header is one field holding ") + held +
                 "; the columns of a CSV table are separated by commas)";
        }
      }
      return Status::failure(why);
    }
  }
  if (!unnamed.empty()) {
    size_t i = unnamed.front();
    return Status::failure(where + ": unknown column \"" + std::string(trimmed(header.fields[i])) +
                           "\" (" + columnLetters(i + 1) + ")");
  }
  ResultColumns c;
  c.laboratory = *found[kLab];
  c.material = *found[kMaterial];
  c.value = *found[kValue];
  c.replicate = found[kReplicate];
  c.duplicate = found[kDuplicate];
  c.width = header.fields.size();
  return c;
}

}  // namespace ils::cli
