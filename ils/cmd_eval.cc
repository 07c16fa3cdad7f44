// `ils eval STUDY|FILE.DTM [--format text|json]`: the transfer of a study's statistics (or an
// EVAL data file) and the three precision models of ILSEVAL with their cautions, printed as
// ILSEVAL prints the model results or written as JSON.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "ils/commands.h"
#include "ils/eval_input.h"
#include "ils/eval_output.h"
#include "ils/results_input.h"
#include "ils/text_sink.h"

namespace ils::cli {

namespace {

struct EvalOptions {
  std::string input;
  std::string format = "text";
};

void runEval(const EvalOptions& o, CommandIo& io) {
  // A file of another kind is bad usage, as a wrong file type is for every command.
  const std::string ext = inputExtension(o.input);
  if (!ext.empty() && ext != ".ADM" && ext != ".STA" && ext != ".DTM") {
    io.fail(o.input + ": a study is named without extension (or with .ADM), EVAL data by its "
                      ".DTM file",
            kExitBadUsage);
    return;
  }
  EvalData d;
  if (Status st = loadEvalInput(io.files, o.input, d); !st) {
    io.fail(st.message());
    return;
  }
  calculateAllModels(d);
  if (o.format == "json") {
    writeEvalJson(io.out, d);
  } else if (!writeEvalText(io.out, d, reportDate())) {
    io.fail("could not write the model results to standard output");
    return;
  }
  io.out.flush();
  if (!io.out) io.fail("could not write the model results to standard output");
}

}  // namespace

void addEvalCommand(CLI::App& app, CommandIo& io) {
  auto o = std::make_shared<EvalOptions>();
  CLI::App* cmd = app.add_subcommand(
      "eval",
      "The precision models of ILSEVAL (constant, relative, general analytical) fitted to a "
      "study's stored statistics or to an EVAL data file, with their cautions.");
  cmd->add_option("STUDY", o->input,
                  "a study with stored statistics (base name or path without extension, case "
                  "ignored) or an EVAL data file FILE.DTM")
      ->required();
  cmd->add_option("--format", o->format, "text (default: as ILSEVAL prints them) or json")
      ->check(CLI::IsMember({"text", "json"}));
  cmd->callback([o, &io] { runEval(*o, io); });
}

}  // namespace ils::cli
