#include "eval/dtm_file.h"

#include <algorithm>
#include <utility>

#include "common/kit/records.h"

namespace ils {

Result<EvalData> parseEvalFile(std::string_view bytes, const std::string& fileName) {
  RecordReader in(bytes, fileName);
  EvalData out;
  int16_t minSD = 0, count = 0;
  if (!in.text(out.evalTitle) || !in.integer(minSD) || !in.integer(count)) {
    return Status::failure(in.error());
  }
  if (count < 0) {
    return Status::failure(fileName + ":1: the number of materials (" + std::to_string(count) +
                           ") is not valid");
  }
  out.hasMinSD = minSD != 0;
  out.allocate(count);
  for (int i = 1; i <= count; ++i) {
    if (!in.integer(out.entryNo[i]) || !in.dbl(out.evalMean[i]) || !in.dbl(out.evalReproSD[i])) {
      return Status::failure(in.error());
    }
    if (out.hasMinSD && !in.dbl(out.evalMinSD[i])) return Status::failure(in.error());
  }
  return out;
}

std::string evalFileBytes(const EvalData& d) {
  RecordWriter w;
  // A double quote would end the title early and make the file unreadable; an apostrophe
  // keeps its place.
  std::string title = d.evalTitle;
  std::replace(title.begin(), title.end(), '"', '\'');
  w.text(title);
  w.integer(d.hasMinSD ? -1 : 0);
  w.integer(d.evalCount);
  w.endRecord();
  for (int i = 1; i <= d.evalCount; ++i) {
    w.integer(i);
    w.dbl(d.evalMean[i]);
    w.dbl(d.evalReproSD[i]);
    w.endRecord();
    if (d.hasMinSD) {
      w.dbl(d.evalMinSD[i]);
      w.endRecord();
    }
  }
  return w.finish();
}

}  // namespace ils
