// `ils outliers STUDY|FILE.csv [--format text|csv|json]`: the outlier screening of every
// material (Cochran's test, Grubbs' single and double tests at 5 % and 1 %) with the h and k
// values and flags beside them (ils/screening_table.h).
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "ils/commands.h"
#include "ils/screening_table.h"
#include "ils/results_input.h"

namespace ils::cli {

namespace {

void runOutliers(const ResultsInput& o, CommandIo& io) {
  if (!checkResultsInputName(io, o.input)) return;
  Study s;
  if (Status st = loadCalculatedResults(io, o.input, s); !st) {
    io.fail(st.message());
    return;
  }
  const auto screening = screenStudy(s);
  if (o.format == "csv")
    io.out << screeningCsv(s, screening);
  else if (o.format == "json")
    io.out << screeningJson(s, screening);
  else
    io.out << screeningText(s, screening);
  io.out.flush();
  if (!io.out) io.fail("could not write the screening to standard output");
}

}  // namespace

void addOutliersCommand(CLI::App& app, CommandIo& io) {
  auto o = std::make_shared<ResultsInput>();
  CLI::App* cmd = app.add_subcommand(
      "outliers",
      "The outlier screening of every material: Cochran's test on the cell variances, Grubbs' "
      "tests for the highest, the lowest and the two highest and two lowest cell means, each "
      "at 5 % (*, straggler) and 1 % (**, outlier), with h and k and their flags beside them.");
  addResultsInputOptions(*cmd, *o);
  cmd->callback([o, &io] { runOutliers(*o, io); });
}

}  // namespace ils::cli
