#include "precision/evaluation.h"

#include "precision/cells.h"
#include "precision/consistency.h"
#include "precision/estimation.h"
#include "precision/exclusions.h"
#include "precision/pooled.h"
#include "precision/screening.h"

namespace ils::precision {

Result<Evaluation> evaluate(const ResultTable& table, const EvaluationOptions& options) {
  if (Status s = checkEstimationOptions(options, table); !s.ok()) return s;
  auto resolved = resolveExclusions(table, options.exclusions);
  if (!resolved) return resolved.status();
  auto materials = buildCells(table, *resolved);
  if (!materials) return materials.status();
  Evaluation e;
  e.options = options;
  e.table = &table;
  e.materials = std::move(*materials);
  for (MaterialEvaluation& m : e.materials) {
    if (options.formDecimals) roundCellsAsForms(m, *options.formDecimals);
    poolMaterial(m, table.duplicates);
    consistency(m, options.critical);
    m.screening = screenMaterial(m, table.laboratories);
    if (options.method == Method::kReml) estimateByReml(m);
    setEstimateUncertainty(m);
  }
  return e;
}

}  // namespace ils::precision
