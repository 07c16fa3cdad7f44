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

// `ils stats STUDY|FILE.csv [--format text|csv|json] [--store]` (ils/cmd_stats.cc).
void addStatsCommand(CLI::App& app, CommandIo& io);

}  // namespace ils::cli
