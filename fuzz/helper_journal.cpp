// The operation journal's reading of its file's text, and the character segmentation its
// limits count with. Loaded events encode and decode back to themselves; at most 24 load; a
// cut to a character limit is a prefix that holds no more characters than the limit.
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "helper-protocol/characters.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/journal.h"

namespace {

using namespace helper_protocol;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const auto events = journalTail(text);
  if (events.size() > journal_limits::eventsInMemory) fuzz::fail("more than 24 events loaded");
  for (const auto& e : events) {
    auto encoded = HelperJSON::encode(e);
    if (!encoded.ok()) fuzz::fail("a loaded event does not encode: " + encoded.error().text());
    auto again = HelperJSON::decode<HelperDiagnosticEvent>(*encoded);
    if (!again.ok() || !(*again == e)) fuzz::fail("a loaded event does not read back:\n" + *encoded);
  }
  for (size_t limit : {size_t{1}, size_t{3}, size_t{80}}) {
    const std::string_view cut = firstCharacters(text, limit);
    if (text.substr(0, cut.size()) != cut) fuzz::fail("a cut is not a prefix");
    if (cut.size() < text.size() && characterCount(cut) > limit) fuzz::fail("a cut holds too many characters");
    if (!text.empty() && cut.empty()) fuzz::fail("a cut of non-empty text is empty");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const HelperDiagnosticEvent e{"2025-03-14T09:26:53Z", 4242, "1234", "0f8fad5b-d9cb-469f-a165-70867728950e",
                                "helper_scan_started", Dictionary{{"device", "sdb"}, {"errno", "5"}}};
  const std::string line = HelperJSON::encode(e).value() + "\n";
  seeds.add("one.jsonl", line);
  std::string many;
  for (int k = 0; k < 30; ++k) many += k % 7 == 3 ? std::string("not json\n") : line;
  seeds.add("many.jsonl", many);
  seeds.add("characters.txt", "e\xCC\x81\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\r\n\xC3\xA9");
}
