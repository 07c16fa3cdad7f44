#include "ils/app.h"

#include <CLI/CLI.hpp>

#include "ils/commands.h"

namespace ils::cli {

int runIls(const std::vector<std::string>& args, CommandIo& io) {
  CLI::App app("Interlaboratory studies from the command line: import results from CSV and "
               "spreadsheets, compute the precision statistics, export and report.",
               "ils");
  app.set_version_flag("--version", std::string("ils ") + kIlsVersion);
  app.require_subcommand(1);
  app.fallthrough(false);
  addAllCommands(app, io);

  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    // Help and version print to out and end well; every other parse error is bad usage.
    int code = app.exit(e, io.out, io.err);
    return code == 0 ? kExitOk : kExitBadUsage;
  }
  return io.status;
}

}  // namespace ils::cli
