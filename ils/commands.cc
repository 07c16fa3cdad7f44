#include "ils/commands.h"

#include <CLI/CLI.hpp>

namespace ils::cli {

void addAllCommands(CLI::App& app, CommandIo& io) {
  addStatsCommand(app, io);
  addReportCommand(app, io);
  addPlotCommand(app, io);
}

}  // namespace ils::cli
