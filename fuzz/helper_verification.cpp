// The helper's reading of the engine's "verification-diagnostic.json" and the `valid` rules on
// what it decodes. What decodes travels on the wire and reads back the same, with the same
// verdict; a valid diagnostic never names a range outside the source.
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/source_verification.h"

namespace {

using namespace helper_protocol;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  auto decoded = decodeVerificationFile(text);
  if (!decoded.ok()) return 0;
  const bool valid = decoded->valid();
  if (valid) {
    for (const auto& r : decoded->changedRanges)
      if (r.offset >= decoded->sourceSizeBytes || r.length == 0 || r.length > decoded->sourceSizeBytes - r.offset)
        fuzz::fail("a valid diagnostic names a range outside the source");
  }
  auto encoded = HelperJSON::encode(*decoded);
  if (!encoded.ok()) return 0;  // a file near the limit may grow on the wire
  auto again = HelperJSON::decode<SourceVerificationDiagnostic>(*encoded);
  if (!again.ok() || !(*again == *decoded)) fuzz::fail("a diagnostic does not read back from the wire");
  if (again->valid() != valid) fuzz::fail("the verdict changed on the wire");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string a(64, 'a'), e(64, 'e'), f(64, 'f');
  seeds.add("mismatched.json",
            "{\n  \"bytes_read\": 1048576,\n  \"catalog_sha256\": \"" + a +
                "\",\n  \"changed_range_count\": 1,\n  \"changed_ranges\": [\n    {\n      \"expected_sha256\": \"" + e +
                "\",\n      \"length\": 65536,\n      \"observed_sha256\": \"" + f +
                "\",\n      \"offset\": 65536\n    }\n  ],\n  \"changed_ranges_truncated\": false,\n"
                "  \"checkpoint_sha256\": \"" + a + "\",\n  \"current_source_path\": \"/dev/sdc\",\n"
                "  \"elapsed_ms\": 12,\n  \"expected_sha256\": \"" + e + "\",\n  \"observed_sha256\": \"" + f +
                "\",\n  \"original_evidence_preserved\": true,\n  \"outcome\": \"mismatched\",\n"
                "  \"previous_source_path\": \"/dev/sdb\",\n  \"range_evidence_available\": true,\n"
                "  \"schema_version\": 1,\n  \"source_identity_sha256\": \"" + a +
                "\",\n  \"source_size_bytes\": 1048576,\n  \"source_writes_performed\": false,\n"
                "  \"started_unix_seconds\": 1741944413\n}\n");
  seeds.add("read_failed.json", "{\"bytes_read\":4096,\"elapsed_ms\":5,\"error\":\"EIO\",\"failed_offset\":4096,"
                                "\"outcome\":\"read_failed\",\"requested_bytes\":65536,\"schema_version\":1,"
                                "\"source_identity_sha256\":\"" + a + "\",\"source_writes_performed\":false}\n");
}
