#include "ils/cmd_import.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "ils/commands.h"
#include "ils/table_input.h"
#include "ils/table_options.h"
#include "study/result_text.h"
#include "study/study_files.h"
#include "study/study_store.h"

namespace ils::cli {

namespace {

// A character of a study name, as the help and the manual give them: an ASCII letter, a digit,
// _ or -. Every program finds such a name on any disk, and the programs read a typed name in
// code page 437, so a name with other letters would not match the UTF-8 name on disk.
bool nameCharacter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

std::string extensionOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string e = path.substr(dot + 1);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

std::string joinPath(const std::string& dir, const std::string& file) {
  if (dir.empty() || dir == ".") return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}


}  // namespace

std::string defaultStudyName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  base = base.substr(0, base.find('.'));
  std::string name;
  for (char c : base) {
    if (nameCharacter(static_cast<unsigned char>(c)) && name.size() < 8) name.push_back(c);
  }
  return name;
}

std::string studyNameProblem(const std::string& name) {
  if (name.empty()) return "a study name needs 1 to 8 characters";
  if (name.size() > 8) {
    return "study name \"" + name + "\" is longer than 8 characters";
  }
  for (size_t i = 0; i < name.size(); ++i) {
    if (!nameCharacter(static_cast<unsigned char>(name[i]))) {
      // The whole character of a UTF-8 sequence: its lead byte and its continuation bytes.
      size_t end = i + 1;
      while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
      return "study name \"" + name + "\" holds \"" + name.substr(i, end - i) +
             "\"; use letters, digits, _ or -";
    }
  }
  return "";
}

void runImport(CommandIo& io, const ImportRequest& request) {
  const std::string ext = extensionOf(request.file);
  // The tables every command reads.
  if (!isTablePath(request.file)) {
    io.fail(request.file + ": not a table (.csv, .txt, .tsv or .xlsx)", kExitBadUsage);
    return;
  }
  if (ext != "xlsx" && !request.table.sheet.empty()) {
    io.fail("--sheet names a worksheet of an .xlsx file, not of " + request.file, kExitBadUsage);
    return;
  }
  std::string name = request.name;
  if (name.empty()) {
    name = defaultStudyName(request.file);
    if (name.empty()) {
      io.fail(request.file + ": no study name can be made from the file's name; give --name",
              kExitBadUsage);
      return;
    }
  }
  if (const std::string why = studyNameProblem(name); !why.empty()) {
    io.fail(why, kExitBadUsage);
    return;
  }
  const std::array<std::string, 4> exts = {"ADM", "DTA", "CMT", "STA"};
  std::array<std::string, 4> paths;
  for (size_t i = 0; i < exts.size(); ++i) paths[i] = joinPath(request.dir, name + "." + exts[i]);
  if (!request.force) {
    for (const std::string& p : paths) {
      if (io.files.exists(p)) {
        io.fail(p + ": a study named " + name + " exists; give --force to replace it");
        return;
      }
    }
  }

  // Read piece by piece, as every command reads a table, so a field past its bound is
  // refused before the rest of the file is read.
  Result<ReadTables> read = readTablesFromFile(io, request.file, request.table, true);
  if (!read) {
    io.fail(read.status());
    return;
  }
  const size_t slash = request.file.find_last_of('/');
  const std::string shown = slash == std::string::npos ? request.file : request.file.substr(slash + 1);
  ImportOptions options = request.options;
  MissingCellNotes notes;
  Result<Study> study = studyFromTable(*read, shown, options, &notes);
  if (!study) {
    io.fail(study.status());
    return;
  }
  const Study& s = *study;
  // Replaced together (study/study_store.h), the .ADM file last, so that a program never
  // recalls a study part old and part new; without --force each file is created only where
  // none is, so of two imports of a new name one wins.
  StudyStoreOptions store;
  store.owner = "ils import";
  store.mayReplace = request.force;
  StudyStoreReport report;
  const Status written = replaceStudyFiles(
      io.files, joinPath(request.dir, name),
      {{paths[1], dtaBytes(s)}, {paths[2], cmtBytes(s)}, {paths[3], staBytes(s)},
       {paths[0], admBytes(s)}},
      store, &report);
  if (!report.notice.empty()) io.err << "ils: " << report.notice << '\n';
  if (!written) {
    io.fail(written.message() +
            (written.kind() == StatusKind::kBadData ? "; give --force to replace it" : ""));
    return;
  }
  // Not errors, but no result is left out without a word.
  for (const std::string& note : notes.first) io.err << "ils: " << note << '\n';
  if (notes.more > 0) {
    io.err << "ils: ... and " << notes.more << " more "
           << (notes.more == 1 ? "cell" : "cells") << " marked missing\n";
  }
  long present = 0, missingCells = 0;
  for (int m = 1; m <= s.matCount; ++m) {
    for (int l = 1; l <= s.labCount; ++l) {
      if (isMissing(s.result(m, l, 1)) &&
          (!hasDuplicates(s, m) || isMissing(s.dupResult(m, l, 1, 1)))) {
        ++missingCells;
      } else {
        ++present;
      }
    }
  }
  io.out << joinPath(request.dir, name) << ": " << s.matCount
         << (s.matCount == 1 ? " material, " : " materials, ") << s.labCount
         << (s.labCount == 1 ? " laboratory, " : " laboratories, ") << s.repCount
         << " replicates; " << present << (present == 1 ? " cell" : " cells") << " with results, "
         << missingCells << " missing\n";
}

void addImportCommand(CLI::App& app, CommandIo& io) {
  auto request = std::make_shared<ImportRequest>();
  CLI::App* cmd = app.add_subcommand(
      "import",
      "Write a study's four files (.ADM, .DTA, .CMT, .STA) from a table of results in CSV or "
      ".xlsx, read as every command reads a table, exactly as ILSCALC writes them for the same "
      "study created with names, typed in and saved. A study holds one analyte: a table of "
      "several is imported one analyte at a time with --only ANALYTE (and --name). A cell "
      "with fewer results than the others is refused (ils stats, outliers and report evaluate "
      "such a table directly).");
  cmd->add_option("FILE", request->file,
                  "The table: .csv (or .txt, .tsv) or .xlsx, its columns found as the table "
                  "options below say. "
                  "An empty value, NA, #N/A or 999999 marks the cell missing.")
      ->required();
  cmd->add_option("--dir", request->dir, "Directory the study files are written in")
      ->capture_default_str();
  cmd->add_option("--name", request->name,
                  "Study name: 1 to 8 ASCII letters, digits, _ or - (default: the file's name "
                  "up to its first \".\", without other characters, cut to 8)");
  cmd->add_option("--title", request->options.title,
                  "Title of the study, cut to 45 characters (default: the study name)");
  cmd->add_option("--coordinator", request->options.coordinator,
                  "Name and address of the test coordinator");
  cmd->add_flag("--force", request->force, "Replace an existing study of the same name");
  CLI::Option* planB = cmd->add_flag("--plan-b")->description(
      "Duplicates mode Plan B (the default when a duplicate column holds 2)");
  CLI::Option* dayToDay = cmd->add_flag("--day-to-day")->description(
      "Duplicates mode Plan B with data from more than one day (repeatability test)");
  planB->excludes(dayToDay);
  addTableOptions(*cmd, request->table);
  cmd->callback([&io, request, planB, dayToDay, cmd] {
    ImportRequest r = *request;
    if (planB->count() > 0) r.options.dupMode = DupMode::PlanB;
    if (dayToDay->count() > 0) r.options.dupMode = DupMode::DayToDay;
    if (cmd->count("--name") > 0 && r.name.empty()) {
      io.fail(studyNameProblem(""), kExitBadUsage);  // given, but empty
      return;
    }
    if (cmd->count("--title") == 0) {
      r.options.title = r.name.empty() ? defaultStudyName(r.file) : r.name;
    }
    runImport(io, r);
  });
}

}  // namespace ils::cli
