// ILSEVAL's transfer from a study on arbitrary .ADM and .STA bytes (the first two input bytes tell
// where the one ends and the other begins). What it takes over must be storable as an EVAL
// data file that reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eval/dtm_file.h"
#include "eval/study_transfer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t split = (static_cast<size_t>(data[0]) << 8 | data[1]);
  data += 2;
  size -= 2;
  if (split > size) split = size;
  const std::string_view all = ils::fuzz::bytesOf(data, size);
  const ils::Result<ils::StudyTransfer> t =
      ils::transferStudy(all.substr(0, split), "FUZZ.ADM", all.substr(split), "FUZZ.STA");
  if (!t) return 0;
  const std::string written = ils::evalFileBytes(t->data);
  const ils::Result<ils::EvalData> again = ils::parseEvalFile(written, "FUZZ.DTM");
  if (!again) std::abort();
  ils::fuzz::requireSame(written, ils::evalFileBytes(*again));
  return 0;
}
