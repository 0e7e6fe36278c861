// The whole-document JSON reader (json::parse), and what every document it accepts must
// survive: written again in both forms and in sorted form, it reads back as the same value.
#include <string>

#include "common/json.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/json_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = json::parse(fuzz::text_of(data, size));
  if (!parsed.ok()) {
    if (parsed.error().text().find(" at line ") == std::string::npos)
      fuzz::fail("a refusal without its position: " + parsed.error().text());
    return 0;
  }
  for (const std::string& written : {json::write_pretty(*parsed), json::write_compact(*parsed)}) {
    auto again = json::parse(written);
    if (!again.ok()) fuzz::fail("a written document does not read back: " + again.error().text());
    if (!(*again == *parsed)) fuzz::fail("a written document reads back as another value:\n" + written);
  }
  const json::Value ordered = json::sorted(*parsed);
  auto again = json::parse(json::write_compact(ordered));
  if (!again.ok() || !(*again == ordered)) fuzz::fail("a sorted document does not read back");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_json_seeds(seeds); }
