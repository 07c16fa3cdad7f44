// Drives a whole ILSCALC session with keys the fuzzer chooses, on a study that exists in memory
// (recall) or one it creates: no key sequence may crash the program or index out of bounds.
#include <cstddef>
#include <cstdint>

#include "common/console/scripted_console.h"
#include "fuzz/session_keys.h"
#include "ilscalc/shell/startup.h"
#include "study/study_files.h"

namespace {

// A small stored study S: 3 materials (B with duplicates), 4 laboratories, 2 replicates.
void storeStudy(ils::MemFileSystem& fs) {
  ils::Study s;
  s.studyTitle = "Fuzz study";
  s.matCount = 3;
  s.labCount = 4;
  s.repCount = 2;
  s.dupMode = ils::DupMode::PlanB;
  s.setUp();
  s.matDups(2) = -1;
  for (int m = 1; m <= 3; ++m)
    for (int l = 1; l <= 4; ++l)
      for (int k = 1; k <= 2; ++k) {
        s.result(m, l, k) = static_cast<float>(10 * m + l + 0.5 * k);
        s.resultText(m, l, k) = ils::text12(" " + std::to_string(10 * m + l));
        for (int d = 1; d <= 2; ++d) {
          s.dupResult(m, l, k, d) = static_cast<float>(10 * m + l + d);
          s.dupResultText(m, l, k, d) = ils::text12(" " + std::to_string(10 * m + l + d));
        }
      }
  fs.put("S.ADM", ils::admBytes(s));
  fs.put("S.DTA", ils::dtaBytes(s));
  fs.put("S.CMT", ils::cmtBytes(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4000) return 0;
  ils::ScriptedConsole con({ils::Key::Enter, "n", "s", ils::Key::Enter});
  storeStudy(con.memFiles());
  ils::typeFuzzKeys(con, data, size);
  ils::Study study;
  try {
    ils::runIlscalc(con, study);
  } catch (const ils::ScriptEnded&) {
  } catch (const ils::ProgramEnd&) {
  }
  return 0;
}
