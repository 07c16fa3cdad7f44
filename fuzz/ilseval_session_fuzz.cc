// Drives a whole ILSEVAL session with keys the fuzzer chooses, with a stored study and an EVAL
// data file in memory: no key sequence may crash the program or index out of bounds.
#include <cstddef>
#include <cstdint>

#include "common/console/scripted_console.h"
#include "eval/eval_data.h"
#include "fuzz/session_keys.h"
#include "ilseval/ilseval.h"

namespace {

void storeFiles(ils::MemFileSystem& fs) {
  fs.put("E.DTM",
         "\"Fuzz data\",-1,4\r\n1,12.25,1.5\r\n.5\r\n2,40,3.75\r\n1.25\r\n3,5,.9\r\n.4\r\n"
         "4,100,6\r\n2\r\n\x1a");
  // Study S as ILSCALC stores it: 3 materials, 3 laboratories, 2 replicates, no duplicates.
  fs.put("S.ADM", "\"Fuzz study\",3,3,2,0\r\n\"A\"\r\n\"B\"\r\n\"C\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                  "\"\"\r\n\x1a");
  std::string sta;
  const char* means[] = {"12.5", "45", "1.5"};
  for (int m = 0; m < 3; ++m) {
    sta += std::string(m == 2 ? "-1" : "0") + ",3," + means[m] + "\r\n.5,.75\r\n";
    for (int l = 0; l < 3; ++l) sta += "10,20,0,0\r\n1,.5,.1\r\n1\r\n1.5\r\n";
  }
  fs.put("S.STA", sta + "\x1a");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4000) return 0;
  ils::ScriptedConsole con({ils::Key::Enter});
  storeFiles(con.memFiles());
  ils::typeFuzzKeys(con, data, size);
  ils::EvalData d;
  try {
    ils::runIlseval(con, d);
  } catch (const ils::ScriptEnded&) {
  } catch (const ils::ProgramEnd&) {
  }
  return 0;
}
