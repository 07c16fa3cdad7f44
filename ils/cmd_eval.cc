// `ils eval STUDY|FILE.csv|FILE.DTM [--format text|json] [--store FILE.DTM]`: the precision
// models of ILSEVAL (constant, relative, general analytical) with their cautions, fitted to
// the means, s(R) and s(r) of every material evaluated on the fly from the results (a study's
// .DTA texts or a table, with the exclusions given), to a study's stored statistics when it
// holds no results (as ILSEVAL transfers them), or to an EVAL data file. --store writes the
// EVAL data ILSEVAL recalls.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "eval/dtm_file.h"
#include "ils/commands.h"
#include "ils/eval_input.h"
#include "ils/eval_output.h"
#include "ils/evaluation_input.h"
#include "ils/evaluation_output.h"
#include "ils/iso_relationships.h"
#include "ils/json_text.h"
#include "ils/results_input.h"
#include "ils/study_input.h"
#include "ils/table_input.h"
#include "ils/text_sink.h"

namespace ils::cli {

namespace {

struct EvalOptions {
  std::string input;
  std::string format = "text";
  std::string store;
  bool force = false;
  EvaluationRequest eval;
};

bool hasExclusions(const EvaluationRequest& r) {
  return !r.exclude.empty() || !r.exclusionsFile.empty();
}

// Whether `input` names a study whose results are stored (a .DTA file beside its .ADM).
bool studyHasResults(CommandIo& io, const std::string& input) {
  Study s;
  return loadStudyFiles(io.files, input, s, &io.err).ok() && s.dataEntered;
}

// Where the figures came from, for the outputs: lines after the text, members of the JSON.
struct Origin {
  std::string text, json;
};

// The EVAL data of `input` and where its figures came from.
Status evalData(const EvalOptions& o, CommandIo& io, EvalData& d, Origin& origin) {
  const std::string ext = inputExtension(o.input);
  const bool fromResults = isTablePath(o.input) || ((ext.empty() || ext == ".ADM" || ext == ".DTA") &&
                                             studyHasResults(io, o.input));
  if (!fromResults) {
    if (hasExclusions(o.eval))
      return Status::badUsage(o.input + ": exclusions need the results (a study's .DTA file or "
                                        "a table); these figures are stored ones");
    return loadEvalInput(io.files, o.input, d);
  }
  auto in = evaluateInput(io, o.input, o.eval);
  if (!in) return in.status();
  if (in->evaluations.size() > 1)
    return Status::badUsage(o.input + ": the models take one analyte; choose it with --only");
  const precision::Evaluation& e = in->evaluations.front();
  auto data = evalDataOf(e);
  if (!data) return data.status();
  d = std::move(*data);
  origin.text = "Means, s(R) and s(r) (as the minimum SD) evaluated from " + e.table->source;
  origin.json = "\"source\":";
  appendJsonText(origin.json, e.table->source);
  origin.json += ",\"exclusions\":[";
  if (!e.options.exclusions.empty()) origin.text += "; exclusions:";
  for (size_t i = 0; i < e.options.exclusions.size(); ++i) {
    const precision::Exclusion& x = e.options.exclusions[i];
    origin.text += "\n  [" + std::to_string(i + 1) + "] " + exclusionText(x);
    origin.json += (i ? ",{\"number\":" : "{\"number\":") + std::to_string(i + 1) + ",\"laboratory\":";
    appendJsonText(origin.json, x.laboratory);
    for (const auto& [key, value] : {std::pair{"material", &x.material}, {"replicate", &x.replicate}}) {
      origin.json += std::string(",\"") + key + "\":";
      if (value->empty()) origin.json += "null";
      else appendJsonText(origin.json, *value);
    }
    origin.json += ",\"reason\":";
    appendJsonText(origin.json, x.reason);
    origin.json += '}';
  }
  origin.json += ']';
  return Status::success();
}

void runEval(const EvalOptions& o, CommandIo& io) {
  const std::string ext = inputExtension(o.input);
  if (!ext.empty() && ext != ".ADM" && ext != ".DTA" && ext != ".STA" && ext != ".DTM" &&
      !isTablePath(o.input)) {
    io.fail(o.input + ": a study is named without extension (or with .ADM), a table by its "
                      ".csv or .xlsx file, EVAL data by its .DTM file",
            kExitBadUsage);
    return;
  }
  std::string storeFile;
  if (!o.store.empty()) {
    auto name = evalStoreName(o.store);
    if (!name) {
      io.fail(name.status());
      return;
    }
    storeFile = *name;
  }
  EvalData d;
  Origin origin;
  if (Status st = evalData(o, io, d, origin); !st) {
    io.fail(st);
    return;
  }
  if (!storeFile.empty()) {
    if (!o.force && io.files.exists(storeFile)) {
      io.fail(storeFile + " already exists; give --force to replace it");
      return;
    }
    if (Status written = io.files.write(storeFile, evalFileBytes(d)); !written.ok()) {
      io.fail(storeFile + ": cannot be written: " + written.message());
      return;
    }
  }
  calculateAllModels(d);
  // ISO 5725-2's relationships beside the three models; s(min) is s(r) where the figures
  // were evaluated from the results.
  const std::string minLabel = origin.text.empty() ? "s(min)" : "s(r)";
  const auto repro = evalLevelPoints(d, true), minimum = evalLevelPoints(d, false);
  if (o.format == "json") {
    std::string members = "\"iso_relationships\":{\"s_R\":" + isoRelationshipsJson(repro);
    if (d.hasMinSD) {
      members += std::string(",\"") + (origin.text.empty() ? "s_min" : "s_r") +
                 "\":" + isoRelationshipsJson(minimum);
    }
    members += "}";
    if (!origin.json.empty()) members += "," + origin.json;
    writeEvalJson(io.out, d, members);
  } else {
    if (!writeEvalText(io.out, d, reportDate())) {
      io.fail("could not write the model results to standard output");
      return;
    }
    io.out << "\n" << isoRelationshipsText("s(R)", repro);
    if (d.hasMinSD) io.out << "\n" << isoRelationshipsText(minLabel, minimum);
    if (!origin.text.empty()) io.out << "\n" << origin.text << "\n";
  }
  io.out.flush();
  if (!io.out) io.fail("could not write the model results to standard output");
}

}  // namespace

void addEvalCommand(CLI::App& app, CommandIo& io) {
  auto o = std::make_shared<EvalOptions>();
  CLI::App* cmd = app.add_subcommand(
      "eval",
      "The precision models of ILSEVAL (constant, relative, general analytical) with their "
      "cautions, fitted to every material's mean, s(R) and s(r) evaluated from the results (a "
      "study or a table, as ils stats evaluates them), to a study's stored statistics when it "
      "holds no results, or to an EVAL data file.");
  cmd->add_option("STUDY", o->input,
                  "a study (base name or path without extension, case ignored), a long table "
                  "of results FILE.csv, or an EVAL data file FILE.DTM")
      ->required();
  cmd->add_option("--format", o->format, "text (default: as ILSEVAL prints them) or json")
      ->check(CLI::IsMember({"text", "json"}));
  cmd->add_option("--store", o->store,
                  "also write the EVAL data as FILE.DTM (its name upper-cased, as ILSEVAL "
                  "stores it) for ILSEVAL to recall");
  cmd->add_flag("-f,--force", o->force, "replace the --store file when it exists");
  addEvaluationOptions(*cmd, o->eval);
  cmd->callback([o, &io] { runEval(*o, io); });
}

}  // namespace ils::cli
