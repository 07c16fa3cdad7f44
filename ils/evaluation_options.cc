#include "ils/evaluation_options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <optional>

#include "ils/tabular/csv_reader.h"
#include "precision/form_rounding.h"

namespace ils::cli {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The exclusions of a CSV file with the columns laboratory, material, replicate and reason
// (found by name, case and blanks ignored; material and replicate may be left out or empty).
Status readExclusionsFile(const std::string& path, FileSystem& files,
                          std::vector<precision::Exclusion>& out) {
  const std::optional<std::string> bytes = files.read(path);
  if (!bytes) return Status::badUsage(path + ": cannot be read");
  std::optional<size_t> lab, mat, rep, why;
  Status refused = Status::success();
  auto sink = [&](const TableRow& row) {
    auto field = [&](std::optional<size_t> i) {
      return i && *i < row.fields.size() ? trimmed(row.fields[*i]) : std::string();
    };
    if (row.line == 1 || (!lab && !why)) {
      for (size_t i = 0; i < row.fields.size(); ++i) {
        const std::string name = lower(trimmed(row.fields[i]));
        if (name == "laboratory" || name == "lab") lab = i;
        else if (name == "material") mat = i;
        else if (name == "replicate") rep = i;
        else if (name == "reason") why = i;
      }
      if (!lab || !why) {
        refused = Status::badUsage(path + ":" + std::to_string(row.line) +
                                   ": the columns laboratory and reason are needed "
                                   "(material and replicate may be empty)");
        return false;
      }
      return true;
    }
    precision::Exclusion x{field(lab), field(mat), field(rep), field(why)};
    if (x.laboratory.empty() && x.material.empty() && x.replicate.empty() && x.reason.empty())
      return true;  // a blank row
    if (x.laboratory.empty()) {
      refused = Status::badUsage(path + ":" + std::to_string(row.line) + ": no laboratory");
      return false;
    }
    if (x.reason.empty()) {
      refused = Status::badUsage(path + ":" + std::to_string(row.line) + ": no reason");
      return false;
    }
    out.push_back(std::move(x));
    return true;
  };
  Status read = readCsv(*bytes, path, sink);
  if (!refused.ok()) return refused;
  if (!read.ok()) return Status::badUsage(read.message());
  return Status::success();
}

}  // namespace

void addEvaluationOptions(CLI::App& cmd, EvaluationRequest& r, bool tables) {
  if (tables) addTableOptions(cmd, r.table);
  cmd.add_option("--critical", r.critical,
                 "the critical values that flag h and k: programs (default; 0.5 % and 87 % of "
                 "it, as ILSCALC flags) or iso (ISO 5725-2's 1 % and 5 %)")
      ->check(CLI::IsMember({"programs", "iso"}));
  cmd.add_option("--exclude", r.exclude,
                 "LAB[/MATERIAL[/REPLICATE]]=REASON: leave out a laboratory, one of its cells or "
                 "one result, for the reason given (repeatable); codes as the input names them")
      ->allow_extra_args(false);
  cmd.add_option("--exclusions", r.exclusionsFile,
                 "FILE.csv with the columns laboratory, material, replicate, reason (an empty "
                 "material or replicate means all): the exclusions the panel decided");
  cmd.add_option("--method", r.method,
                 "how s_r, s_L and s_R are estimated: anova (default; ISO 5725-2's formulas) or "
                 "reml (restricted maximum likelihood, ISO 5725-2 Annex B.2)")
      ->check(CLI::IsMember({"anova", "reml"}));
  cmd.add_option("--form-decimals", r.formDecimals,
                 "round each cell's mean and standard deviation to N decimals, as a study's "
                 "forms record them, and compute every figure and test from the rounded values")
      ->check(CLI::Range(0, precision::kMaxFormDecimals));
}

Result<precision::Exclusion> parseExclusion(const std::string& text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || trimmed(text.substr(eq + 1)).empty())
    return Status::badUsage("--exclude " + text + ": LAB[/MATERIAL[/REPLICATE]]=REASON expected");
  const std::string what = text.substr(0, eq);
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t slash = what.find('/', from);
    parts.push_back(trimmed(what.substr(from, slash == std::string::npos ? std::string::npos : slash - from)));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  if (parts.size() > 3 || parts[0].empty())
    return Status::badUsage("--exclude " + text + ": LAB[/MATERIAL[/REPLICATE]]=REASON expected");
  precision::Exclusion x;
  x.laboratory = parts[0];
  if (parts.size() > 1) x.material = parts[1];
  if (parts.size() > 2) x.replicate = parts[2];
  x.reason = trimmed(text.substr(eq + 1));
  return x;
}

Result<precision::EvaluationOptions> evaluationOptions(const EvaluationRequest& r, FileSystem& files) {
  precision::EvaluationOptions o;
  o.critical = r.critical == "iso" ? precision::CriticalSet::kIso : precision::CriticalSet::kPrograms;
  o.method = r.method == "reml" ? precision::Method::kReml : precision::Method::kAnova;
  if (r.formDecimals >= 0) o.formDecimals = r.formDecimals;
  for (const std::string& text : r.exclude) {
    auto x = parseExclusion(text);
    if (!x) return x.status();
    o.exclusions.push_back(std::move(*x));
  }
  if (!r.exclusionsFile.empty()) {
    if (Status st = readExclusionsFile(r.exclusionsFile, files, o.exclusions); !st) return st;
  }
  return o;
}

const char* methodName(precision::Method m) {
  return m == precision::Method::kReml ? "reml" : "anova";
}

const char* methodText(precision::Method m) {
  return m == precision::Method::kReml ? "restricted maximum likelihood (ISO 5725-2 B.2)"
                                       : "analysis of variance (ISO 5725-2 formulas)";
}

const char* criticalSetName(precision::CriticalSet set) {
  return set == precision::CriticalSet::kIso ? "iso" : "programs";
}

std::string criticalSetText(precision::CriticalSet set) {
  return set == precision::CriticalSet::kIso
             ? "h, k: * at ISO 5725-2's 5 %, ** at its 1 %"
             : "h, k: * at 87 % of the 0.5 % value, ** at it, as ILSCALC";
}

}  // namespace ils::cli
