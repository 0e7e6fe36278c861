// The helper's reading of its saved list of protected sources: what decodes writes back to text
// that decodes to the same list, and no list read is longer than the bytes allow.
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "helper/disks/protected_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  auto sources = helper::decodeProtectedSources(text);
  if (!sources.ok()) return 0;
  // Every entry takes at least its braces, five keys and their values.
  if (sources.value().size() > text.size() / 60 + 1) fuzz::fail("more sources than the bytes hold");
  auto written = helper::encodeProtectedSources(sources.value());
  if (!written.ok()) return 0;  // a number the writer cannot write
  auto again = helper::decodeProtectedSources(written.value());
  if (!again.ok()) fuzz::fail("a written list does not read back");
  if (again.value() != sources.value()) fuzz::fail("a written list reads back otherwise");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string a(64, 'a');
  seeds.add("one.json", "[{\"identity\":\"" + a +
                            "\",\"sizeBytes\":1048576,\"volumeUUIDs\":[\"1A2B-3C4D\"],\"ownerUserId\":1000,"
                            "\"protectedSince\":1700000000.25}]");
  seeds.add("empty.json", "[]");
}
