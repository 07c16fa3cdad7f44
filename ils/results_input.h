// What `ils stats` and `ils outliers` share: their input, a study or a long table of results
// FILE.csv, with the --format option, and the study read from it with every material
// calculated.
#pragma once

#include <string>

#include "common/platform/result.h"
#include "ils/command.h"
#include "study/study.h"

namespace CLI {
class App;
}

namespace ils::cli {

struct ResultsInput {
  std::string input;
  std::string format = "text";
};

// Adds the required STUDY argument and --format text|csv|json (text by default) to `cmd`.
void addResultsInputOptions(CLI::App& cmd, ResultsInput& o);

// The extension of the last component of `name`, upper-cased with its dot (".CSV"), or ""
// when it has none.
std::string inputExtension(const std::string& name);

// Whether `input` names a study (no extension, or one of a study file's) or a table
// (ils/table_input.h). When
// it does not, fails `io` as bad usage, saying what is taken.
bool checkResultsInputName(CommandIo& io, const std::string& input);

// Reads the study or table `input` names (ils/study_input.h) and calculates every material as
// the Calculate Menu's "all materials" does. A study without stored results is refused,
// naming its .DTA file.
Status loadCalculatedResults(CommandIo& io, const std::string& input, Study& s);

}  // namespace ils::cli
