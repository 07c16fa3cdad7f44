// ils: the command-line companion of ILSCALC and ILSEVAL.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "common/platform/files.h"
#include "ils/app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  ils::DiskFileSystem files;
  ils::cli::CommandIo io{std::cout, std::cerr, files};
  io.errIsTerminal = isatty(STDERR_FILENO) == 1;
  int status = ils::cli::runIls(args, io);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "ils: could not write the output\n";
    return ils::cli::kExitBadData;
  }
  return status;
}
