// The table reader every command reads tables with, on arbitrary bytes and a few of its
// layouts: a table that reads must give rows whose codes are all in its lists, with values that
// are finite or missing; a table that does not read must say where, naming the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "ils/table_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the layout and the rules; the rest is the table.
  const uint8_t how = data[0];
  ils::cli::TableOptions o;
  o.wide = (how & 3) == 1 ? "material" : (how & 3) == 2 ? "replicate" : "";
  if (how & 4) o.censored = "missing";
  if (how & 8) o.decimal = ",";
  if (how & 16) o.delimiter = ";";
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::ostringstream notes;
  ils::Result<ils::cli::ReadTables> r =
      ils::cli::readTablesFromBytes(text, "fuzz.csv", false, o, notes, (how & 32) != 0);
  if (!r) {
    if (!r.message().starts_with("fuzz.csv") &&
        r.status().kind() != ils::StatusKind::kBadUsage)
      std::abort();
    return 0;
  }
  for (size_t t = 0; t < r->tables.size(); ++t) {
    const ils::precision::ResultTable& table = r->tables[t];
    if ((how & 32) != 0 && r->written[t].size() != table.rows.size()) std::abort();
    for (const ils::precision::ResultRow& row : table.rows) {
      if (row.laboratory >= table.laboratories.size() || row.material >= table.materials.size() ||
          row.replicate >= table.replicates.size() || row.duplicate > 2)
        std::abort();
      if (!ils::precision::isMissing(row.value) && !std::isfinite(row.value)) std::abort();
    }
  }
  return 0;
}
