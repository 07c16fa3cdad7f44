// Feeds arbitrary bytes to the key decoder with arbitrary gaps between them: every decoded key
// must be one character or a zero byte with a scan code, or a refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ils::KeyDecoder dec;
  int64_t now = 0;
  for (size_t i = 0; i + 1 < size; i += 2) {
    now += data[i] % 4 == 0 ? 100 : data[i] % 8;  // sometimes a pause longer than the Esc timeout
    dec.expire(now);
    dec.feed(data[i + 1], now);
    while (auto k = dec.next()) {
      const std::string& key = k->key;
      if (key.size() > 2 || (key.size() == 2 && key[0] != '\0')) std::abort();
    }
  }
  dec.expire(now + 1000);
  while (dec.next()) {
  }
  if (dec.pending()) std::abort();
  return 0;
}
