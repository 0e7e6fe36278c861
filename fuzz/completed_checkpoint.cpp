// The readers of a finished scan's checkpoint, as group extraction and evidence rebinding read
// it: the record of both forms (combined and the older single-marker form) reduced to the "bmdf"
// markers and checked against the values it names itself, and the per-range evidence.
#include "common/json.h"
#include "common/json_stream.h"
#include "engine/scan/checkpoint.h"
#include "engine/scan/evidence_rebind.h"
#include "fuzz/support/checkpoint_seeds.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  // The range evidence is read as a stream, malformed text included.
  for (const uint64_t length : {uint64_t{0}, uint64_t{4096}, uint64_t{1} << 40}) {
    json::TextByteSource bytes(text, 4096);
    auto ranges = evidence_rebind::read_range_evidence(bytes, length);
    if (ranges && ranges->range_sha256.size() > 65'536) fuzz::fail("more range digests than the limit");
  }
  auto document = json::parse(text);
  if (!document.ok()) return 0;
  if (auto input = checkpoint::completed_checkpoint_input_from_json(*document); input.ok()) {
    auto view = std::move(input).value().into_marker(checkpoint::kBmdfPatternHex);
    if (view.ok())
      (void)checkpoint::validate_checkpoint(*view, view->source_path, view->source_size_bytes,
                                            view->source_anchor_sha256, view->pattern_hex,
                                            view->chunk_size_bytes, view->maximum_hits);
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  for (const auto& sample : fuzz::sample_checkpoints())
    seeds.add(sample.name + ".json", combined_scan::checkpoint_text(sample.checkpoint));
  json::Value older = json::Value::object();
  older.add("schema_version", 1);
  older.add("source_path", "/dev/sdb");
  older.add("source_size_bytes", 8192);
  older.add("source_anchor_sha256", std::string(64, 'a'));
  older.add("pattern_hex", "626d6466");
  older.add("chunk_size_bytes", 4096);
  older.add("maximum_hits", 8);
  older.add("markers", json::Array{json::Value(4), json::Value(1200), json::Value(8000)});
  older.add("hit_limit_reached", false);
  older.add("next_offset", 8192);
  older.add("completed", true);
  seeds.add("single-marker-form.json", json::write_pretty(older));
}
