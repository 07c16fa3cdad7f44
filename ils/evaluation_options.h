// The options every command that evaluates takes, in one place: the critical-value set
// (--critical programs|iso) and the exclusions the panel decided (--exclude, repeatable, and
// --exclusions FILE.csv), turned into the evaluation's options.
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
  TableOptions table;                 // how a table input is read (ils/table_options.h)
};

// Adds --critical, --exclude and --exclusions to `cmd` and, with `tables`, the options of
// reading a table (ils/table_options.h): the one call of every command that evaluates.
void addEvaluationOptions(CLI::App& cmd, EvaluationRequest& r, bool tables = true);

// The evaluation's options from the request: the --exclude ones in order, then the file's
// rows in order. Bad usage for an --exclude without "=" and a reason, an empty laboratory,
// more than three parts, a file that cannot be read or lacks the laboratory or reason column.
Result<precision::EvaluationOptions> evaluationOptions(const EvaluationRequest& r, FileSystem& files);

// One --exclude text as an exclusion.
Result<precision::Exclusion> parseExclusion(const std::string& text);

// The name of a critical set as the outputs say it: "programs" or "iso".
const char* criticalSetName(precision::CriticalSet set);
// What the set means, in a line: "h and k: straggler at 5 %, outlier at 1 % (ISO 5725-2)".
std::string criticalSetText(precision::CriticalSet set);

}  // namespace ils::cli
