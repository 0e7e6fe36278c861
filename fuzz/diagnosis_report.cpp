// The extraction run's streaming reader of a diagnosis report, and the identity it recomputes
// from the catalog it read: the candidates counted as they were listed, the identity equal to
// the hash of the catalog's compact text written through the tree, and that text read back
// (strictly) to a catalog with the same identity.
#include <string>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/runs/recovery_extract.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  json::TextByteSource bytes(text, 1 + size % 4096);
  json::StreamReader in(bytes);
  auto parsed = recovery_extract::read_diagnosis(in);
  if (!parsed.ok()) return 0;
  uint64_t validated = 0;
  for (const auto& c : parsed->candidates) validated += c.validated ? 1 : 0;
  if (validated != parsed->validated_candidates) fuzz::fail("validated candidates miscounted");

  const auto identity = recovery_extract::catalog_identity_of(parsed->report.catalog);
  if (!identity.ok()) fuzz::fail("no identity for a catalog that was read: " + identity.error().text());
  const std::string compact = json::to_compact_text(json::to_json(parsed->report.catalog));
  if (identity->serialized_size_bytes != compact.size() || identity->sha256 != common::sha256_hex(compact))
    fuzz::fail("the streamed identity is not the hash of the compact text");

  json::TextByteSource again_bytes(compact);
  json::StreamReader again_in(again_bytes);
  recovery_extract::CatalogInput again;
  if (auto st = json::read(again_in, again); !st.ok()) fuzz::fail("the compact catalog does not read back: " + st.error().text());
  const auto again_identity = recovery_extract::catalog_identity_of(again);
  if (!again_identity.ok() || again_identity->sha256 != identity->sha256)
    fuzz::fail("the catalog read back has another identity");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { seeds.add_data_file("recovery_extract/golden_diagnosis.json"); }
