#include "ils/table_options.h"

#include <CLI/CLI.hpp>

namespace ils::cli {

void addTableOptions(CLI::App& cmd, TableOptions& o) {
  const std::string group = "Table input";
  const auto column = [&](const char* name, std::string& target, const char* usual) {
    cmd.add_option(name, target,
                   std::string("table: the column by its header text (case and blanks "
                               "ignored); default: ") + usual)
        ->group(group);
  };
  column("--lab", o.lab, "lab, laboratory, lab id, lab code or participant");
  column("--material", o.material, "material, sample, level or item");
  column("--value", o.value, "value, result or measurement (or the one column left)");
  column("--replicate", o.replicate,
         "replicate, rep or run; labels such as 1, 2 or a, b order a cell's results; "
         "without one, the order of the rows");
  column("--duplicate", o.duplicate, "duplicate (1 or 2, for studies with duplicates)");
  column("--analyte", o.analyte,
         "analyte, parameter, measurand or element; a table of several analytes is "
         "evaluated analyte by analyte");
  cmd.add_option("--only", o.only, "table: read only this analyte")->group(group);
  cmd.add_option("--wide", o.wide,
                 "table: material (one column per material, its header the material's "
                 "code) or replicate (one column per replicate, its header the label)")
      ->check(CLI::IsMember({"material", "replicate"}))
      ->group(group);
  cmd.add_option("--delimiter", o.delimiter,
                 "CSV: the field separator, ',' ';' or tab (default: found from the header "
                 "line, said on standard error when not a comma)")
      ->check(CLI::IsMember({",", ";", "tab"}))
      ->group(group);
  cmd.add_option("--decimal", o.decimal,
                 "CSV: the decimal sign, '.' or ',' (default: '.'; a decimal comma is found "
                 "under a ';' or tab delimiter and said on standard error)")
      ->check(CLI::IsMember({".", ","}))
      ->group(group);
  cmd.add_option("--header-row", o.headerRow,
                 "table: the row (1-based) holding the column names (default: the first of "
                 "the first 20 rows that holds them)")
      ->check(CLI::Range(1, 1000000))
      ->group(group);
  cmd.add_option("--censored", o.censored,
                 "table: missing leaves values such as <0.5, >100, ND or <LOQ out, each named "
                 "on standard error (default: refused)")
      ->check(CLI::IsMember({"missing"}))
      ->group(group);
  cmd.add_option("--sheet", o.sheet, ".xlsx: the worksheet by name (default: the first)")
      ->group(group);
}

}  // namespace ils::cli
