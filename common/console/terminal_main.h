// The body of each program's main(): takes over the terminal, sets up the disk, the printer
// and the console, and runs `program` on them. Returns the process's exit status: 0 when the
// program ends (returns or calls endProgram()), 1 after an error, whose message is printed
// once the terminal is given back. The terminal is given back either way, and the text last
// on the screen (a closing message such as "Restart program.") is printed to the normal
// screen, since the program's own screen goes away with it.
#pragma once

#include <functional>

#include "common/console/console.h"
#include "common/platform/printer_device.h"

namespace ils {

// `pdf` draws printouts for a printer path ending in ".pdf" (PrinterDevice).
int runOnTerminal(const std::function<void(Console&)>& program, PrintoutRenderer pdf = {});

}  // namespace ils
