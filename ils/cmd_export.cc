#include "ils/cmd_export.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>

#include "common/kit/records.h"
#include "common/platform/cp437.h"
#include "ils/commands.h"
#include "ils/json_text.h"
#include "ils/study_input.h"
#include "reports/stats_text.h"
#include "study/material_stats.h"
#include "study/scaled_results.h"
#include "study/study_files.h"

namespace ils::cli {

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string extensionOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return lower(path.substr(dot + 1));
}

// Whether every text is non-empty and no two are alike, so they can name the rows.
bool tellApart(const Table<std::string, 1>& texts, int count) {
  std::set<std::string> seen;
  for (int i = 1; i <= count; ++i) {
    std::string t = texts(i);
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    if (t.empty() || !seen.insert(t).second) return false;
  }
  return true;
}

// A stored result text as the user typed it: the normalisation's leading blank and the
// alignment's blanks after the sign position taken out ("     12.5   " -> "12.5",
// "-  3" -> "-3"). A text that starts with a digit or a point (a file edited by hand) has no
// sign position and is kept whole.
std::string typedText(const std::string& stored) {
  std::string t = stored;
  t.erase(t.find_last_not_of(' ') + 1);
  if (t.empty()) return t;
  const char first = t[0];
  if (first != ' ' && first != '+' && first != '-') return t;
  std::string rest = t.substr(1);
  rest.erase(0, rest.find_first_not_of(' '));
  return first == ' ' ? rest : std::string(1, first) + rest;
}

XlsxCell number(double v) { return v; }
XlsxCell text(const std::string& cp437) { return cp437ToUtf8(cp437); }

// A statistic in entered units, or an empty cell when the data cannot give it.
XlsxCell entered(const Study& s, int m, double v) {
  if (isMissingValue(v) || !std::isfinite(v)) return std::monostate{};
  return static_cast<double>(displayScale(s, m)) * v;
}
XlsxCell index100(int16_t v) {
  if (v == kUndefinedPct) return std::monostate{};
  return v / 100.0;
}
XlsxCell flagCell(int16_t v) {
  if (v < 0) return std::monostate{};
  return static_cast<double>(v);
}

void appendCsvField(std::string& out, const XlsxCell& c) {
  if (const double* d = std::get_if<double>(&c)) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, *d);
    out.append(buf, r.ptr);
  } else if (const std::string* t = std::get_if<std::string>(&c)) {
    appendCsvText(out, *t);
  }
}

}  // namespace

Status loadStoredStudy(FileSystem& files, const std::string& name, Study& s, bool& staRead,
                       std::ostream* notes) {
  // A study may also be named by any of its four files.
  std::string base = name;
  const std::string ext = extensionOf(name);
  if (ext == "dta" || ext == "cmt" || ext == "sta") base = name.substr(0, name.size() - 4);
  if (Status read = loadStudyFiles(files, base, s, notes); !read) return read;
  staRead = s.statsAvailable;
  return Status::success();
}

Study withStatistics(const Study& s, bool staRead) {
  Study computed = s;
  prepareScaledResults(computed);
  for (int m = 1; m <= computed.matCount; ++m) computeMaterialStats(computed, m);
  Study out = computed;
  for (int m = 1; m <= s.matCount; ++m) {
    if (!staRead || s.labsUsed(m) == 0) continue;  // never calculated: computed
    out.scalePower(m) = s.scalePower(m);
    out.labsUsed(m) = s.labsUsed(m);
    out.matMean(m) = s.matMean(m);
    out.sCellMeans(m) = kMissingValue;  // the .STA file does not hold it
    out.sMin(m) = s.sMin(m);
    out.sR(m) = s.sR(m);
    if (s.dupMode != DupMode::None) {
      out.sMatDay(m) = s.sMatDay(m);
      out.fMat(m) = s.fMat(m);
    }
    for (int l = 1; l <= s.labCount; ++l) {
      out.hPct(m, l) = s.hPct(m, l);
      out.kPct(m, l) = s.kPct(m, l);
      out.hFlag(m, l) = s.hFlag(m, l);
      out.kFlag(m, l) = s.kFlag(m, l);
      out.cellMean(m, l) = s.cellMean(m, l);
      out.cellSD(m, l) = s.cellSD(m, l);
      out.cellDev(m, l) = s.cellDev(m, l);
    }
  }
  return out;
}

XlsxSheet resultsTable(const Study& s, bool numbers) {
  const bool dups = s.dupMode != DupMode::None;
  XlsxSheet t{"results", {"laboratory", "material", "replicate"}, {}};
  if (dups) t.header.push_back("duplicate");
  t.header.push_back("value");
  const bool labNames = tellApart(s.labName, s.labCount);
  const bool matNames = tellApart(s.matDescription, s.matCount);
  for (int l = 1; l <= s.labCount; ++l) {
    const XlsxCell lab = labNames ? text(s.labName(l)) : number(l);
    for (int m = 1; m <= s.matCount; ++m) {
      const XlsxCell mat = matNames ? text(s.matDescription(m)) : text(materialLetter(m));
      const bool matDups = dups && s.matDups(m) != 0;
      for (int k = 1; k <= s.repCount; ++k) {
        for (int d = 1; d <= (matDups ? 2 : 1); ++d) {
          const float v = matDups ? s.dupResult(m, l, k, d) : s.result(m, l, k);
          const std::string& stored = matDups ? s.dupResultText(m, l, k, d) : s.resultText(m, l, k);
          std::vector<XlsxCell> row = {lab, mat, number(k)};
          if (dups) row.push_back(matDups ? number(d) : XlsxCell{});
          const std::string typed = typedText(stored);
          if (isMissingValue(v)) {
            row.emplace_back(std::monostate{});
          } else if (numbers || typed.empty()) {
            // The number of the text as typed (0.52, not the 32-bit 0.5199999809); a result
            // stored without a text by its 32-bit value.
            std::string_view digits = typed;
            if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
            double d = v;
            if (!digits.empty()) std::from_chars(digits.data(), digits.data() + digits.size(), d);
            row.emplace_back(d);
          } else {
            row.emplace_back(typed);
          }
          t.rows.push_back(std::move(row));
        }
      }
    }
  }
  return t;
}

XlsxSheet cellsTable(const Study& s) {
  XlsxSheet t{"cells",
              {"material", "description", "laboratory", "laboratory_name", "cell_mean", "cell_s",
               "cell_d", "h", "k", "h_flag", "k_flag"},
              {}};
  for (int m = 1; m <= s.matCount; ++m) {
    for (int l = 1; l <= s.labCount; ++l) {
      const bool data = !isMissingValue(s.cellMean(m, l));
      t.rows.push_back({text(materialLetter(m)), text(s.matDescription(m)), number(l),
                        text(s.labName(l)), data ? entered(s, m, s.cellMean(m, l)) : XlsxCell{},
                        data ? entered(s, m, s.cellSD(m, l)) : XlsxCell{},
                        data ? entered(s, m, s.cellDev(m, l)) : XlsxCell{},
                        data ? index100(s.hPct(m, l)) : XlsxCell{},
                        data ? index100(s.kPct(m, l)) : XlsxCell{}, flagCell(s.hFlag(m, l)),
                        flagCell(s.kFlag(m, l))});
    }
  }
  return t;
}

XlsxSheet summaryTable(const Study& s) {
  XlsxSheet t{"summary",
              {"material", "description", "labs", "mean", "s_r", "s_R", "r", "R",
               "R_rel_percent"},
              {}};
  const bool planB = s.dupMode == DupMode::PlanB, dayToDay = s.dupMode == DupMode::DayToDay;
  if (planB) t.header.insert(t.header.end(), {"s_mat", "F_mat"});
  if (dayToDay) t.header.insert(t.header.end(), {"s_r_day", "r_day"});
  const double factor = static_cast<double>(kIndexFactor);
  for (int m = 1; m <= s.matCount; ++m) {
    const auto limit = [&](double sd) {
      XlsxCell c = entered(s, m, sd);
      if (const double* d = std::get_if<double>(&c)) return XlsxCell{*d * factor};
      return c;
    };
    const double mean = s.matMean(m), sR = s.sR(m);
    XlsxCell rel;
    if (!isMissingValue(mean) && !isMissingValue(sR) && mean != 0) rel = sR / mean * kRelFactor;
    std::vector<XlsxCell> row = {text(materialLetter(m)), text(s.matDescription(m)),
                                 number(s.labsUsed(m)), entered(s, m, mean),
                                 entered(s, m, s.sMin(m)), entered(s, m, sR),
                                 limit(s.sMin(m)), limit(sR), rel};
    const bool matDups = s.dupMode != DupMode::None && s.matDups(m) != 0;
    if (planB) {
      row.push_back(matDups ? entered(s, m, s.sMatDay(m)) : XlsxCell{});
      const bool fDefined = matDups && s.fMatUndefined(m) == 0 && !isMissingValue(s.fMat(m));
      row.push_back(fDefined ? XlsxCell{s.fMat(m)} : XlsxCell{});
    }
    if (dayToDay) {
      row.push_back(matDups ? entered(s, m, s.sMatDay(m)) : XlsxCell{});
      row.push_back(matDups ? limit(s.sMatDay(m)) : XlsxCell{});
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

std::string csvOf(const XlsxSheet& t) {
  std::string out;
  for (size_t i = 0; i < t.header.size(); ++i) {
    if (i > 0) out += ',';
    appendCsvField(out, t.header[i]);
  }
  out += '\n';
  for (const std::vector<XlsxCell>& row : t.rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out += ',';
      appendCsvField(out, row[i]);
    }
    out += '\n';
  }
  return out;
}

namespace {

struct ExportRequest {
  std::string study;
  std::string output;  // empty: CSV on standard output
  std::string what;    // results, cells or summary; empty: results (CSV) or all (XLSX)
  bool force = false;  // replace an existing output file
};

void runExport(CommandIo& io, const ExportRequest& req) {
  const std::string ext = req.output.empty() ? "csv" : extensionOf(req.output);
  if (ext != "csv" && ext != "xlsx") {
    io.fail(req.output + ": not a .csv or .xlsx file", kExitBadUsage);
    return;
  }
  Study s;
  bool staRead = false;
  if (Status read = loadStoredStudy(io.files, req.study, s, staRead, &io.err); !read) {
    io.fail(read.message());
    return;
  }
  std::vector<XlsxSheet> sheets;
  const bool all = req.what.empty() && ext == "xlsx";
  if (all || req.what.empty() || req.what == "results") sheets.push_back(resultsTable(s, ext == "xlsx"));
  if (all || req.what == "cells" || req.what == "summary") {
    const Study calculated = withStatistics(s, staRead);
    if (all || req.what == "cells") sheets.push_back(cellsTable(calculated));
    if (all || req.what == "summary") sheets.push_back(summaryTable(calculated));
  }
  if (!req.output.empty() && !req.force && io.files.exists(req.output)) {
    io.fail(req.output + " already exists; give --force to replace it");
    return;
  }
  if (const std::string why = notAFileReason(io.files.kind(req.output)); !why.empty()) {
    io.fail(req.output + ": " + why);  // never opened: a FIFO would hold the program
    return;
  }
  if (ext == "xlsx") {
    // An existing workbook under another letter case is the one replaced, as for every file.
    if (Status written = writeXlsx(DiskFileSystem::resolve(req.output), sheets); !written) {
      io.fail(written.message());
    }
    return;
  }
  const std::string csv = csvOf(sheets.front());
  if (req.output.empty()) {
    io.out << csv;
    return;
  }
  const Status written = io.files.write(req.output, csv);
  if (!written.ok()) io.fail(req.output + ": cannot be written: " + written.message());
}

}  // namespace

void addExportCommand(CLI::App& app, CommandIo& io) {
  auto req = std::make_shared<ExportRequest>();
  CLI::App* cmd = app.add_subcommand(
      "export",
      "Write a stored study's results, cell statistics or material statistics as CSV, or all "
      "three as the sheets of an .xlsx workbook.");
  cmd->add_option("STUDY", req->study,
                  "The study: its base name or path without extension, found without regard "
                  "to case")
      ->required();
  cmd->add_option("-o,--output", req->output,
                  "FILE.csv (one table) or FILE.xlsx (the results, cells and summary sheets); "
                  "default: CSV on standard output");
  cmd->add_option("--what", req->what,
                  "results (default; the long form `ils import` reads), cells (cell "
                  "statistics) or summary (material statistics); with .xlsx, that sheet only")
      ->check(CLI::IsMember({"results", "cells", "summary"}));
  cmd->add_flag("-f,--force", req->force, "replace the output file when it exists");
  cmd->callback([&io, req] { runExport(io, *req); });
}

}  // namespace ils::cli
