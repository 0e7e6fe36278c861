// What the SDK validation reads from outside: the frame validator's answer on standard output
// (first input byte even) and the synthesis run report (odd). Beyond crashes: an accepted answer
// is one document the tree reader accepts too, and written as the reports store it, it reads
// back the same; an accepted synthesis report was read whole and its digest is that of the bytes.
#include <string>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/runs/recovery_sdk_validate.h"
#include "fuzz/support/fuzz_target.h"

namespace rsv = recovery_sdk_validate;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(fuzz::text_of(data + 1, size - 1));
  if (data[0] % 2 == 0) {
    auto result = rsv::read_frame_result(text);
    if (!result.ok()) return 0;
    if (!json::parse(text).ok()) fuzz::fail("an answer the tree reader refuses");
    const std::string written = json::write_pretty(json::to_json(*result));
    auto back = rsv::read_frame_result(written);
    if (!back.ok() || !(*back == *result)) fuzz::fail("a frame result does not read back");
    return 0;
  }
  const fuzz::SpanSource source(std::span<const uint8_t>(data + 1, size - 1));
  auto report = rsv::read_synthesis_report(source);
  if (!report.ok()) return 0;
  if (report->sha256 != common::sha256_hex(text)) fuzz::fail("the digest is not that of the bytes read");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string answer =
      R"({"schema_version": 7, "clip": "/c/clip.braw", "compiled_header_sdk_version": "5.1", "runtime_sdk_version": "5.1",
  "clip_frame_count": 10, "reference_frame": 9, "clip_width": 64, "clip_height": 40, "clip_frame_rate": 23.976,
  "api_result": "0x00000000", "failure_stage": null, "decoded": true, "processed": true, "processed_width": 64,
  "processed_height": 40, "processed_resource_size": 7680, "processed_fnv1a64": "0x01", "output_ppm": null,
  "output_written": false, "metrics": [1, {"a": 2}]})";
  seeds.add("answer.json", std::string(1, '\0') + answer);
  seeds.add("refusal.json", std::string("\x02") + R"({"schema_version": 7, "failure_stage": "sdk_abi_preflight"})");
  seeds.add("report.json", std::string("\x01") + R"({"schema_version": 1, "execution": {"operation": "synthesize_video_only_v1",
  "operations_executed": 1}, "safety": {"audio_track_omitted": true, "recording_identity_neutralized": true,
  "final_input_hashes_recomputed": true, "input_writes_performed": false}, "synthesis": {"output": "/o/x.braw",
  "output_bytes": 9, "output_sha256": "00", "video_frames": 1, "audio_chunks": 0, "audio_samples": 0,
  "segments": [{"frame_index": 0}], "slice_damage": []}, "post_validation": {"complete_atom_tree": true,
  "audio_track_count": 0, "index_and_validated_candidates_exactly_agree": true,
  "playable_container_structurally_supported": true, "official_sdk_decode_attempted": false}})");
}
