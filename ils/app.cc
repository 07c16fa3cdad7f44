#include "ils/app.h"

#include <CLI/CLI.hpp>

#include <new>

#include "ils/commands.h"
#include "ils/text_sink.h"

namespace ils::cli {

namespace {

int runCommand(const std::vector<std::string>& args, CommandIo& io) {
  CLI::App app("Interlaboratory studies from the command line: import results from CSV and "
               "spreadsheets, compute the precision statistics, export and report.",
               "ils");
  app.set_version_flag("--version", std::string("ils ") + kIlsVersion);
  app.require_subcommand(1);
  app.fallthrough(false);
  addAllCommands(app, io);

  // A first word that names no command: said plainly, with where the commands are listed.
  if (args.size() >= 2 && !args[1].empty() && args[1][0] != '-') {
    bool known = false;
    for (const CLI::App* sub : app.get_subcommands({})) known = known || sub->check_name(args[1]);
    if (!known) {
      io.fail("unknown command '" + args[1] + "'; ils --help lists the commands", kExitBadUsage);
      return io.status;
    }
  }

  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    // Help and version print to out and end well; every other parse error is bad usage.
    int code = app.exit(e, io.out, io.err);
    return code == 0 ? kExitOk : kExitBadUsage;
  } catch (const std::bad_alloc&) {
    // Every reader is bounded; should memory still run out, the command ends with a message.
    io.fail("not enough memory for this input; nothing was written");
  }
  return io.status;
}

}  // namespace

int runIls(const std::vector<std::string>& args, CommandIo& given) {
  // Everything a command writes passes the control-character filter on its way out; the
  // progress bar alone draws on standard error itself.
  // Output is buffered (standard error, tied to it, flushes it first, so the two keep their
  // order); standard error is passed on at once.
  VisibleControlsBuf outBuf(given.out.rdbuf(), true), errBuf(given.err.rdbuf());
  std::ostream out(&outBuf), err(&errBuf);
  err.tie(&out);
  CommandIo io{out, err, given.files};
  io.errIsTerminal = given.errIsTerminal;
  io.terminalErr = given.terminalErr != nullptr ? given.terminalErr : &given.err;
  const int status = runCommand(args, io);
  out.flush();
  err.flush();
  if (out.bad()) given.out.setstate(std::ios::badbit);
  return status;
}

}  // namespace ils::cli
