// The reader of the checkpoint extension's progress file, in both forms: the current header
// (strict) and the older whole-state document with its embedded checkpoint. A header it accepts
// is written again and reads back as the same header.
#include "common/json.h"
#include "engine/scan/checkpoint_extension.h"
#include "fuzz/support/checkpoint_seeds.h"
#include "fuzz/support/fuzz_target.h"

// One parsed document is offered to two readers in turn, the header reader and the older state
// reader, and a refusal by one does not keep the other from running. Text that is not JSON ends
// the run first. Only the header is written and read again; for the older state, the target just
// decodes its proofs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto document = json::parse(fuzz::text_of(data, size));
  if (!document.ok()) return 0;
  // The import of the hash state and the decoding of the parent digest discard their results: a
  // refusal there is an ordinary outcome, and the calls are made only to run that code on values
  // an accepted header holds.
  if (auto header = combined_scan::extension_header_from_json(*document); header.ok()) {
    auto again = combined_scan::extension_header_from_json(combined_scan::to_json(*header));
    // The ok() test must come first, since *again may be read only when the second reading
    // succeeded.
    if (!again.ok() || !(*again == *header)) fuzz::fail("a written extension header does not read back");
    (void)resumable_sha256::ResumableSha256::import_state(header->hash_state);
    (void)combined_scan::decode_digest(header->parent_sha256);
  }
  if (auto state = combined_scan::extension_state_from_json(*document); state.ok()) {
    // The proofs are optional in an accepted state, so their presence is tested before the loop
    // dereferences them.
    if (state->new_proofs)
      for (const std::string& proof : *state->new_proofs) (void)combined_scan::decode_digest(proof);
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const auto samples = fuzz::sample_checkpoints();
  const combined_scan::CombinedCheckpoint& parent = samples[2].checkpoint;  // completed
  combined_scan::ExtensionHeader header;
  header.parent_sha256 = common::sha256_hex(combined_scan::checkpoint_text(parent));
  header.target_limit = 16;
  header.start_offset = 1024;
  header.next_offset = 2048;
  header.limit_reached = {false, false};
  header.hit_records = 3;
  seeds.add("header.json", json::write_pretty(combined_scan::to_json(header)));

  json::Value older = json::Value::object();
  older.add("next_offset", 2048);
  older.add("hash_state", resumable_sha256::to_json(resumable_sha256::ResumableSha256().export_state()));
  older.add("start_offset", 0);
  older.add("parent_sha256", header.parent_sha256);
  older.add("target_limit", 16);
  older.add("checkpoint", combined_scan::to_json(samples[1].checkpoint));
  // One proof of 64 characters, the length of a SHA-256 in hex, so the list is not empty and the
  // loop over proofs has something to decode.
  older.add("new_proofs", json::Array{json::Value(std::string(64, '0'))});
  seeds.add("older-state.json", json::write_pretty(older));
}
