// The exclusions a panel decided, checked against the table they apply to: each names a
// laboratory, and optionally a material and one replicate, by the table's codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/platform/result.h"
#include "precision/evaluation.h"
#include "precision/result_table.h"

namespace ils::precision {

struct ResolvedExclusion {
  size_t index = 0;  // into the options' exclusions
  uint32_t laboratory = 0;
  std::optional<uint32_t> material;   // every material when absent
  std::optional<uint32_t> replicate;  // the whole cell when absent
};

// Resolves every exclusion to indices of `table`. Bad usage, naming the code, for a
// laboratory, material or replicate the table does not have, a replicate without a material,
// an exclusion without a reason, and a cell or result the table holds no value for.
Result<std::vector<ResolvedExclusion>> resolveExclusions(const ResultTable& table,
                                                         const std::vector<Exclusion>& exclusions);

}  // namespace ils::precision
