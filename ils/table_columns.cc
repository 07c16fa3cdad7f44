#include "ils/table_columns.h"

#include <array>
#include <string_view>

#include "ils/table_values.h"

namespace ils::cli {
namespace {

enum Role { kLab, kMaterial, kValue, kReplicate, kDuplicate, kAnalyte, kRoles };

constexpr std::array<const char*, kRoles> kRoleNames = {
    "laboratory", "material", "value", "replicate", "duplicate", "analyte"};
constexpr std::array<const char*, kRoles> kRoleOptions = {
    "--lab", "--material", "--value", "--replicate", "--duplicate", "--analyte"};

// Lower case, without blanks, '_', '-' or '.': "Lab ID" and "lab_id" are "labid".
std::string normalName(std::string_view s) {
  std::string n;
  n.reserve(s.size());
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '_' || c == '-' || c == '.') continue;
    n.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return n;
}

int usualRole(const std::string& n) {
  static const std::array<std::pair<const char*, Role>, 24> kNames = {{
      {"lab", kLab},           {"laboratory", kLab},        {"labid", kLab},
      {"labcode", kLab},       {"participant", kLab},       {"laboratoryid", kLab},
      {"laboratorycode", kLab}, {"material", kMaterial},   {"sample", kMaterial},
      {"level", kMaterial},    {"item", kMaterial},         {"value", kValue},
      {"result", kValue},      {"measurement", kValue},     {"replicate", kReplicate},
      {"rep", kReplicate},     {"run", kReplicate},         {"duplicate", kDuplicate},
      {"dup", kDuplicate},     {"analyte", kAnalyte},       {"parameter", kAnalyte},
      {"measurand", kAnalyte}, {"element", kAnalyte},       {"participantid", kLab},
  }};
  for (const auto& [name, role] : kNames) {
    if (n == name) return role;
  }
  return -1;
}

// Columns that describe the results rather than hold them, never taken as a material, a
// replicate or the value.
bool describesResults(const std::string& n) {
  for (const char* d : {"unit", "units", "comment", "comments", "remark", "remarks", "note",
                        "notes", "method", "date", "operator", "instrument"}) {
    if (n == d) return true;
  }
  return false;
}

// Whether a header text reads like a replicate's label: a number, one letter, or R, rep or
// replicate followed by a number.
bool looksLikeReplicate(const std::string& n) {
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return true;
  size_t i = 0;
  for (const char* prefix : {"replicate", "rep", "r"}) {
    const size_t len = std::string_view(prefix).size();
    if (n.compare(0, len, prefix) == 0) {
      i = len;
      break;
    }
  }
  if (i == n.size()) return false;
  for (; i < n.size(); ++i) {
    if (n[i] < '0' || n[i] > '9') return false;
  }
  return true;
}

std::string listedNames(const TableRow& header, size_t width) {
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < width; ++i) {
    const std::string_view t = trimField(header.fields[i]);
    if (t.empty()) continue;
    if (shown == 12) {
      out += ", ...";
      break;
    }
    out += (shown++ == 0 ? "" : ", ") + quotedField(t);
  }
  return out;
}

}  // namespace

Result<TableLayout> findTableLayout(const TableRow& header, const TableOrigin& origin,
                                    const ColumnNames& names, int* roles) {
  const std::string where = placeOf(origin, header.line);
  size_t width = header.fields.size();
  while (width > 0 && trimField(header.fields[width - 1]).empty()) --width;
  std::vector<std::string> normal(width);
  for (size_t i = 0; i < width; ++i) normal[i] = normalName(trimField(header.fields[i]));

  const std::array<const std::string*, kRoles> asked = {
      &names.lab, &names.material, &names.value, &names.replicate, &names.duplicate,
      &names.analyte};
  std::array<std::optional<size_t>, kRoles> found;
  std::vector<bool> claimed(width, false);
  int recognised = 0;
  for (int role = 0; role < kRoles; ++role) {
    if (asked[role]->empty()) continue;
    const std::string want = normalName(*asked[role]);
    for (size_t i = 0; i < width; ++i) {
      if (normal[i] != want || claimed[i]) continue;
      if (found[role]) {
        return Status::badUsage(where + ": two columns named " + quotedField(*asked[role]) +
                                " (" + columnLetters(*found[role] + 1) + " and " +
                                columnLetters(i + 1) + ")");
      }
      found[role] = i;
    }
    if (!found[role]) {
      if (roles) *roles = 0;
      return Status::badUsage(where + ": no column " + quotedField(*asked[role]) + " (" +
                              kRoleOptions[role] + "); the header has " +
                              listedNames(header, width));
    }
    claimed[*found[role]] = true;
    ++recognised;
  }
  for (size_t i = 0; i < width; ++i) {
    if (claimed[i]) continue;
    const int role = usualRole(normal[i]);
    if (role < 0 || !asked[role]->empty()) continue;
    if (found[role]) {
      return Status::failure(where + ": two columns for the " + kRoleNames[role] + " (" +
                             columnLetters(*found[role] + 1) + " and " + columnLetters(i + 1) +
                             "); name one with " + kRoleOptions[role]);
    }
    found[role] = i;
    claimed[i] = true;
    ++recognised;
  }
  if (roles) *roles = recognised;

  TableLayout layout;
  layout.width = width;
  std::vector<size_t> rest;  // columns with a header that no role claims
  for (size_t i = 0; i < width; ++i) {
    if (!claimed[i] && !normal[i].empty()) rest.push_back(i);
  }
  const auto need = [&](Role role) -> Status {
    if (found[role]) return Status::success();
    return Status::failure(where + ": no column for the " + kRoleNames[role] + " (name it with " +
                           kRoleOptions[role] + "); the header has " +
                           listedNames(header, width));
  };
  if (Status ok = need(kLab); !ok) return ok;

  if (names.wide != WideLayout::kNone) {
    const bool byMaterial = names.wide == WideLayout::kMaterial;
    const Role taken = byMaterial ? kMaterial : kReplicate;
    if (found[kValue]) {
      return Status::badUsage(where + ": --wide " + (byMaterial ? "material" : "replicate") +
                              " takes every other column as a " + kRoleNames[taken] +
                              ", and the header has a value column (" +
                              columnLetters(*found[kValue] + 1) + ")");
    }
    if (found[taken]) {
      return Status::badUsage(where + ": --wide " + std::string(kRoleNames[taken]) +
                              " takes one column per " + kRoleNames[taken] +
                              ", and the header has a " + kRoleNames[taken] + " column (" +
                              columnLetters(*found[taken] + 1) + ")");
    }
    if (!byMaterial) {
      if (Status ok = need(kMaterial); !ok) return ok;
    }
    for (size_t i : rest) {
      if (describesResults(normal[i])) {
        layout.ignored.push_back(i);
      } else {
        layout.wideColumns.push_back(i);
        layout.wideNames.emplace_back(trimField(header.fields[i]));
      }
    }
    if (layout.wideColumns.empty()) {
      return Status::failure(where + ": no column left for a " + kRoleNames[taken] +
                             "; the header has " + listedNames(header, width));
    }
  } else {
    std::vector<size_t> open;  // columns that could hold the value
    for (size_t i : rest) {
      if (!describesResults(normal[i])) open.push_back(i);
    }
    if (!found[kValue] && open.size() == 1 && found[kMaterial]) {
      found[kValue] = open.front();
      claimed[open.front()] = true;
    }
    // The header of a wide table refused as a long one: said so.
    if (!found[kValue] || !found[kMaterial]) {
      std::string hint;
      if (!found[kValue] && open.size() >= 2) {
        size_t labels = 0;
        for (size_t i : open) labels += looksLikeReplicate(normal[i]) ? 1 : 0;
        if (found[kMaterial] || labels == open.size()) {
          if (found[kMaterial]) hint = "; the header looks like one column per replicate: give --wide replicate";
        } else {
          hint = "; the header looks like one column per material: give --wide material";
        }
      }
      // A CSV table with another delimiter arrives as one field per row.
      if (origin.sheet.empty() && width == 1) {
        const std::string_view only = header.fields.front();
        if (only.find(';') != std::string_view::npos) hint = "; the header is one field holding \";\": give --delimiter ';'";
        if (only.find('\t') != std::string_view::npos) hint = "; the header is one field holding a tab: give --delimiter tab";
      }
      const Role missing = !found[kMaterial] ? kMaterial : kValue;
      Status why = need(missing);
      return Status::failure(why.message() + hint);
    }
    for (size_t i : rest) {
      if (!claimed[i]) layout.ignored.push_back(i);
    }
  }
  layout.lab = *found[kLab];
  layout.material = found[kMaterial];
  layout.value = found[kValue];
  layout.replicate = found[kReplicate];
  layout.duplicate = found[kDuplicate];
  layout.analyte = found[kAnalyte];
  return layout;
}

std::string ignoredColumns(const TableRow& header, const TableLayout& layout) {
  std::string out;
  for (size_t i : layout.ignored) {
    out += (out.empty() ? "" : ", ") + quotedField(trimField(header.fields[i])) + " (" +
           columnLetters(i + 1) + ")";
  }
  return out;
}

}  // namespace ils::cli
