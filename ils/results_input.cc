#include "ils/results_input.h"

#include <CLI/CLI.hpp>

#include <cctype>

#include "ils/study_input.h"
#include "ils/table_input.h"

namespace ils::cli {

void addResultsInputOptions(CLI::App& cmd, ResultsInput& o) {
  cmd.add_option("STUDY", o.input,
                 "a study (base name or path without extension, case ignored) or a table of "
                 "results (FILE.csv or FILE.xlsx)")
      ->required();
  cmd.add_option("--format", o.format, "text (default), csv or json")
      ->check(CLI::IsMember({"text", "csv", "json"}));
}

std::string inputExtension(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

bool checkResultsInputName(CommandIo& io, const std::string& input) {
  const std::string ext = inputExtension(input);
  if (ext.empty() || ext == ".ADM" || ext == ".DTA" || ext == ".CMT" || ext == ".STA" ||
      isTablePath(input)) {
    return true;
  }
  io.fail(input + ": a study is named without extension (or with .ADM), a table of results by "
                  "its .csv or .xlsx file",
          kExitBadUsage);
  return false;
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
