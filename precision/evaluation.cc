#include "precision/evaluation.h"

#include "precision/cells.h"
#include "precision/consistency.h"
#include "precision/exclusions.h"
#include "precision/pooled.h"
#include "precision/screening.h"

namespace ils::precision {

Result<Evaluation> evaluate(const ResultTable& table, const EvaluationOptions& options) {
  if (options.method != Method::kAnova)
    return Status::badUsage("only the analysis of variance is available to estimate the variances");
  auto resolved = resolveExclusions(table, options.exclusions);
  if (!resolved) return resolved.status();
  auto materials = buildCells(table, *resolved);
  if (!materials) return materials.status();
  Evaluation e;
  e.options = options;
  e.table = &table;
  e.materials = std::move(*materials);
  for (MaterialEvaluation& m : e.materials) {
    poolMaterial(m, table.duplicates);
    consistency(m, options.critical);
    m.screening = screenMaterial(m, table.laboratories);
  }
  return e;
}

}  // namespace ils::precision
