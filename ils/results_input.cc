#include "ils/results_input.h"

#include <CLI/CLI.hpp>

#include "ils/study_input.h"

namespace ils::cli {

void addResultsInputOptions(CLI::App& cmd, ResultsInput& o) {
  cmd.add_option("STUDY", o.input,
                 "a study (base name or path without extension, case ignored) or a long "
                 "table of results FILE.csv")
      ->required();
  cmd.add_option("--format", o.format, "text (default), csv or json")
      ->check(CLI::IsMember({"text", "csv", "json"}));
}

Status loadCalculatedResults(CommandIo& io, const std::string& input, Study& s) {
  if (Status st = loadStudyInput(io, input, s); !st) return st;
  if (!s.dataEntered) {
    return Status::failure(s.baseName + ": no results have been stored for this study (" +
                           s.dtaFile + " not found)");
  }
  calculateAllMaterials(s);
  return Status::success();
}

}  // namespace ils::cli
