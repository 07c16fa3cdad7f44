// `ils import FILE`: a study's four files from a long table of results in CSV or .xlsx.
#pragma once

#include <optional>
#include <string>

#include "ils/command.h"
#include "ils/study_import.h"
#include "ils/table_options.h"

namespace ils::cli {

struct ImportRequest {
  std::string file;
  std::string dir = ".";
  std::string name;  // empty: from the file's name
  bool force = false;
  ImportOptions options;
  TableOptions table;
};

// Checks the name, reads and checks the table and writes the four files, or refuses with a
// message naming the place; a refused import writes nothing.
void runImport(CommandIo& io, const ImportRequest& request);

// The study name a file gives by default: its name up to the first ".", without the characters
// a study name cannot hold, cut to 8 characters. Empty when nothing is left.
std::string defaultStudyName(const std::string& path);
// Why `name` cannot name a study ("" when it can): 1 to 8 characters of printable ASCII, none
// of them a blank, ".", a path separator, a quote or a wildcard.
std::string studyNameProblem(const std::string& name);

}  // namespace ils::cli
