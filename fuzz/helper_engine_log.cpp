// The helper's classification of a failed run from the end of its engine log, and the cut of
// the text its journal event keeps. A code is never empty; text that is not UTF-8 gives the
// fallback; the kept text is the log's own end and holds at most 512 characters.
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "helper-protocol/characters.h"
#include "helper-protocol/engine_failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace helper_protocol;
  const std::string_view text = fuzz::text_of(data, size);
  const std::string code = HelperEngineFailure::classifyLogTail(text, "engine_failed");
  if (code.empty()) fuzz::fail("an empty code");
  if (!isValidUtf8(text)) {
    if (code != "engine_failed") fuzz::fail("text that is not UTF-8 was classified");
    return 0;
  }
  for (size_t limit : {size_t{1}, size_t{7}, size_t{512}}) {
    const std::string_view kept = lastCharacters(text, limit);
    if (text.substr(text.size() - kept.size()) != kept) fuzz::fail("the kept text is not the log's end");
    if (characterCount(kept) > limit) fuzz::fail("the kept text holds too many characters");
    if (!text.empty() && kept.empty()) fuzz::fail("nothing kept of a non-empty log");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("full.log", "scan-device: reading /dev/sdb at 0x1a0000: No space left on device (os error 28)\n");
  seeds.add("gone.log", "Device not configured\n\xc3\xa9\xcc\x81 e\xcc\x81\n");
  seeds.add("cut.log", std::string("\x82\xac") + "the supervising physical-scan helper is no longer the engine parent");
}
