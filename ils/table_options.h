// The options every command that reads a table of results takes, added to each by one call so
// that they read the same everywhere: which column holds what, wide layouts, the delimiter and
// the decimal sign, the header row, several analytes, censored values and the worksheet.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace ils::cli {

struct TableOptions {
  // Columns by their header text, without regard to case or blanks; empty: found by the
  // usual names (ils/table_columns.h).
  std::string lab, material, value, replicate, duplicate, analyte;
  std::string only;       // the one analyte to read; empty: every one
  std::string wide;       // "" (one result per row), "material" or "replicate"
  std::string delimiter;  // "" (detected), ",", ";" or "tab"
  std::string decimal;    // "" (detected), "." or ","
  int headerRow = 0;      // 1-based; 0: the first of the first 20 rows holding the columns
  std::string censored;   // "" (refused) or "missing"
  std::string sheet;      // .xlsx: the worksheet's name; empty: the first
};

// Adds the options above to `cmd`, with their help.
void addTableOptions(CLI::App& cmd, TableOptions& o);

}  // namespace ils::cli
