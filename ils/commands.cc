#include "ils/commands.h"

#include <CLI/CLI.hpp>

namespace ils::cli {

void addAllCommands(CLI::App& app, CommandIo& io) {
  addImportCommand(app, io);
  addExportCommand(app, io);
  addStatsCommand(app, io);
  addEvalCommand(app, io);
  addOutliersCommand(app, io);
  addReportCommand(app, io);
  addPlotCommand(app, io);
  addServeCommand(app, io);
}

}  // namespace ils::cli
