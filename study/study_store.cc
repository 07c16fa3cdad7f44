#include "study/study_store.h"

#include <cctype>
#include <chrono>
#include <thread>
#include <utility>

namespace ils {

namespace {

constexpr const char* kJournalHeader = "ILS study journal";
constexpr const char* kJournalEnd = "end";

// "data/" and "STUDY1" of "data/STUDY1" (either separator).
std::string dirOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
std::string leafOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One file of a replace, as the journal names it.
struct JournalEntry {
  std::string name;   // the file's name in the study's directory
  bool kept = false;  // the file was there before: its earlier bytes are under NAME.OLD
};

std::string keptPath(const std::string& path) { return path + ".OLD"; }
std::string stagedPath(const std::string& path) { return path + ".NEW"; }

std::string journalText(const std::vector<JournalEntry>& entries) {
  std::string text = std::string(kJournalHeader) + "\n";
  for (const JournalEntry& e : entries) text += (e.kept ? "kept\t" : "new\t") + e.name + "\n";
  return text + kJournalEnd + "\n";
}

// The entries of a journal of the study `base`; `complete` is false when the journal ends
// before its last line (the program stopped while writing it, before anything else changed).
Status parseJournal(const std::string& text, const std::string& base,
                    std::vector<JournalEntry>& entries, bool& complete) {
  const std::string prefix = upper(leafOf(base)) + ".";
  const std::string journal = studyJournalPath(base);
  entries.clear();
  complete = false;
  size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) break;  // a last line without its end: not complete
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (first) {
      if (line != kJournalHeader) break;
      first = false;
      continue;
    }
    if (line == kJournalEnd) {
      complete = pos == text.size();
      break;
    }
    const size_t tab = line.find('\t');
    const std::string what = tab == std::string::npos ? "" : line.substr(0, tab);
    const std::string name = tab == std::string::npos ? "" : line.substr(tab + 1);
    // Only files of this study, in its directory.
    if ((what != "kept" && what != "new") || name.find_first_of("/\\") != std::string::npos ||
        upper(name).rfind(prefix, 0) != 0 || name.size() == prefix.size()) {
      return Status::failure(journal + ": not a journal of the study " + base +
                                 "; check its files and remove it",
                             StatusKind::kFailure);
    }
    entries.push_back({name, what == "kept"});
  }
  if (first && text.size() > std::string(kJournalHeader).size() + 1) {
    return Status::failure(journal + ": not a journal of the study " + base +
                               "; check its files and remove it",
                           StatusKind::kFailure);
  }
  return Status::success();
}

// Puts the earlier files of `entries` back and removes what the replace wrote, then the
// journal. Entries from `installed` on were not given their new file by this program, so a
// new one there is not removed. Each step can be made again: a stop part-way is undone by
// doing it all again.
Status undo(FileSystem& fs, const std::string& base, const std::vector<JournalEntry>& entries,
            size_t installed) {
  const std::string dir = dirOf(base);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string target = dir + entries[i].name;
    const std::string kept = keptPath(target);
    const std::string staged = stagedPath(target);
    if (entries[i].kept) {
      // Without its second name the file was never replaced: the .OLD names are all made
      // before the first rename.
      if (fs.kind(kept) == FileKind::kRegular) {
        if (Status s = fs.rename(kept, target); !s) return Status::failure(target + ": " + s.message());
        // Renaming a second name onto its own file changes nothing on disk: the second name
        // of a file never replaced is removed.
        if (fs.exists(kept)) {
          if (Status s = fs.removeFile(kept); !s) return Status::failure(kept + ": " + s.message());
        }
      }
    } else if (i < installed && fs.exists(target)) {
      if (Status s = fs.removeFile(target); !s) return Status::failure(target + ": " + s.message());
    }
    if (fs.exists(staged)) {
      if (Status s = fs.removeFile(staged); !s) return Status::failure(staged + ": " + s.message());
    }
  }
  const std::string journal = studyJournalPath(base);
  if (Status s = fs.removeFile(journal); !s) return Status::failure(journal + ": " + s.message());
  return Status::success();
}

// The study's lock, waiting up to the options' time for another program to let it go. A
// reader that cannot make the lock file goes on without it (an empty lock).
Result<std::unique_ptr<FileLock>> acquire(FileSystem& fs, const std::string& base, bool exclusive,
                                          const StudyStoreOptions& o,
                                          std::string* reason = nullptr) {
  std::string ignored;
  std::string& why = reason != nullptr ? *reason : ignored;
  const std::string path = studyLockPath(base);
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(o.waitMilliseconds);
  for (;;) {
    LockAttempt a = fs.tryLock(path, exclusive, o.owner.empty() ? "a program" : o.owner);
    if (a.outcome == LockAttempt::kTaken) return std::move(a.lock);
    if (a.outcome == LockAttempt::kUnavailable) {
      if (!exclusive) return std::unique_ptr<FileLock>();
      why = a.reason;
      return Status::failure(path + ": cannot be made: " + a.reason, StatusKind::kFailure);
    }
    if (std::chrono::steady_clock::now() >= until) {
      const std::string who = a.holder.empty() ? "another program" : a.holder;
      why = who + " is " + (a.holder.empty() ? "reading or " : "") +
            "writing this study; try again when it is done";
      return Status::failure(base + ": " + why, StatusKind::kFailure);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// recoverStudy with the lock held.
Result<std::string> recoverLocked(FileSystem& fs, const std::string& base) {
  const std::string journal = studyJournalPath(base);
  const FileKind kind = fs.kind(journal);
  if (kind == FileKind::kNone) return std::string();
  const std::string unsafe = "; the study may hold files of two studies and is not read";
  if (kind != FileKind::kRegular) {
    return Status::failure(journal + ": " + notAFileReason(kind) + unsafe, StatusKind::kFailure);
  }
  std::optional<std::string> text = fs.read(journal);
  if (!text) return Status::failure(journal + ": cannot be read" + unsafe, StatusKind::kFailure);
  std::vector<JournalEntry> entries;
  bool complete = false;
  if (Status st = parseJournal(*text, base, entries, complete); !st) return st;
  if (!complete) {
    // Stopped while the journal was written: nothing else had changed yet.
    if (Status s = fs.removeFile(journal); !s) {
      return Status::failure(journal + ": cannot be removed: " + s.message(), StatusKind::kFailure);
    }
    return std::string();
  }
  if (Status s = undo(fs, base, entries, entries.size()); !s) {
    return Status::failure(base + ": an interrupted write of this study cannot be undone (" +
                               s.message() + ")" + unsafe,
                           StatusKind::kFailure);
  }
  bool anyKept = false;
  for (const JournalEntry& e : entries) anyKept = anyKept || e.kept;
  return base + (anyKept ? ": its files were being replaced when the writing program stopped; "
                           "the earlier study was put back"
                         : ": it was being written when the writing program stopped; the files "
                           "begun were removed");
}

}  // namespace

std::string studyLockPath(const std::string& base) {
  return dirOf(base) + upper(leafOf(base)) + ".LCK";
}

std::string studyJournalPath(const std::string& base) {
  return dirOf(base) + upper(leafOf(base)) + ".JNL";
}

Status replaceStudyFiles(FileSystem& fs, const std::string& base,
                         const std::vector<StudyFileBytes>& files,
                         const StudyStoreOptions& options, StudyStoreReport* report) {
  StudyStoreReport ignored;
  StudyStoreReport& out = report != nullptr ? *report : ignored;
  // The failure, with its reason alone in the report.
  const auto failed = [&out](const std::string& reason, const Status& st) {
    out.reason = reason;
    return st;
  };
  Result<std::unique_ptr<FileLock>> lock = acquire(fs, base, true, options, &out.reason);
  if (!lock) return lock.status();
  if (fs.exists(studyJournalPath(base))) {
    Result<std::string> recovered = recoverLocked(fs, base);
    if (!recovered) return failed(recovered.message(), recovered.status());
    out.notice = *recovered;
  }
  for (const StudyFileBytes& f : files) {
    const FileKind kind = fs.kind(f.path);
    if (const std::string why = notAFileReason(kind); !why.empty()) {
      // The reason as the system gives it for a directory, as a write would have said.
      return failed(kind == FileKind::kDirectory ? "Is a directory" : why,
                    Status::failure(f.path + ": " + why, StatusKind::kFailure));
    }
  }
  if (!options.mayReplace) {
    std::vector<std::string> paths;
    for (const char* ext : {".ADM", ".DTA", ".CMT", ".STA"}) paths.push_back(base + ext);
    for (const StudyFileBytes& f : files) paths.push_back(f.path);
    for (const std::string& p : paths) {
      if (fs.exists(p)) {
        return failed("a study of this name exists",
                      Status::failure(p + ": a study named " + leafOf(base) + " exists"));
      }
    }
  }
  const auto cannotWrite = [&out](const std::string& path, const Status& s) {
    out.reason = s.message();
    return Status::failure(path + ": cannot be written: " + s.message(), StatusKind::kFailure);
  };
  if (files.size() == 1 && options.mayReplace) {
    // One rename replaces the file whole.
    if (Status s = fs.write(files[0].path, files[0].bytes); !s) return cannotWrite(files[0].path, s);
    return Status::success();
  }

  // Second names and staged files left by a replace that ended after its journal went.
  for (const StudyFileBytes& f : files) {
    for (const std::string& p : {keptPath(f.path), stagedPath(f.path)}) {
      if (fs.exists(p)) {
        if (Status s = fs.removeFile(p); !s) {
          return failed(s.message(), Status::failure(p + ": cannot be removed: " + s.message(),
                                                     StatusKind::kFailure));
        }
      }
    }
  }
  std::vector<JournalEntry> entries;
  bool anyKept = false;
  for (const StudyFileBytes& f : files) {
    entries.push_back({leafOf(f.path), fs.kind(f.path) == FileKind::kRegular});
    anyKept = anyKept || entries.back().kept;
  }
  const std::string journal = studyJournalPath(base);
  if (Status s = fs.createExclusive(journal, journalText(entries)); !s) {
    if (fs.exists(journal)) (void)fs.removeFile(journal);
    return Status::failure(cannotWrite(journal, s).message() +
                               (anyKept ? "; the earlier study was kept" : "; no study files were left"),
                           StatusKind::kFailure);
  }

  size_t installed = 0;
  // A failed step: everything put back as the journal says.
  const auto rollBack = [&](Status failure) {
    if (out.reason.empty()) out.reason = failure.message();
    std::string message = failure.message();
    if (Status undone = undo(fs, base, entries, installed); undone.ok()) {
      message += anyKept ? "; the earlier study was kept" : "; no study files were left";
    } else {
      message += "; putting the earlier study back failed (" + undone.message() +
                 "); the next program to open the study puts it back";
    }
    return Status::failure(message, StatusKind::kFailure);
  };
  for (size_t i = 0; i < files.size(); ++i) {
    if (!entries[i].kept) continue;
    if (Status s = fs.link(files[i].path, keptPath(files[i].path)); !s) {
      out.reason = s.message();
      return rollBack(Status::failure(keptPath(files[i].path) + ": cannot be made: " + s.message()));
    }
  }
  for (const StudyFileBytes& f : files) {
    if (Status s = fs.createExclusive(stagedPath(f.path), f.bytes); !s) {
      return rollBack(cannotWrite(f.path, s));
    }
  }
  for (const StudyFileBytes& f : files) {
    const std::string staged = stagedPath(f.path);
    if (options.mayReplace) {
      if (Status s = fs.rename(staged, f.path); !s) return rollBack(cannotWrite(f.path, s));
    } else {
      // A new name made exclusively: a file someone else made meanwhile is never replaced.
      if (Status s = fs.link(staged, f.path); !s) {
        if (fs.exists(f.path)) {
          // Another writer made it: what this one wrote goes, and the study is refused.
          out.reason = "a study of this name exists";
          const std::string exists = f.path + ": a study named " + leafOf(base) + " exists";
          if (Status undone = undo(fs, base, entries, installed); !undone) {
            return rollBack(Status::failure(exists));
          }
          return Status::failure(exists);
        }
        return rollBack(cannotWrite(f.path, s));
      }
      ++installed;
      if (Status s = fs.removeFile(staged); !s) return rollBack(cannotWrite(staged, s));
      continue;
    }
    ++installed;
  }
  // The new study is the study once the journal is gone.
  if (Status s = fs.removeFile(journal); !s) {
    out.reason = s.message();
    return rollBack(Status::failure(journal + ": cannot be removed: " + s.message()));
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (entries[i].kept) (void)fs.removeFile(keptPath(files[i].path));
  }
  return Status::success();
}

Result<std::string> recoverStudy(FileSystem& fs, const std::string& base,
                                 const StudyStoreOptions& options) {
  if (!fs.exists(studyJournalPath(base))) return std::string();
  Result<std::unique_ptr<FileLock>> lock = acquire(fs, base, true, options);
  if (!lock) return lock.status();
  return recoverLocked(fs, base);
}

Result<StudyReading> StudyReading::open(FileSystem& fs, const std::string& base,
                                        const StudyStoreOptions& options) {
  StudyReading reading;
  // Second names and staged files of a replace that stopped after its journal went: the study
  // is whole without them.
  std::vector<std::string> stale;
  for (const char* ext : {".ADM", ".DTA", ".CMT", ".STA"}) {
    for (const std::string& p : {keptPath(base + ext), stagedPath(base + ext)}) {
      if (fs.exists(p)) stale.push_back(p);
    }
  }
  if (!stale.empty() && !fs.exists(studyJournalPath(base))) {
    Result<std::unique_ptr<FileLock>> lock = acquire(fs, base, true, options);
    if (lock && *lock && !fs.exists(studyJournalPath(base))) {
      for (const std::string& p : stale) (void)fs.removeFile(p);
    }
  }
  // A writer that stops between the look for a journal and the lock leaves one behind: the
  // look is made again with the lock held.
  for (int round = 0; round < 3; ++round) {
    if (fs.exists(studyJournalPath(base))) {
      Result<std::string> recovered = recoverStudy(fs, base, options);
      if (!recovered) return recovered.status();
      if (!recovered->empty()) reading.notice_ = *recovered;
    }
    Result<std::unique_ptr<FileLock>> lock = acquire(fs, base, false, options);
    if (!lock) return lock.status();
    if (!fs.exists(studyJournalPath(base))) {
      reading.lock_ = std::move(*lock);
      return reading;
    }
  }
  return Status::failure(base + ": the study keeps being left half-written; it is not read",
                         StatusKind::kFailure);
}

}  // namespace ils
