#include "ils/tabular/xlsx_writer.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ils {
namespace {

const char* nonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "Infinity" : "-Infinity";
}

// Writes one cell; false when the library refused it.
bool writeCell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const XlsxCell& cell) {
  if (const double* d = std::get_if<double>(&cell)) {
    if (std::isfinite(*d)) return worksheet_write_number(ws, row, col, *d, nullptr) == LXW_NO_ERROR;
    return worksheet_write_string(ws, row, col, nonFiniteText(*d), nullptr) == LXW_NO_ERROR;
  }
  if (const std::string* s = std::get_if<std::string>(&cell)) {
    if (s->empty()) return true;
    return worksheet_write_string(ws, row, col, s->c_str(), nullptr) == LXW_NO_ERROR;
  }
  return true;
}

}  // namespace

Status writeXlsx(const std::string& path, const std::vector<XlsxSheet>& sheets) {
  if (sheets.empty()) return Status::failure(path + ": a workbook needs at least one sheet");
  for (size_t i = 0; i < sheets.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (strcasecmp(sheets[i].name.c_str(), sheets[j].name.c_str()) == 0)
        return Status::failure(path + ": two sheets named \"" + sheets[i].name + "\"");
    }
  }
  std::string tmp = path + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return Status::failure(path + ": cannot write: " + std::strerror(errno));
  const mode_t mask = ::umask(0);  // the permissions a new file would get, not mkstemp's 0600
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  // Constant-memory mode streams each row to disk as it is written, so the size of a workbook
  // does not bound memory; it stores texts inline in the cells.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(tmp.c_str(), &options);
  if (wb == nullptr) {
    std::remove(tmp.c_str());
    return Status::failure(path + ": cannot write the workbook");
  }
  std::string error;
  bool ok = true;
  for (const XlsxSheet& sheet : sheets) {
    if (workbook_validate_sheet_name(wb, sheet.name.c_str()) != LXW_NO_ERROR) {
      error = path + ": \"" + sheet.name +
              "\" cannot name a sheet (1 to 31 characters, none of []:*?/\\)";
      ok = false;
      break;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.c_str());
    if (ws == nullptr) {
      error = path + ": cannot add the sheet \"" + sheet.name + "\"";
      ok = false;
      break;
    }
    for (size_t c = 0; ok && c < sheet.header.size(); ++c)
      ok = writeCell(ws, 0, static_cast<lxw_col_t>(c), XlsxCell(sheet.header[c]));
    for (size_t r = 0; ok && r < sheet.rows.size(); ++r) {
      if (r + 1 >= LXW_ROW_MAX) {
        ok = false;
        break;
      }
      for (size_t c = 0; ok && c < sheet.rows[r].size(); ++c)
        ok = writeCell(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), sheet.rows[r][c]);
    }
    if (!ok) {
      if (error.empty())
        error = path + ": the sheet \"" + sheet.name +
                "\" holds more rows, columns or longer texts than a workbook can";
      break;
    }
  }
  const lxw_error closed = workbook_close(wb);  // writes the file and frees the workbook
  if (ok && closed != LXW_NO_ERROR) {
    error = path + ": cannot write: " + lxw_strerror(closed);
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot write: " + std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    std::remove(tmp.c_str());
    return Status::failure(error);
  }
  return Status::success();
}

}  // namespace ils
