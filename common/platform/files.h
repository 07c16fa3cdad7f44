// The file system as both programs see it: DOS-style names on a case-sensitive disk.
// Paths may use "\" or "/" as separators; the case of a name is ignored when a file is looked
// up, and writing a file that exists under another case replaces that file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/result.h"

namespace ils {

// What a directory entry is (a symbolic link counts as what it points to). kOther is a FIFO,
// a device, a socket or a link to nothing: never a file to read or replace.
enum class FileKind { kNone, kRegular, kDirectory, kOther };

// A lock held on a lock file; released when destroyed (and by the system when the program
// ends, however it ends).
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The outcome of one try for a lock.
struct LockAttempt {
  enum Outcome { kTaken, kBusy, kUnavailable } outcome = kUnavailable;
  std::unique_ptr<FileLock> lock;  // kTaken
  std::string holder;  // kBusy: who holds it ("process 4711 (ils import)"), empty when unknown
  std::string reason;  // kUnavailable: why the lock file cannot be used ("Permission denied")
};

// A file opened to be read piece by piece, so that a large one need not be held whole.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Up to `n` bytes into `buf`: how many (0 at the end), or -1 when reading fails.
  virtual long read(char* buf, size_t n) = 0;
  // The file's size when it was opened.
  virtual size_t size() const = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The whole file, or nullopt when it cannot be opened for reading or is not a regular file.
  // Never waits on a FIFO or device.
  virtual std::optional<std::string> read(const std::string& path) = 0;
  // Replaces the file with `bytes` through a temporary file in the same directory and a rename,
  // so a failure leaves the old file intact. A failure carries the system's reason; a
  // directory, FIFO or device at `path` is refused, never replaced.
  virtual Status write(const std::string& path, std::string_view bytes) = 0;
  // Removes the file; a file that is not there is no failure. A failure carries the reason.
  virtual Status removeFile(const std::string& path) = 0;
  // Names of the entries of `dir` ("" = current directory) that match the DOS `pattern`
  // (for example "*.ADM"), case-insensitively, sorted. Empty when the directory is unreadable.
  virtual std::vector<std::string> list(const std::string& dir, const std::string& pattern) = 0;
  // The kind of the entry at `path`; kNone when there is no entry of that name.
  virtual FileKind kind(const std::string& path) = 0;
  // Creates the file `path` holding `bytes`, only when no entry of that name exists (then it
  // fails, and `exists(path)` says why). Written in place: a stop part-way leaves a part.
  virtual Status createExclusive(const std::string& path, std::string_view bytes) = 0;
  // Gives the file `from` the second name `to` (a hard link, or where the disk has none a
  // copy that appears whole or not at all); fails when `to` exists.
  virtual Status link(const std::string& from, const std::string& to) = 0;
  // Renames `from` to `to`, replacing `to` in one step.
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  // One try, without waiting, for the lock of the lock file `path` (made when missing):
  // exclusive for a writer, named `owner` to those who find it busy ("ils import"), or shared
  // among readers.
  virtual LockAttempt tryLock(const std::string& path, bool exclusive, std::string_view owner) = 0;

  // A directory entry, readable or not.
  bool exists(const std::string& path) { return kind(path) != FileKind::kNone; }
  // The whole file, or why not: "nope.csv: no such file", "x: is a directory, not a file",
  // "x: is a FIFO or device, not a file", "x: cannot be read".
  Result<std::string> readFile(const std::string& path);
  // The file opened for reading piece by piece, or why not, as readFile says. By default the
  // whole file is read at once and handed out from memory.
  virtual Result<std::unique_ptr<FileReader>> openFile(const std::string& path);
};

// Why `kind` is not a file to read or write ("is a directory, not a file"); empty for a
// regular file or no entry.
std::string notAFileReason(FileKind kind);

// Writes every byte to the descriptor, retrying short writes; false with errno set on failure.
bool writeAll(int fd, std::string_view bytes);

// Case-insensitive DOS wildcard match: "*" any run of bytes, "?" any one byte, every other
// byte itself. Takes at worst time in proportion to the product of the two lengths.
bool matchesPattern(std::string_view name, std::string_view pattern);

// The real disk.
class DiskFileSystem : public FileSystem {
 public:
  std::optional<std::string> read(const std::string& path) override;
  Status write(const std::string& path, std::string_view bytes) override;
  Status removeFile(const std::string& path) override;
  std::vector<std::string> list(const std::string& dir, const std::string& pattern) override;
  Result<std::unique_ptr<FileReader>> openFile(const std::string& path) override;
  FileKind kind(const std::string& path) override;
  Status createExclusive(const std::string& path, std::string_view bytes) override;
  Status link(const std::string& from, const std::string& to) override;
  Status rename(const std::string& from, const std::string& to) override;
  LockAttempt tryLock(const std::string& path, bool exclusive, std::string_view owner) override;

  // The existing path whose components match `path` case-insensitively, or `path` itself with
  // "\" turned into "/" when there is none. Exposed for tests.
  static std::string resolve(const std::string& path);
};

}  // namespace ils
