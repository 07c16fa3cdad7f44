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

MemFileSystem::MemFileSystem()
    : locks_(std::make_shared<std::map<std::string, LockState>>()) {}
MemFileSystem::~MemFileSystem() = default;

std::optional<std::string> MemFileSystem::read(const std::string& path) {
  auto it = files_.find(key(path));
  if (it == files_.end() || it->second.kind != FileKind::kRegular || !it->second.readable) {
    return std::nullopt;
  }
  return it->second.bytes;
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

Status MemFileSystem::step() {
  if (crashed) return Status::failure("the program was stopped");
  if (stepsBeforeCrash == 0) {
    crashed = true;
    stepsBeforeCrash = -1;
    throw SimulatedCrash{};
  }
  if (stepsBeforeCrash > 0) --stepsBeforeCrash;
  ++steps;
  if (writeFails()) return Status::failure(failWrites);
  return Status::success();
}

bool MemFileSystem::isFile(const std::string& path) const {
  auto it = files_.find(key(path));
  return it != files_.end() && it->second.kind == FileKind::kRegular;
}

Status MemFileSystem::write(const std::string& path, std::string_view bytes) {
  if (Status s = step(); !s) return s;
  const FileKind k = kind(path);
  if (k != FileKind::kNone && k != FileKind::kRegular) return Status::failure(notAFileReason(k));
  put(path, std::string(bytes));
  return Status::success();
}

Status MemFileSystem::removeFile(const std::string& path) {
  if (Status s = step(); !s) return s;
  remove(path);
  return Status::success();
}

FileKind MemFileSystem::kind(const std::string& path) {
  auto it = files_.find(key(path));
  return it == files_.end() ? FileKind::kNone : it->second.kind;
}

Status MemFileSystem::createExclusive(const std::string& path, std::string_view bytes) {
  if (Status s = step(); !s) return s;
  if (kind(path) != FileKind::kNone) return Status::failure("File exists");
  put(path, std::string(bytes));
  return Status::success();
}

Status MemFileSystem::link(const std::string& from, const std::string& to) {
  if (Status s = step(); !s) return s;
  if (!isFile(from)) return Status::failure("No such file or directory");
  if (kind(to) != FileKind::kNone) return Status::failure("File exists");
  Entry copy = files_[key(from)];
  copy.name = to;
  std::replace(copy.name.begin(), copy.name.end(), '\\', '/');
  files_[key(to)] = std::move(copy);
  return Status::success();
}

Status MemFileSystem::rename(const std::string& from, const std::string& to) {
  if (Status s = step(); !s) return s;
  auto it = files_.find(key(from));
  if (it == files_.end()) return Status::failure("No such file or directory");
  Entry moved = std::move(it->second);
  files_.erase(it);
  auto there = files_.find(key(to));
  if (there != files_.end()) {
    moved.name = there->second.name;  // the name already there keeps its case
  } else {
    moved.name = to;
    std::replace(moved.name.begin(), moved.name.end(), '\\', '/');
  }
  files_[key(to)] = std::move(moved);
  return Status::success();
}

class MemFileSystem::Lock : public FileLock {
 public:
  Lock(std::shared_ptr<std::map<std::string, LockState>> locks, std::string k, bool exclusive)
      : locks_(std::move(locks)), key_(std::move(k)), exclusive_(exclusive) {}
  ~Lock() override {
    LockState& st = (*locks_)[key_];
    if (exclusive_) {
      st.exclusive = false;
      st.owner.clear();
    } else {
      --st.shared;
    }
    if (!st.exclusive && st.shared == 0) locks_->erase(key_);
  }

 private:
  std::shared_ptr<std::map<std::string, LockState>> locks_;
  std::string key_;
  bool exclusive_;
};

LockAttempt MemFileSystem::tryLock(const std::string& path, bool exclusive,
                                   std::string_view owner) {
  LockAttempt out;
  const std::string k = key(path);
  LockState& st = (*locks_)[k];
  if (st.exclusive || (exclusive && st.shared > 0)) {
    out.outcome = LockAttempt::kBusy;
    if (st.exclusive) out.holder = "process 1 (" + st.owner + ")";
    return out;
  }
  if (exclusive) {
    st.exclusive = true;
    st.owner = owner;
  } else {
    ++st.shared;
  }
  out.outcome = LockAttempt::kTaken;
  out.lock = std::make_unique<Lock>(locks_, k, exclusive);
  return out;
}

void MemFileSystem::put(const std::string& path, std::string bytes) {
  auto it = files_.find(key(path));
  if (it != files_.end()) {
    it->second.bytes = std::move(bytes);
  } else {
    std::string name = path;
    std::replace(name.begin(), name.end(), '\\', '/');
    files_[key(path)] = Entry{name, std::move(bytes)};
  }
}

void MemFileSystem::putSpecial(const std::string& path, FileKind kind) {
  put(path, "");
  files_[key(path)].kind = kind;
}

void MemFileSystem::putUnreadable(const std::string& path) {
  put(path, "");
  files_[key(path)].readable = false;
}

void MemFileSystem::remove(const std::string& path) { files_.erase(key(path)); }

std::vector<std::string> MemFileSystem::paths() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : files_) out.push_back(v.name);
  return out;
}

std::vector<std::string> MemFileSystem::list(const std::string& dir, const std::string& pattern) {
  std::string d = key(dir);
  if (!d.empty() && d.back() != '/') d += '/';
  std::vector<std::string> out;
  for (const auto& [k, v] : files_) {
    if (k.size() <= d.size() || k.compare(0, d.size(), d) != 0) continue;
    std::string rest = v.name.substr(d.size());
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
