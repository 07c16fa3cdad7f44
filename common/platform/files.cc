#include "common/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ils {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Orders names as a listing shows them: letters without regard to case, ties by the bytes.
bool listOrder(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int x = std::toupper(static_cast<unsigned char>(a[i]));
    int y = std::toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool pathExists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(d);
  std::sort(names.begin(), names.end(), listOrder);
  return names;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

Status failure(int err) { return Status::failure(std::strerror(err)); }

FileKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

// The directory part of a resolved path, "" for the current directory.
std::string dirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Makes the directory's entries (a rename, a link, a new file) durable.
void syncDir(const std::string& dir) {
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// The lock of a lock file: the descriptor holds it. The last holder removes the file, so no
// lock file stays behind; whoever takes a lock checks that the file it locked is still the one
// under that name, so a lock on a removed file is never taken for the study's.
class DiskLock : public FileLock {
 public:
  DiskLock(int fd, std::string path, bool exclusive)
      : fd_(fd), path_(std::move(path)), exclusive_(exclusive) {}
  ~DiskLock() override {
    if (exclusive_ || ::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      struct stat held {}, named {};
      if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
          held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        ::unlink(path_.c_str());
      }
    }
    ::close(fd_);
  }

 private:
  int fd_;
  std::string path_;
  bool exclusive_;
};

// "process 4711 (ils import)" from a lock file's "4711 ils import", printable ASCII only.
std::string holderOf(int fd) {
  char buf[128];
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return "";
  std::string text(buf, static_cast<size_t>(n));
  text = text.substr(0, text.find('\n'));
  for (char& c : text) {
    if (c < 32 || c > 126) c = '?';
  }
  const size_t space = text.find(' ');
  if (space == std::string::npos || space == 0) return "";
  for (size_t i = 0; i < space; ++i) {
    if (text[i] < '0' || text[i] > '9') return "";
  }
  return "process " + text.substr(0, space) + " (" + text.substr(space + 1) + ")";
}

}  // namespace

std::string notAFileReason(FileKind kind) {
  switch (kind) {
    case FileKind::kDirectory:
      return "is a directory, not a file";
    case FileKind::kOther:
      return "is not a regular file (a FIFO, device or socket)";
    default:
      return "";
  }
}

namespace {

// A file read whole, handed out piece by piece.
class WholeFileReader : public FileReader {
 public:
  explicit WholeFileReader(std::string bytes) : bytes_(std::move(bytes)) {}
  long read(char* buf, size_t n) override {
    const size_t k = std::min(n, bytes_.size() - at_);
    std::memcpy(buf, bytes_.data() + at_, k);
    at_ += k;
    return static_cast<long>(k);
  }
  size_t size() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// A file on disk, read as asked.
class DiskFileReader : public FileReader {
 public:
  DiskFileReader(int fd, size_t size) : fd_(fd), size_(size) {}
  ~DiskFileReader() override { ::close(fd_); }
  long read(char* buf, size_t n) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buf, n);
      if (got < 0 && errno == EINTR) continue;
      return static_cast<long>(got);
    }
  }
  size_t size() const override { return size_; }

 private:
  int fd_;
  size_t size_;
};

}  // namespace

Result<std::unique_ptr<FileReader>> FileSystem::openFile(const std::string& path) {
  Result<std::string> bytes = readFile(path);
  if (!bytes) return bytes.status();
  return std::unique_ptr<FileReader>(new WholeFileReader(std::move(*bytes)));
}

Result<std::unique_ptr<FileReader>> DiskFileSystem::openFile(const std::string& path) {
  const FileKind k = kind(path);
  if (k == FileKind::kNone) return Status::failure(path + ": no such file");
  if (k != FileKind::kRegular) return Status::failure(path + ": " + notAFileReason(k));
  // Without waiting: a FIFO or device put there since is refused once opened, never read.
  const int fd = ::open(resolve(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Status::failure(path + ": cannot be read");
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::failure(path + ": cannot be read");
  }
  return std::unique_ptr<FileReader>(new DiskFileReader(fd, static_cast<size_t>(st.st_size)));
}

Result<std::string> FileSystem::readFile(const std::string& path) {
  const FileKind k = kind(path);
  if (k == FileKind::kNone) return Status::failure(path + ": no such file");
  if (k != FileKind::kRegular) return Status::failure(path + ": " + notAFileReason(k));
  std::optional<std::string> bytes = read(path);
  if (!bytes) return Status::failure(path + ": cannot be read");
  return std::move(*bytes);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string DiskFileSystem::resolve(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  // A leading "~" is the user's home directory, as at the shell prompt.
  if ((p == "~" || p.rfind("~/", 0) == 0)) {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
      p = std::string(home) + p.substr(1);
    }
  }
  std::string out;
  size_t i = 0;
  if (!p.empty() && p[0] == '/') {
    out = "/";
    i = 1;
  }
  bool found = true;  // every component so far exists on disk
  while (i <= p.size()) {
    size_t slash = p.find('/', i);
    if (slash == std::string::npos) slash = p.size();
    std::string comp = p.substr(i, slash - i);
    i = slash + 1;
    if (comp.empty()) continue;
    std::string next = joinPath(out, comp);
    if (found && comp != "." && comp != ".." && !pathExists(next)) {
      found = false;
      for (const std::string& e : entriesOf(out)) {
        if (sameIgnoringCase(e, comp)) {
          next = joinPath(out, e);
          found = true;
          break;
        }
      }
    }
    out = std::move(next);
  }
  if (!p.empty() && p.back() == '/' && !out.empty() && out.back() != '/') out += '/';
  return out;
}

std::optional<std::string> DiskFileSystem::read(const std::string& path) {
  std::string p = resolve(path);
  // Without waiting: a FIFO or device is refused once opened, never read.
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  // Room for the whole file at once: growing by doubling would copy it and hold it twice.
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

Status DiskFileSystem::write(const std::string& path, std::string_view bytes) {
  std::string target = resolve(path);
  if (target.empty() || target.back() == '/') return failure(EISDIR);
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  // A file that exists keeps its permissions; a new one gets those the user's umask allows.
  mode_t mode = 0;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return failure(EISDIR);
    if (!S_ISREG(st.st_mode)) return Status::failure(notAFileReason(FileKind::kOther));
    mode = st.st_mode & 07777;
  } else if (::lstat(target.c_str(), &st) == 0) {
    return Status::failure("is a symbolic link to nothing");
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string tmp = dir + "." + name + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return failure(errno);
  int err = 0;
  if (!writeAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return failure(err);
  }
  syncDir(dir);  // the rename itself made durable
  return Status::success();
}

FileKind DiskFileSystem::kind(const std::string& path) {
  const std::string p = resolve(path);
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileKind::kNone : FileKind::kOther;
  }
  if (!S_ISLNK(st.st_mode)) return kindOfMode(st.st_mode);
  if (::stat(p.c_str(), &st) != 0) return FileKind::kOther;  // a link to nothing
  return kindOfMode(st.st_mode);
}

Status DiskFileSystem::createExclusive(const std::string& path, std::string_view bytes) {
  const std::string target = resolve(path);
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return failure(errno);
  int err = 0;
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(target.c_str());
    return failure(err);
  }
  syncDir(dirOf(target));
  return Status::success();
}

Status DiskFileSystem::link(const std::string& from, const std::string& to) {
  const std::string source = resolve(from);
  const std::string target = resolve(to);
  if (::link(source.c_str(), target.c_str()) == 0) {
    syncDir(dirOf(target));
    return Status::success();
  }
  const int err = errno;
  // Disks without hard links (FAT, some network shares): a copy, written whole or not at all.
  if (err != EPERM && err != EOPNOTSUPP && err != EMLINK && err != ENOSYS) return failure(err);
  if (kind(target) != FileKind::kNone) return failure(EEXIST);
  std::optional<std::string> bytes = read(source);
  if (!bytes) return Status::failure(source + ": cannot be read");
  return write(target, *bytes);
}

Status DiskFileSystem::rename(const std::string& from, const std::string& to) {
  const std::string source = resolve(from);
  const std::string target = resolve(to);
  if (::rename(source.c_str(), target.c_str()) != 0) return failure(errno);
  syncDir(dirOf(target));
  return Status::success();
}

LockAttempt DiskFileSystem::tryLock(const std::string& path, bool exclusive,
                                    std::string_view owner) {
  const std::string p = resolve(path);
  LockAttempt out;
  // A few tries: the file locked may have been removed by its last holder meanwhile.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0 && !exclusive && (errno == EACCES || errno == EROFS)) {
      fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    if (fd < 0) {
      out.reason = std::strerror(errno);
      return out;
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      out.reason = notAFileReason(FileKind::kOther);
      return out;
    }
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      const int err = errno;
      if (err == EWOULDBLOCK || err == EINTR) {
        out.outcome = LockAttempt::kBusy;
        out.holder = holderOf(fd);
      } else {
        out.reason = std::strerror(err);
      }
      ::close(fd);
      return out;
    }
    struct stat named {};
    if (::stat(p.c_str(), &named) != 0 || named.st_ino != held.st_ino ||
        named.st_dev != held.st_dev) {
      ::close(fd);
      continue;
    }
    if (exclusive) {
      const std::string text = std::to_string(::getpid()) + " " + std::string(owner) + "\n";
      if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) < 0) {
        // Only the name of the holder is lost; the lock is held.
      }
    }
    out.outcome = LockAttempt::kTaken;
    out.lock = std::make_unique<DiskLock>(fd, p, exclusive);
    return out;
  }
  out.outcome = LockAttempt::kBusy;
  return out;
}

Status DiskFileSystem::removeFile(const std::string& path) {
  const std::string target = resolve(path);
  if (::unlink(target.c_str()) != 0 && errno != ENOENT) return failure(errno);
  return Status::success();
}

std::vector<std::string> DiskFileSystem::list(const std::string& dir, const std::string& pattern) {
  std::string d = dir.empty() ? "" : resolve(dir);
  std::vector<std::string> out;
  for (std::string& e : entriesOf(d)) {
    if (matchesPattern(e, pattern)) out.push_back(std::move(e));
  }
  return out;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
  auto same = [](char p, char n) {
    return p == '?' || std::toupper(static_cast<unsigned char>(p)) ==
                           std::toupper(static_cast<unsigned char>(n));
  };
  // Greedy, going back only to the latest star: a star that has to take more of the name
  // makes every earlier star's choice final, so the work stays within the two lengths' product.
  size_t n = 0, p = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && same(pattern[p], name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace ils
