// The options every command that evaluates takes, in one place: the critical-value set
// (--critical programs|iso), the exclusions the panel decided (--exclude, repeatable, and
// --exclusions FILE.csv), the estimation (--method anova|reml) and the forms' rounding of the
// cells (--form-decimals N), turned into the evaluation's options.
#pragma once

#include <string>
#include <vector>

#include "common/platform/files.h"
#include "common/platform/result.h"
#include "ils/table_options.h"
#include "precision/evaluation.h"

namespace CLI {
class App;
}

namespace ils::cli {

struct EvaluationRequest {
  std::string critical = "programs";
  std::vector<std::string> exclude;   // LAB[/MATERIAL[/REPLICATE]]=REASON
  std::string exclusionsFile;         // FILE.csv: laboratory, material, replicate, reason
  std::string method = "anova";       // anova | reml: how the variance components are estimated
  int formDecimals = -1;              // >= 0: cells rounded as a study's forms record them
  TableOptions table;                 // how a table input is read (ils/table_options.h)
};

// Adds --critical, --exclude, --exclusions, --method and --form-decimals to `cmd` and, with
// `tables`, the options of reading a table (ils/table_options.h): the one call of every
// command that evaluates.
void addEvaluationOptions(CLI::App& cmd, EvaluationRequest& r, bool tables = true);

// The evaluation's options from the request: the --exclude ones in order, then the file's
// rows in order. Bad usage for an --exclude without "=" and a reason, an empty laboratory,
// more than three parts, a file that cannot be read or lacks the laboratory or reason column.
Result<precision::EvaluationOptions> evaluationOptions(const EvaluationRequest& r, FileSystem& files);

// One --exclude text as an exclusion.
Result<precision::Exclusion> parseExclusion(const std::string& text);

// The name of a method as the outputs say it: "anova" or "reml"; and in words.
const char* methodName(precision::Method m);
const char* methodText(precision::Method m);

// The name of a critical set as the outputs say it: "programs" or "iso".
const char* criticalSetName(precision::CriticalSet set);
// What the set means, in a line: "h, k: * at ISO 5725-2's 5 %, ** at its 1 %".
std::string criticalSetText(precision::CriticalSet set);

}  // namespace ils::cli
