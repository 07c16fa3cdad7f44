// `ils outliers STUDY|FILE.csv [--format text|csv|json]`: the outlier screening of every
// material (Cochran's test, Grubbs' single and double tests at 5 % and 1 %) with the h and k
// values and flags beside them (ils/screening_table.h).
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "ils/commands.h"
#include "ils/screening_table.h"
#include "ils/study_input.h"

namespace ils::cli {

namespace {

struct OutliersOptions {
  std::string input;
  std::string format = "text";
};

void runOutliers(const OutliersOptions& o, CommandIo& io) {
  Study s;
  if (Status st = loadStudyInput(io, o.input, s); !st) {
    io.fail(st.message());
    return;
  }
  if (!s.dataEntered) {
    io.fail(s.baseName + ": no results have been stored for this study (" + s.dtaFile +
            " not found)");
    return;
  }
  calculateAllMaterials(s);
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
  auto o = std::make_shared<OutliersOptions>();
  CLI::App* cmd = app.add_subcommand(
      "outliers",
      "The outlier screening of every material: Cochran's test on the cell variances, Grubbs' "
      "tests for the highest, the lowest and the two highest and two lowest cell means, each "
      "at 5 % (*, straggler) and 1 % (**, outlier), with h and k and their flags beside them.");
  cmd->add_option("STUDY", o->input,
                  "a study (base name or path without extension, case ignored) or a long "
                  "table of results FILE.csv")
      ->required();
  cmd->add_option("--format", o->format, "text (default), csv or json")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  cmd->callback([o, &io] { runOutliers(*o, io); });
}

}  // namespace ils::cli
