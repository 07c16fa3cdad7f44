#include "common/platform/test_fakes.h"

#include <algorithm>
#include <cctype>

namespace ils {

std::string MemFileSystem::key(const std::string& path) {
  std::string k = path;
  std::replace(k.begin(), k.end(), '\\', '/');
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

std::optional<std::string> MemFileSystem::read(const std::string& path) {
  auto it = files_.find(key(path));
  if (it == files_.end()) return std::nullopt;
  return it->second.second;
}

bool MemFileSystem::writeFails() {
  if (failWrites.empty()) return false;
  if (writesBeforeFailure > 0) {
    --writesBeforeFailure;
    return false;
  }
  if (failingWrites == 0) return false;
  if (failingWrites > 0) --failingWrites;
  return true;
}

Status MemFileSystem::write(const std::string& path, std::string_view bytes) {
  if (writeFails()) return Status::failure(failWrites);
  put(path, std::string(bytes));
  return Status::success();
}

Status MemFileSystem::removeFile(const std::string& path) {
  if (writeFails()) return Status::failure(failWrites);
  remove(path);
  return Status::success();
}

void MemFileSystem::put(const std::string& path, std::string bytes) {
  auto it = files_.find(key(path));
  if (it != files_.end()) {
    it->second.second = std::move(bytes);
  } else {
    std::string name = path;
    std::replace(name.begin(), name.end(), '\\', '/');
    files_[key(path)] = {name, std::move(bytes)};
  }
}

void MemFileSystem::remove(const std::string& path) { files_.erase(key(path)); }

std::vector<std::string> MemFileSystem::paths() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : files_) out.push_back(v.first);
  return out;
}

std::vector<std::string> MemFileSystem::list(const std::string& dir, const std::string& pattern) {
  std::string d = key(dir);
  if (!d.empty() && d.back() != '/') d += '/';
  std::vector<std::string> out;
  for (const auto& [k, v] : files_) {
    if (k.size() <= d.size() || k.compare(0, d.size(), d) != 0) continue;
    std::string rest = v.first.substr(d.size());
    if (rest.find('/') != std::string::npos) continue;
    if (matchesPattern(rest, pattern)) out.push_back(rest);
  }
  std::sort(out.begin(), out.end());
  return out;
}

Status CapturedPrinter::open() {
  ++opens;
  if (notReadyOpens > 0) {
    --notReadyOpens;
    return Status::failure("the printer is not ready");
  }
  return Status::success();
}

Status CapturedPrinter::write(std::string_view b) {
  if (failAfter >= 0 && static_cast<long>(bytes.size() + b.size()) > failAfter) {
    return Status::failure("the printer stopped after " + std::to_string(failAfter) + " bytes");
  }
  bytes.append(b);
  return Status::success();
}

Status CapturedPrinter::close() {
  if (failClose) return Status::failure("the print command exited with status 1");
  return Status::success();
}

}  // namespace ils
