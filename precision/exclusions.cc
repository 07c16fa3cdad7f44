#include "precision/exclusions.h"

#include <string>

namespace ils::precision {

namespace {

std::optional<uint32_t> find(const std::vector<std::string>& codes, const std::string& code) {
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return static_cast<uint32_t>(i);
  return std::nullopt;
}

std::string named(const Exclusion& e) {
  std::string s = e.laboratory;
  if (!e.material.empty() || !e.replicate.empty()) s += "/" + e.material;
  if (!e.replicate.empty()) s += "/" + e.replicate;
  return "exclusion " + s;
}

// Whether the table holds a value for the laboratory in the material (and replicate).
bool holdsValue(const ResultTable& t, const ResolvedExclusion& x) {
  for (const ResultRow& r : t.rows)
    if (r.laboratory == x.laboratory && r.material == *x.material &&
        (!x.replicate || r.replicate == *x.replicate) && !isMissing(r.value))
      return true;
  return false;
}

}  // namespace

Result<std::vector<ResolvedExclusion>> resolveExclusions(const ResultTable& table,
                                                         const std::vector<Exclusion>& exclusions) {
  std::vector<ResolvedExclusion> out;
  for (size_t i = 0; i < exclusions.size(); ++i) {
    const Exclusion& e = exclusions[i];
    const std::string what = named(e);
    ResolvedExclusion x;
    x.index = i;
    if (e.reason.empty()) return Status::badUsage(what + ": a reason is needed");
    const auto lab = find(table.laboratories, e.laboratory);
    if (!lab)
      return Status::badUsage(what + ": no laboratory '" + e.laboratory + "' in " + table.source);
    x.laboratory = *lab;
    if (!e.material.empty()) {
      x.material = find(table.materials, e.material);
      if (!x.material)
        return Status::badUsage(what + ": no material '" + e.material + "' in " + table.source);
    }
    if (!e.replicate.empty()) {
      if (!x.material) return Status::badUsage(what + ": a replicate needs its material");
      x.replicate = find(table.replicates, e.replicate);
      if (!x.replicate)
        return Status::badUsage(what + ": no replicate '" + e.replicate + "' in " + table.source);
    }
    if (x.material && !holdsValue(table, x))
      return Status::badUsage(what + ": laboratory '" + e.laboratory + "' has no result" +
                              (x.replicate ? " '" + e.replicate + "'" : std::string()) +
                              " in material '" + e.material + "'");
    out.push_back(x);
  }
  return out;
}

}  // namespace ils::precision
