// The frame every `ils` command runs in: where it writes, the files it reads and writes, and
// the exit status it ends with (0 success, 1 bad data, 2 bad usage).
#pragma once

#include <ostream>
#include <string>

#include "common/platform/files.h"
#include "common/platform/result.h"

namespace ils::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadData = 1;
inline constexpr int kExitBadUsage = 2;

struct CommandIo {
  std::ostream& out;
  std::ostream& err;
  FileSystem& files;
  // Whether standard error is a terminal (a progress bar is drawn only then).
  bool errIsTerminal = false;
  // Standard error itself, for the progress bar's own control characters; `err` passes what
  // is written through the filter that shows control characters visibly (ils/text_sink.h).
  std::ostream* terminalErr = nullptr;
  // The status the program exits with once the command has run.
  int status = kExitOk;

  // A refused input or a failed write: "ils: MESSAGE" on err, and the program exits with
  // `exitStatus` (bad data unless told otherwise).
  void fail(const std::string& message, int exitStatus = kExitBadData) {
    err << "ils: " << message << '\n';
    status = exitStatus;
  }
  // A failure as its Status says it, with the exit status of its kind (exitStatusOf).
  void fail(const Status& st) { fail(st.message(), exitStatusOf(st.kind())); }

  // The one mapping of a failure's kind to the exit status: bad usage 2; bad data and
  // failures of the system 1.
  static int exitStatusOf(StatusKind kind) {
    return kind == StatusKind::kBadUsage ? kExitBadUsage : kExitBadData;
  }
};

}  // namespace ils::cli
