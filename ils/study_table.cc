#include "ils/study_table.h"

#include <charconv>
#include <set>
#include <string_view>

#include "common/kit/study_size.h"
#include "common/platform/cp437.h"

namespace ils::cli {

namespace {

std::string trimmed(std::string t) {
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

}  // namespace

bool tellApart(const Table<std::string, 1>& texts, int count) {
  std::set<std::string> seen;
  for (int i = 1; i <= count; ++i) {
    const std::string t = trimmed(texts(i));
    if (t.empty() || !seen.insert(t).second) return false;
  }
  return true;
}

std::string typedText(const std::string& stored) {
  std::string t = stored;
  t.erase(t.find_last_not_of(' ') + 1);
  if (t.empty()) return t;
  const char first = t[0];
  if (first != ' ' && first != '+' && first != '-') return t;
  std::string rest = t.substr(1);
  rest.erase(0, rest.find_first_not_of(' '));
  return first == ' ' ? rest : std::string(1, first) + rest;
}

double typedValue(float value, const std::string& stored) {
  if (isMissingValue(value)) return precision::kMissing;
  std::string_view digits;
  const std::string typed = typedText(stored);
  digits = typed;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  double d = value;
  if (!digits.empty()) {
    double parsed = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // A text that does not read whole keeps the stored value.
    if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) d = parsed;
  }
  return d;
}

precision::ResultTable studyTable(const Study& s) {
  precision::ResultTable t;
  t.title = cp437ToUtf8(trimmed(s.studyTitle));
  t.source = s.dtaFile.empty() ? s.baseName : s.dtaFile;
  const size_t slash = t.source.find_last_of("/\\");
  if (slash != std::string::npos) t.source.erase(0, slash + 1);
  t.duplicates = s.dupMode == DupMode::PlanB      ? precision::Duplicates::kPlanB
                 : s.dupMode == DupMode::DayToDay ? precision::Duplicates::kDayToDay
                                                  : precision::Duplicates::kNone;
  const bool labNames = tellApart(s.labName, s.labCount);
  const bool matNames = tellApart(s.matDescription, s.matCount);
  for (int l = 1; l <= s.labCount; ++l)
    t.laboratories.push_back(labNames ? cp437ToUtf8(trimmed(s.labName(l))) : std::to_string(l));
  for (int m = 1; m <= s.matCount; ++m)
    t.materials.push_back(matNames ? cp437ToUtf8(trimmed(s.matDescription(m))) : materialLetter(m));
  for (int k = 1; k <= s.repCount; ++k) t.replicates.push_back(std::to_string(k));
  const bool dups = s.dupMode != DupMode::None;
  for (int m = 1; m <= s.matCount; ++m) {
    const bool matDups = dups && s.matDups(m) != 0;
    for (int l = 1; l <= s.labCount; ++l)
      for (int k = 1; k <= s.repCount; ++k)
        for (int d = 1; d <= (matDups ? 2 : 1); ++d) {
          precision::ResultRow r;
          r.laboratory = static_cast<uint32_t>(l - 1);
          r.material = static_cast<uint32_t>(m - 1);
          r.replicate = static_cast<uint32_t>(k - 1);
          r.duplicate = static_cast<uint8_t>(matDups ? d : 0);
          r.value = matDups ? typedValue(s.dupResult(m, l, k, d), s.dupResultText(m, l, k, d))
                            : typedValue(s.result(m, l, k), s.resultText(m, l, k));
          t.rows.push_back(r);
        }
  }
  return t;
}

}  // namespace ils::cli
