// A study's files on disk as one unit. Every program that writes more than one of them in one
// step does it here: under the study's lock (BASE.LCK, so two writers never interleave), with a
// rollback journal (BASE.JNL) that names the files kept from before (FILE.OLD, hard links)
// until the last rename is done, so that the study is either the earlier one or the new one.
// Whoever opens a study first puts back one whose replacing was interrupted.
//
// The steps of a replace: the lock; the journal; a second name FILE.OLD for each file there
// before; each new file written whole as FILE.NEW; each renamed over its file, the last one
// given last (a new name created exclusively instead, so of two writers of a new study one
// wins); the journal removed (the new study is then the study); the .OLD names removed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/platform/files.h"
#include "common/platform/result.h"

namespace ils {

struct StudyFileBytes {
  std::string path;  // the study's base name with the file's extension: "data/STUDY1.DTA"
  std::string bytes;
};

struct StudyStoreOptions {
  // The program, as a second writer is told about it: "ils import", "ILSCALC".
  std::string owner;
  // False: a study of this name must not exist (none of its files, readable or not, and none
  // of `files`); each file is created exclusively.
  bool mayReplace = true;
  // How long to wait for a lock another program holds before giving up.
  int waitMilliseconds = 5000;
};

// The lock and journal of the study with base name `base` (a path without extension).
std::string studyLockPath(const std::string& base);
std::string studyJournalPath(const std::string& base);

// Replaces `files` of the study `base` together, in the order given (the .ADM file is best
// last: a program recalls no study without it). On failure nothing of the study has changed
// (when even putting it back fails, the journal stays and the next program to open the study
// puts it back) and the message names the file and the reason, such as "data/S.DTA: cannot
// be written: No space left on device"; a study that exists where none may is refused with
// "a study named S exists" (kind kBadData). A single file that may be replaced is written
// under the lock without a journal: its rename replaces it whole.
struct StudyStoreReport {
  std::string notice;  // an earlier replace found interrupted and undone first (recoverStudy)
  std::string reason;  // on failure, the reason alone: "No space left on device"
};
Status replaceStudyFiles(FileSystem& fs, const std::string& base,
                         const std::vector<StudyFileBytes>& files,
                         const StudyStoreOptions& options, StudyStoreReport* report = nullptr);

// Puts back the study `base` when a journal shows its replacing was interrupted, taking the
// lock to do so; removes what was half-written. The notice to show ("" when there was nothing
// to do), such as "STUDY1: its files were being replaced when the writing program stopped;
// the earlier study was put back", or why it could not be put back (then the study must not
// be read: its files may be from two studies).
Result<std::string> recoverStudy(FileSystem& fs, const std::string& base,
                                 const StudyStoreOptions& options);

// The study `base`, ready to be read: put back first when a journal shows an interrupted
// replace (the notice in `notice`; the .OLD and .NEW names a finished replace may leave are
// removed), then held with a shared lock until this is destroyed, so
// no writer replaces the files while they are read. Where no lock file can be made (a
// directory that is read only) the files are read without one.
class StudyReading {
 public:
  static Result<StudyReading> open(FileSystem& fs, const std::string& base,
                                   const StudyStoreOptions& options);
  const std::string& notice() const { return notice_; }

 private:
  std::unique_ptr<FileLock> lock_;
  std::string notice_;
};

}  // namespace ils
