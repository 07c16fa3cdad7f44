#include "common/console/terminal_main.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "common/console/terminal_console.h"
#include "common/platform/cp437.h"
#include "common/platform/files.h"
#include "common/platform/printer_device.h"
#include "common/platform/terminal.h"

namespace ils {

namespace {

// The screen's text from its first to its last non-blank row, in the locale's characters.
std::string screenText(const Screen& s) {
  int first = 1, last = kRows;
  while (first <= kRows && s.rowTrimmed(first).empty()) ++first;
  while (last >= first && s.rowTrimmed(last).empty()) --last;
  bool utf8 = localeIsUtf8();
  std::string out;
  for (int r = first; r <= last; ++r) {
    std::string row = s.rowTrimmed(r);
    for (char& c : row) {
      if (c == '\0') c = ' ';
    }
    out += utf8 ? cp437ToUtf8(row) : cp437ToAsciiText(row);
    out += '\n';
  }
  return out;
}

}  // namespace

int runOnTerminal(const std::function<void(Console&)>& program, PrintoutRenderer pdf) {
  std::optional<Screen> finalScreen;
  std::string error;
  try {
    Terminal term;
    DiskFileSystem files;
    PrinterDevice printer("/dev/ttyS", std::move(pdf));
    TerminalConsole con(term, files, printer);
    try {
      program(con);
    } catch (const ProgramEnd&) {
    } catch (...) {
      finalScreen = con.screen();
      throw;
    }
    finalScreen = con.screen();
  } catch (const std::exception& e) {
    error = e.what();
    if (error.empty()) error = "unexpected error";
  } catch (...) {
    error = "unexpected error";
  }
  // The terminal is the user's own again here.
  if (finalScreen) {
    std::string text = screenText(*finalScreen);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace ils
