// `ils stats STUDY|FILE.csv [--format text|csv|json] [--store]`: the statistics of every
// material by the Calculate Menu's engine, printed as the summary of statistical data or
// written as CSV or JSON; --store writes the study's .STA file as "store the statistics" does.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "ils/commands.h"
#include "ils/results_input.h"
#include "ils/stats_output.h"
#include "ils/text_sink.h"
#include "study/study_files.h"
#include "study/study_store.h"

namespace ils::cli {

namespace {

struct StatsOptions : ResultsInput {
  bool store = false;
};

bool isCsvName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".csv";
}

void runStats(const StatsOptions& o, CommandIo& io) {
  if (!checkResultsInputName(io, o.input)) return;
  if (o.store && isCsvName(o.input)) {
    io.fail("--store writes the statistics file of a study; " + o.input +
                " is a table (bring it in with ils import, then run ils stats on the study)",
            kExitBadUsage);
    return;
  }
  Study s;
  if (Status st = loadCalculatedResults(io, o.input, s); !st) {
    io.fail(st.message());
    return;
  }
  if (o.store) {
    // Under the study's lock, so it never lands between the files of another writer.
    StudyStoreOptions store;
    store.owner = "ils stats --store";
    if (Status written = replaceStudyFiles(io.files, s.baseName, {{s.staFile, staBytes(s)}}, store);
        !written.ok()) {
      io.fail(written.message());
      return;
    }
  }
  if (o.format == "csv") {
    writeStatsCsv(io.out, s);
  } else if (o.format == "json") {
    writeStatsJson(io.out, s);
  } else if (!writeStatsText(io.out, s, reportDate())) {
    io.fail("could not write the statistics to standard output");
    return;
  }
  io.out.flush();
  if (!io.out) io.fail("could not write the statistics to standard output");
}

}  // namespace

void addStatsCommand(CLI::App& app, CommandIo& io) {
  auto o = std::make_shared<StatsOptions>();
  CLI::App* cmd = app.add_subcommand(
      "stats",
      "The precision statistics of every material, as the Calculate Menu computes them: the "
      "summary of statistical data (text), or every cell and material statistic in entered "
      "units (csv, json).");
  addResultsInputOptions(*cmd, *o);
  cmd->add_flag("--store", o->store,
                "also write the study's .STA file, as storing the statistics in ILSCALC does");
  cmd->callback([o, &io] { runStats(*o, io); });
}

}  // namespace ils::cli
