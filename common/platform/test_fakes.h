// Test fakes of the outside world, in the library ils_fakes (never in the programs): files in
// memory and a printer that keeps what it was sent, each with injectable failures.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/platform/files.h"
#include "common/platform/printer_sink.h"
#include "common/platform/result.h"

namespace ils {

// Files in memory, looked up without regard to case, with injectable write failures.
class MemFileSystem : public FileSystem {
 public:
  std::optional<std::string> read(const std::string& path) override;
  Status write(const std::string& path, std::string_view bytes) override;
  Status removeFile(const std::string& path) override;
  std::vector<std::string> list(const std::string& dir, const std::string& pattern) override;

  void put(const std::string& path, std::string bytes);  // places a file directly
  void remove(const std::string& path);
  std::vector<std::string> paths() const;  // every file, as first written
  // When set, writes fail with this reason and change nothing: every write, unless the two
  // counts below pick some. A removal counts as a write.
  std::string failWrites;
  // With failWrites: this many more writes succeed before the failures begin (counts down).
  long writesBeforeFailure = 0;
  // With failWrites: when >= 0, only this many more writes fail (counts down), and the ones
  // after succeed.
  long failingWrites = -1;

 private:
  static std::string key(const std::string& path);
  bool writeFails();  // whether this write is one that fails, counting it
  std::map<std::string, std::pair<std::string, std::string>> files_;  // key -> (name, bytes)
};

// A printer that keeps what it was sent.
class CapturedPrinter : public PrinterSink {
 public:
  Status open() override;
  Status write(std::string_view bytes) override;
  Status close() override;
  void redirectToSerial(int port) override { redirectedTo = port; }

  std::string bytes;       // everything printed, as sent
  int notReadyOpens = 0;   // this many opens report "not ready" before one succeeds
  long failAfter = -1;     // when >= 0, writes fail once this many bytes have been printed
  int opens = 0;           // every open attempt
  int redirectedTo = 0;    // serial port chosen by the printer settings, 0 = none
  bool failClose = false;  // every close fails, as a print command that exits with an error
};

}  // namespace ils
