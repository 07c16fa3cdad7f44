#include "study/study_files.h"

#include <cmath>
#include <utility>
#include <vector>

namespace ils {

namespace {

// A text as the files can hold it: a double quote would end the field early, so one that got
// in (from a hand-edited file, say) is written as an apostrophe and the file stays readable.
std::string storable(std::string_view text) {
  std::string t(text);
  for (char& c : t) {
    if (c == '"') c = '\'';
  }
  return t;
}

// A 64-bit statistic that is not a number (an undefined quantity) is stored as 0, so the
// file stays readable.
double storableValue(double v) { return std::isfinite(v) ? v : 0.0; }
float storableValue(float v) { return std::isfinite(v) ? v : 0.0f; }

std::string located(const std::string& file, int record, const std::string& what) {
  return file + ":" + std::to_string(record) + ": " + what;
}

}  // namespace

// --- Bytes of the four files ---

std::string admBytes(const Study& s) {
  RecordWriter w;
  w.text(storable(s.studyTitle));
  w.integer(s.matCount);
  w.integer(s.labCount);
  w.integer(s.repCount);
  w.integer(static_cast<int16_t>(s.dupMode));
  w.endRecord();
  for (int m = 1; m <= s.matCount; ++m) {
    w.text(storable(s.matDescription(m)));
    if (s.dupMode != DupMode::None) w.integer(s.matDups(m));
    w.endRecord();
  }
  for (int l = 1; l <= s.labCount; ++l) {
    w.text(storable(s.labName(l)));
    w.endRecord();
  }
  w.text(storable(s.coordinator));
  w.endRecord();
  return w.finish();
}

std::string cmtBytes(const Study& s) {
  RecordWriter w;
  for (int m = 1; m <= s.matCount; ++m) {
    w.text(storable(s.matComment(m)));
    w.endRecord();
  }
  return w.finish();
}

std::string dtaBytes(const Study& s) {
  RecordWriter w;
  if (s.dupMode != DupMode::None) {
    for (int m = 1; m <= s.matCount; ++m) {
      for (int l = 1; l <= s.labCount; ++l) {
        for (int k = 1; k <= s.repCount; ++k) {
          for (int d = 1; d <= 2; ++d) {
            w.single(storableValue(s.dupResult(m, l, k, d)));
            w.text(storable(text12(s.dupResultText(m, l, k, d))));
            w.endRecord();
          }
        }
      }
    }
  }
  for (int m = 1; m <= s.matCount; ++m) {
    for (int l = 1; l <= s.labCount; ++l) {
      for (int k = 1; k <= s.repCount; ++k) {
        w.single(storableValue(s.result(m, l, k)));
        w.text(storable(text12(s.resultText(m, l, k))));
        w.endRecord();
      }
    }
  }
  return w.finish();
}

std::string staBytes(const Study& s) {
  RecordWriter w;
  for (int m = 1; m <= s.matCount; ++m) {
    w.integer(s.scalePower(m));
    w.integer(s.labsUsed(m));
    w.dbl(storableValue(s.matMean(m)));
    w.endRecord();
    if (s.matDups(m) != 0) {
      w.dbl(storableValue(s.sMatDay(m)));
      w.dbl(storableValue(s.fMat(m)));
      w.endRecord();
    }
    w.dbl(storableValue(s.sMin(m)));
    w.dbl(storableValue(s.sR(m)));
    w.endRecord();
    for (int l = 1; l <= s.labCount; ++l) {
      w.integer(s.hPct(m, l));
      w.integer(s.kPct(m, l));
      w.integer(s.hFlag(m, l));
      w.integer(s.kFlag(m, l));
      w.endRecord();
      w.dbl(storableValue(s.cellMean(m, l)));
      w.dbl(storableValue(s.cellSD(m, l)));
      w.dbl(storableValue(s.cellDev(m, l)));
      w.endRecord();
      for (int k = 1; k <= s.repCount; ++k) {
        w.single(storableValue(s.scaledResult(m, l, k)));
        w.endRecord();
      }
    }
  }
  return w.finish();
}

// --- Parsers ---

Status parseAdmHeader(RecordReader& r, Study& s) {
  std::string title;
  int16_t mats = 0, labs = 0, reps = 0, dup = 0;
  if (!r.text(title) || !r.integer(mats) || !r.integer(labs) || !r.integer(reps) ||
      !r.integer(dup)) {
    return Status::failure(r.error());
  }
  // The header is the first record; its counts must give a study that can be held, checked
  // before any table is made. Fewer than two replicates are left to the start-up, which ends
  // the program on them.
  const std::string& file = s.admFile;
  if (mats < 1) {
    return Status::failure(located(file, 1, "at least 1 test material expected"));
  }
  if (labs < 1) {
    return Status::failure(located(file, 1, "at least 1 laboratory expected"));
  }
  if (std::string problem = studySizeProblem(mats, labs, reps); !problem.empty()) {
    return Status::failure(located(file, 1, problem));
  }
  if (dup != 0 && dup != -1 && dup != 1) {
    return Status::failure(located(file, 1, "duplicates mode 0, -1 or 1 expected"));
  }
  s.studyTitle = title;
  s.matCount = mats;
  s.labCount = labs;
  s.repCount = reps;
  s.dupMode = static_cast<DupMode>(dup);
  return Status::success();
}

Status parseAdmRest(std::string_view bytes, const std::string& fileName, Study& s) {
  RecordReader r(bytes, fileName);
  Study header;  // the header was taken over by recallStudy; read past it
  header.admFile = fileName;
  if (Status read = parseAdmHeader(r, header); !read) return read;
  std::vector<std::string> desc(s.matCount), labs(s.labCount);
  std::vector<int16_t> dups(s.matCount, 0);
  for (int m = 0; m < s.matCount; ++m) {
    if (!r.text(desc[m]) || (s.dupMode != DupMode::None && !r.integer(dups[m]))) {
      return Status::failure(r.error());
    }
    if (dups[m] != 0) dups[m] = -1;
  }
  for (int l = 0; l < s.labCount; ++l) {
    if (!r.text(labs[l])) {
      return Status::failure(r.error());
    }
  }
  std::string coordinator;
  if (!r.text(coordinator)) {
    return Status::failure(r.error());
  }
  for (int m = 1; m <= s.matCount; ++m) {
    s.matDescription(m) = std::move(desc[m - 1]);
    s.matDups(m) = dups[m - 1];
  }
  for (int l = 1; l <= s.labCount; ++l) s.labName(l) = std::move(labs[l - 1]);
  s.coordinator = std::move(coordinator);
  return Status::success();
}

Status parseComments(std::string_view bytes, const std::string& fileName, Study& s) {
  RecordReader r(bytes, fileName);
  std::vector<std::string> comments(s.matCount);
  for (std::string& c : comments) {
    if (!r.text(c)) {
      return Status::failure(r.error());
    }
  }
  for (int m = 1; m <= s.matCount; ++m) s.matComment(m) = std::move(comments[m - 1]);
  return Status::success();
}

Status parseData(std::string_view bytes, const std::string& fileName, Study& s) {
  RecordReader r(bytes, fileName);
  Table<float, 4> dupResult = s.dupResult;
  Table<std::string, 4> dupResultText = s.dupResultText;
  Table<float, 3> result = s.result;
  Table<std::string, 3> resultText = s.resultText;
  std::string t;
  if (s.dupMode != DupMode::None) {
    for (int m = 1; m <= s.matCount; ++m) {
      for (int l = 1; l <= s.labCount; ++l) {
        for (int k = 1; k <= s.repCount; ++k) {
          for (int d = 1; d <= 2; ++d) {
            if (!r.single(dupResult(m, l, k, d)) || !r.text(t)) {
              return Status::failure(r.error());
            }
            dupResultText(m, l, k, d) = text12(t);
          }
        }
      }
    }
  }
  for (int m = 1; m <= s.matCount; ++m) {
    for (int l = 1; l <= s.labCount; ++l) {
      for (int k = 1; k <= s.repCount; ++k) {
        if (!r.single(result(m, l, k)) || !r.text(t)) {
          return Status::failure(r.error());
        }
        resultText(m, l, k) = text12(t);
      }
    }
  }
  s.dupResult = std::move(dupResult);
  s.dupResultText = std::move(dupResultText);
  s.result = std::move(result);
  s.resultText = std::move(resultText);
  return Status::success();
}

Status parseStatistics(std::string_view bytes, const std::string& fileName, Study& s) {
  RecordReader r(bytes, fileName);
  Study c;  // the stored tables, taken over at the end
  c.scalePower = s.scalePower;
  c.labsUsed = s.labsUsed;
  c.matMean = s.matMean;
  c.sMatDay = s.sMatDay;
  c.fMat = s.fMat;
  c.sMin = s.sMin;
  c.sR = s.sR;
  c.hPct = s.hPct;
  c.kPct = s.kPct;
  c.hFlag = s.hFlag;
  c.kFlag = s.kFlag;
  c.cellMean = s.cellMean;
  c.cellSD = s.cellSD;
  c.cellDev = s.cellDev;
  c.scaledResult = s.scaledResult;
  auto bad = [&] {
    return Status::failure(r.error());
  };
  for (int m = 1; m <= s.matCount; ++m) {
    if (!r.integer(c.scalePower(m)) || !r.integer(c.labsUsed(m)) || !r.dbl(c.matMean(m))) {
      return bad();
    }
    if (s.matDups(m) != 0 && (!r.dbl(c.sMatDay(m)) || !r.dbl(c.fMat(m)))) return bad();
    if (!r.dbl(c.sMin(m)) || !r.dbl(c.sR(m))) return bad();
    for (int l = 1; l <= s.labCount; ++l) {
      if (!r.integer(c.hPct(m, l)) || !r.integer(c.kPct(m, l)) || !r.integer(c.hFlag(m, l)) ||
          !r.integer(c.kFlag(m, l))) {
        return bad();
      }
      if (!r.dbl(c.cellMean(m, l)) || !r.dbl(c.cellSD(m, l)) || !r.dbl(c.cellDev(m, l))) {
        return bad();
      }
      for (int k = 1; k <= s.repCount; ++k) {
        if (!r.single(c.scaledResult(m, l, k))) return bad();
      }
    }
  }
  s.scalePower = std::move(c.scalePower);
  s.labsUsed = std::move(c.labsUsed);
  s.matMean = std::move(c.matMean);
  s.sMatDay = std::move(c.sMatDay);
  s.fMat = std::move(c.fMat);
  s.sMin = std::move(c.sMin);
  s.sR = std::move(c.sR);
  s.hPct = std::move(c.hPct);
  s.kPct = std::move(c.kPct);
  s.hFlag = std::move(c.hFlag);
  s.kFlag = std::move(c.kFlag);
  s.cellMean = std::move(c.cellMean);
  s.cellSD = std::move(c.cellSD);
  s.cellDev = std::move(c.cellDev);
  s.scaledResult = std::move(c.scaledResult);
  return Status::success();
}

}  // namespace ils
