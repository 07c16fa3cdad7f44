#include "common/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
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

}  // namespace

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
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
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
    mode = st.st_mode & 07777;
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
  // Make the rename itself durable.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return Status::success();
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
