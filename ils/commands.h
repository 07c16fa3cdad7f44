// The commands of `ils`. Each adds its subcommand, options and callback to the program's
// command line; the callback runs the command and leaves its exit status in `io.status`.
#pragma once

#include "ils/command.h"

namespace CLI {
class App;
}

namespace ils::cli {

// Registers every command below on `app`, in the order `ils --help` lists them.
void addAllCommands(CLI::App& app, CommandIo& io);

void addImportCommand(CLI::App& app, CommandIo& io);
void addExportCommand(CLI::App& app, CommandIo& io);
// `ils stats STUDY|FILE.csv [--format text|csv|json] [--store]` (ils/cmd_stats.cc).
void addStatsCommand(CLI::App& app, CommandIo& io);
// `ils eval STUDY|FILE.DTM [--format text|json]` (ils/cmd_eval.cc).
void addEvalCommand(CLI::App& app, CommandIo& io);

// `ils outliers STUDY|FILE.csv [--format text|csv|json]` (ils/cmd_outliers.cc).
void addOutliersCommand(CLI::App& app, CommandIo& io);

// `ils report STUDY [-o FILE.pdf] [--eval FILE.DTM] [--paper a4|letter] [--date YYYY-MM-DD]`
// (ils/cmd_report.cc).
void addReportCommand(CLI::App& app, CommandIo& io);

// `ils plot STUDY --chart h|k|level [--by material|lab] [-o FILE.svg|FILE.png|FILE.pdf]`
// (ils/cmd_plot.cc).
void addPlotCommand(CLI::App& app, CommandIo& io);

// `ils serve STUDY|TABLE [--port N] [--bind ADDRESS] [--exclusions FILE.csv]`
// (ils/cmd_serve.cc).
void addServeCommand(CLI::App& app, CommandIo& io);

}  // namespace ils::cli
