// The `ils` program as a function, so tests run it in-process: parses `args` (args[0] is the
// program name), runs the command and returns the exit status: 0 success (also for --help and
// --version), 1 bad data, 2 bad usage (unknown command or option, missing argument).
#pragma once

#include <string>
#include <vector>

#include "ils/command.h"

namespace ils::cli {

inline constexpr const char* kIlsVersion = "1.0.0";

int runIls(const std::vector<std::string>& args, CommandIo& io);

}  // namespace ils::cli
