// Tables for the tests: a long table built from nested values or from typed texts. Header only;
// used by tests alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "precision/result_table.h"

namespace ils::precision::testing {

// values[m][l][k]: material m, laboratory l, replicate k; NaN (kMissing) for a missing value
// and a shorter list for a cell with fewer results. Materials "A", "B", ...; laboratories
// "L1", "L2", ...; replicates "1", "2", ...; lines from 2 in row order.
inline ResultTable tableOf(const std::vector<std::vector<std::vector<double>>>& values) {
  ResultTable t;
  t.source = "t.csv";
  size_t labs = 0, reps = 0;
  for (const auto& mat : values) {
    labs = std::max(labs, mat.size());
    for (const auto& cell : mat) reps = std::max(reps, cell.size());
  }
  for (size_t m = 0; m < values.size(); ++m) t.materials.push_back(std::string(1, char('A' + m)));
  for (size_t l = 0; l < labs; ++l) t.laboratories.push_back("L" + std::to_string(l + 1));
  for (size_t k = 0; k < reps; ++k) t.replicates.push_back(std::to_string(k + 1));
  uint32_t line = 2;
  for (size_t m = 0; m < values.size(); ++m)
    for (size_t l = 0; l < values[m].size(); ++l)
      for (size_t k = 0; k < values[m][l].size(); ++k)
        t.rows.push_back({static_cast<uint32_t>(l), static_cast<uint32_t>(m),
                          static_cast<uint32_t>(k), 0, values[m][l][k], line++});
  return t;
}

// The same from texts as typed ("" for a missing value), read as the nearest double.
inline ResultTable tableOfTexts(const std::vector<std::vector<std::vector<std::string>>>& texts) {
  std::vector<std::vector<std::vector<double>>> v(texts.size());
  for (size_t m = 0; m < texts.size(); ++m)
    for (const auto& cell : texts[m]) {
      v[m].emplace_back();
      for (const auto& s : cell) v[m].back().push_back(s.empty() ? kMissing : std::strtod(s.c_str(), nullptr));
    }
  return tableOf(v);
}

}  // namespace ils::precision::testing
