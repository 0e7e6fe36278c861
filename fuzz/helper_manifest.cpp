// The reading of the bundle's SHA256SUMS listings (the helper's and the application's): the input is a listing's text. A digest it
// gives is 64 lower-case hexadecimal digits that stand as a line of their own with the name; the
// same line once more makes the listing ambiguous, and a listing is read alike with the other
// line breaks.
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "helper-protocol/installation.h"

namespace {

void check(std::string_view text, std::string_view name) {
  const auto digest = helper_protocol::listedDigest(text, name);
  if (!digest) return;
  if (digest->size() != 64) fuzz::fail("a digest of " + std::to_string(digest->size()) + " characters");
  for (const char c : *digest)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) fuzz::fail("a digest that is not lower-case hex");
  const std::string line = *digest + "  " + std::string(name);
  if (text.find(*digest) == std::string_view::npos) fuzz::fail("a digest that is not in the text");
  if (helper_protocol::listedDigest(std::string(text) + "\n" + line + "\n", name))
    fuzz::fail("a listing with the line twice still gives a digest");
  if (helper_protocol::listedDigest(std::string(text) + "\r\n" + line + "\xE2\x80\xA9", name))
    fuzz::fail("the line added between other line breaks still gives a digest");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text, "dovrin");
  check(text, "DovrinApp");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string d = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  seeds.add("engine", d + "  dovrin\n");
  seeds.add("application", d + "\tDovrinApp\r\n");
  seeds.add("both", "  " + d + " DovrinApp \n\n" + d + "  dovrin\xC2\x85other line here\v");
  seeds.add("three_fields", d + " dovrin extra\n");
  seeds.add("asterisk", d + " *dovrin\n");
}
