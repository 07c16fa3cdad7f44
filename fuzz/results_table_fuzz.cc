// The long tables of results that `ils stats` reads without study files, on arbitrary bytes:
// a table that reads must evaluate (or be refused with a message), with every cell's results
// finite, and its text, CSV and JSON can be made; a table that does not read must say where,
// naming the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "ils/evaluation_output.h"
#include "ils/table_input.h"
#include "precision/evaluation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ostringstream notes;
  auto read = ils::cli::readTablesFromBytes(bytes, "fuzz.csv", false, {}, notes);
  if (!read.ok()) {
    if (!read.message().starts_with("fuzz.csv")) std::abort();
    return 0;
  }
  std::vector<ils::precision::Evaluation> all;
  for (const ils::precision::ResultTable& t : read->tables) {
    auto e = ils::precision::evaluate(t, {});
    if (!e.ok()) {
      if (e.message().empty()) std::abort();
      continue;
    }
    for (const auto& m : e->materials) {
      if (m.cells.size() != t.laboratories.size()) std::abort();
      for (const auto& c : m.cells)
        for (double v : c.values)
          if (!std::isfinite(v)) std::abort();
    }
    all.push_back(std::move(*e));
  }
  if (all.empty()) return 0;
  const std::string out = ils::cli::evaluationsText(all) + ils::cli::evaluationsCsv(all) +
                          ils::cli::evaluationsJson(all) + ils::cli::screeningsText(all);
  if (out.empty()) std::abort();
  return 0;
}
