#include "ils/eval_output.h"

#include <string>
#include <vector>

#include "common/console/printer.h"
#include "eval/constant_fit.h"
#include "eval/general_fit.h"
#include "eval/model_math.h"
#include "ils/json_text.h"
#include "ils/text_sink.h"
#include "reports/eval_model_parts.h"
#include "reports/eval_results.h"

namespace ils::cli {

namespace {

// The lines a report part writes, collected.
class LinesOut : public ReportOut {
 public:
  void print(std::string_view text) override { line_ += text; }
  void newLine() override {
    lines.push_back(line_);
    line_.clear();
  }
  void moveToColumn(int col) override {
    if (static_cast<int>(line_.size()) < col - 1) line_.resize(static_cast<size_t>(col - 1), ' ');
  }
  std::vector<std::string> lines;

 private:
  std::string line_;
};

const char* regressionFailure(int16_t f) {
  switch (f) {
    case kTestTooFewMaterials: return "fewer than three materials";
    case kTestEqualMeans: return "every material has the same mean";
    default: return nullptr;
  }
}

const char* fitFailure(int16_t f) {
  switch (f) {
    case kFitTooFewMaterials: return "fewer than two materials";
    case kFitEqualMeans: return "every mean the same";
    case kFitZeroMean: return "a mean of 0";
    case kFitZeroValue: return "an observed value of 0";
    default: return nullptr;
  }
}

using Json = JsonWriter;

void regression(Json& j, const char* k, const SlopeRegression& r) {
  j.key(k);
  j.open('{');
  j.text("failure", regressionFailure(r.failure));
  j.num("slope", r.slope);
  j.num("r_square", r.rSquare);
  j.num("residual_variance", r.residualVariance);
  j.num("t", r.t);
  j.num("df", r.df);
  j.num("t_critical", r.critical);
  j.flag("caution", r.caution);
  j.close('}');
}

void generalFit(Json& j, const char* k, const EvalData& d, GeneralStat stat) {
  const GeneralFit& f = d.*generalKey(stat).record;
  j.key(k);
  j.open('{');
  j.num("a_C", f.aC);
  j.num("b_C", f.bC);
  j.text("C_failure", fitFailure(f.cFailure));
  j.num("a_R", f.aR);
  j.num("b_R", f.bR);
  j.text("R_failure", fitFailure(f.rFailure));
  j.key("materials");
  j.open('[');
  for (int i = 1; i <= d.evalCount; ++i) {
    j.open('{');
    j.num("entry", d.entryNo[i]);
    j.num("mean", d.evalMean[i]);
    j.num("observed", observedValue(d, stat, i));
    j.num("calc_sC", modelSD(d.evalMean[i], f.aC, f.bC));
    j.num("calc_sR", modelSD(d.evalMean[i], f.aR, f.bR));
    j.close('}');
  }
  j.close(']');
  j.close('}');
}

}  // namespace

Status writeEvalText(std::ostream& out, const EvalData& d, const Date& date) {
  return writeHeadedReport(out, date, d.evalTitle,
                           [&](Printer& pr) { printModelResults(pr, d, date); });
}

void writeEvalJson(std::ostream& out, const EvalData& d, std::string_view members) {
  std::string b;
  Json j(b);
  j.open('{');
  j.text("title", d.evalTitle);
  j.num("material_count", d.evalCount);
  j.flag("has_min_sd", d.hasMinSD);
  j.key("materials");
  j.open('[');
  for (int i = 1; i <= d.evalCount; ++i) {
    j.open('{');
    j.num("entry", d.entryNo[i]);
    j.num("mean", d.evalMean[i]);
    j.num("s_R", d.evalReproSD[i]);
    if (d.hasMinSD) j.num("s_min", d.evalMinSD[i]);
    j.close('}');
  }
  j.close(']');

  j.key("constant");
  j.open('{');
  j.num("s_R", d.constReproSD);
  j.num("R", d.constReproSD * kIndexFactorWide);
  j.num("r_square", d.constReproRsq);
  j.num("s_R_standard_error", d.constReproSE);
  if (d.hasMinSD) {
    j.num("s_min", d.constMinSD);
    j.num("s_min_r_square", d.constMinRsq);
    j.num("s_min_standard_error", d.constMinSE);
  }
  regression(j, "s_R_regression", slopeRegression(d, RegressedSD::Repro));
  if (d.hasMinSD) regression(j, "s_min_regression", slopeRegression(d, RegressedSD::Min));
  LinesOut cautions;
  emitConstantCautions(cautions, d);
  j.key("cautions");
  j.open('[');
  for (const std::string& line : cautions.lines) {
    if (!line.empty()) j.element(line);
  }
  j.close(']');
  j.close('}');

  j.key("relative");
  j.open('{');
  j.num("s_R_percent", d.relReproFrac * 100);
  j.num("R_percent", d.relReproFrac * 100 * kIndexFactorWide);
  if (d.hasMinSD) j.num("s_min_percent", d.relMinFrac * 100);
  j.key("materials");
  j.open('[');
  for (int i = 1; i <= d.evalCount; ++i) {
    j.open('{');
    j.num("entry", d.entryNo[i]);
    j.num("s_R_ratio", d.relReproRatio[i]);
    j.num("calc_s_R", d.evalMean[i] * d.relReproFrac);
    if (d.hasMinSD) {
      j.num("s_min_ratio", d.relMinRatio[i]);
      j.num("calc_s_min", d.evalMean[i] * d.relMinFrac);
    }
    j.close('}');
  }
  j.close(']');
  j.close('}');

  j.key("general");
  j.open('{');
  generalFit(j, "s_R", d, GeneralStat::ReproSD);
  generalFit(j, "R", d, GeneralStat::ReproR);
  if (d.hasMinSD) generalFit(j, "s_min", d, GeneralStat::MinSD);
  j.close('}');
  if (!members.empty()) {
    b += ',';
    b += members;
  }
  j.close('}');
  b += '\n';
  out << b;
}

}  // namespace ils::cli
