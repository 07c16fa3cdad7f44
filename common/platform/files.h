// The file system as both programs see it: DOS-style names on a case-sensitive disk.
// Paths may use "\" or "/" as separators; the case of a name is ignored when a file is looked
// up, and writing a file that exists under another case replaces that file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/result.h"

namespace ils {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The whole file, or nullopt when it cannot be opened for reading.
  virtual std::optional<std::string> read(const std::string& path) = 0;
  // Replaces the file with `bytes` through a temporary file in the same directory and a rename,
  // so a failure leaves the old file intact. A failure carries the system's reason.
  virtual Status write(const std::string& path, std::string_view bytes) = 0;
  // Removes the file; a file that is not there is no failure. A failure carries the reason.
  virtual Status removeFile(const std::string& path) = 0;
  // Names of the entries of `dir` ("" = current directory) that match the DOS `pattern`
  // (for example "*.ADM"), case-insensitively, sorted. Empty when the directory is unreadable.
  virtual std::vector<std::string> list(const std::string& dir, const std::string& pattern) = 0;

  bool exists(const std::string& path) { return read(path).has_value(); }
};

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

  // The existing path whose components match `path` case-insensitively, or `path` itself with
  // "\" turned into "/" when there is none. Exposed for tests.
  static std::string resolve(const std::string& path);
};

}  // namespace ils
