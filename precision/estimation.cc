#include "precision/estimation.h"

#include <cmath>

#include "precision/estimate_uncertainty.h"
#include "precision/form_rounding.h"
#include "precision/reml.h"

namespace ils::precision {

namespace {

bool retained(const Cell& c) { return !c.excluded && c.n > 0; }

double percentOf(double s, double mean) {
  if (isMissing(s) || isMissing(mean) || mean == 0) return kMissing;
  return 100 * s / std::fabs(mean);
}

}  // namespace

void roundCellsAsForms(MaterialEvaluation& m, int decimals) {
  for (Cell& c : m.cells) {
    if (!isMissing(c.mean)) c.mean = roundToDecimals(c.mean, decimals);
    if (!isMissing(c.sd)) c.sd = roundToDecimals(c.sd, decimals);
  }
}

void estimateByReml(MaterialEvaluation& m) {
  std::vector<CellMoments> cells;
  for (const Cell& c : m.cells)
    if (retained(c)) cells.push_back({c.n, c.mean, c.n >= 2 ? c.sd : 0});
  const auto e = estimateReml(cells);
  if (!e) return;
  m.mean = e->mean;
  m.meanSe = e->meanSe;
  m.sr = e->sr();
  m.sL = e->sL();
  m.sR = e->sR();
  m.r = kLimitFactor * m.sr;
  m.R = kLimitFactor * m.sR;
  m.rsdr = percentOf(m.sr, m.mean);
  m.rsdR = percentOf(m.sR, m.mean);
}

void setEstimateUncertainty(MaterialEvaluation& m) {
  const EstimateUncertainty u = estimateUncertainty(m.p, m.srDf, m.nBar, m.sr, m.sR);
  m.ar = u.ar;
  m.aR = u.aR;
}

Status checkEstimationOptions(const EvaluationOptions& options, const ResultTable& table) {
  if (options.method == Method::kReml && table.duplicates != Duplicates::kNone)
    return Status::badUsage(
        "--method reml estimates results without duplicates; use --method anova for a table "
        "with duplicates");
  if (options.formDecimals && (*options.formDecimals < 0 || *options.formDecimals > kMaxFormDecimals))
    return Status::badUsage("--form-decimals takes 0 to " + std::to_string(kMaxFormDecimals));
  return Status::success();
}

}  // namespace ils::precision
