#include "ils/commands.h"

#include <CLI/CLI.hpp>

namespace ils::cli {

void addAllCommands(CLI::App& app, CommandIo& io) {
  (void)app;
  (void)io;
}

}  // namespace ils::cli
