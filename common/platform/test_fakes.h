// Test fakes of the outside world, in the library ils_fakes (never in the programs): files in
// memory and a printer that keeps what it was sent, each with injectable failures.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/platform/files.h"
#include "common/platform/printer_sink.h"
#include "common/platform/result.h"

namespace ils {

// Thrown by MemFileSystem at the step chosen to stop the program, as a crash or a kill would
// stop it there. Not an std::exception, so nothing that handles errors catches it.
struct SimulatedCrash {};

// Files in memory, looked up without regard to case, with injectable write failures, entries
// of other kinds, unreadable files, locks and a crash at a chosen step.
class MemFileSystem : public FileSystem {
 public:
  MemFileSystem();
  ~MemFileSystem() override;
  std::optional<std::string> read(const std::string& path) override;
  Status write(const std::string& path, std::string_view bytes) override;
  Status removeFile(const std::string& path) override;
  std::vector<std::string> list(const std::string& dir, const std::string& pattern) override;
  FileKind kind(const std::string& path) override;
  Status createExclusive(const std::string& path, std::string_view bytes) override;
  Status link(const std::string& from, const std::string& to) override;
  Status rename(const std::string& from, const std::string& to) override;
  LockAttempt tryLock(const std::string& path, bool exclusive, std::string_view owner) override;

  void put(const std::string& path, std::string bytes);  // places a file directly
  void remove(const std::string& path);
  // Places an entry that is no file (a directory, FIFO or device): listed, never read.
  void putSpecial(const std::string& path, FileKind kind);
  // Places a file that exists but cannot be read.
  void putUnreadable(const std::string& path);
  std::vector<std::string> paths() const;  // every file, as first written
  // The steps that change the files (a write, removal, exclusive creation, link or rename),
  // counted from the start.
  long steps = 0;
  // When >= 0: this many more steps are made, then the next one throws SimulatedCrash and
  // changes nothing; every step after it fails until `crashed` is cleared (the program is
  // gone), while reads go on.
  long stepsBeforeCrash = -1;
  bool crashed = false;
  // When set, writes fail with this reason and change nothing: every write, unless the two
  // counts below pick some. A removal counts as a write.
  std::string failWrites;
  // With failWrites: this many more writes succeed before the failures begin (counts down).
  long writesBeforeFailure = 0;
  // With failWrites: when >= 0, only this many more writes fail (counts down), and the ones
  // after succeed.
  long failingWrites = -1;

 private:
  struct Entry {
    std::string name, bytes;
    FileKind kind = FileKind::kRegular;
    bool readable = true;
  };
  struct LockState {
    int shared = 0;
    bool exclusive = false;
    std::string owner;
  };
  class Lock;
  static std::string key(const std::string& path);
  bool writeFails();  // whether this write is one that fails, counting it
  // Counts a step, throwing at the chosen crash; a failure once crashed or when failing.
  Status step();
  bool isFile(const std::string& path) const;
  std::map<std::string, Entry> files_;  // key -> entry
  std::shared_ptr<std::map<std::string, LockState>> locks_;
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
