// What the preview reads from outside: the validator's picture (first input byte 0 mod 3), the
// synthesis run report (1) and the SDK validation run report (2). Beyond crashes: an accepted
// picture's pixels are exactly width x height x 3 bytes at the end of the input, and its
// scaled, watermarked preview fits 960 x 540; a report is accepted only against the digest of
// its own bytes, and a wrong digest is always refused.
#include <string>

#include "common/sha256.h"
#include "engine/runs/recovery_preview.h"
#include "fuzz/support/fuzz_target.h"

namespace rp = recovery_preview;

namespace {

// Calls one report reader twice over the same bytes, first with a digest that cannot match and
// then with the real one. The reader is a parameter because both kinds of report take a source and
// an expected digest.
template <typename Read>
void check_report(std::span<const uint8_t> bytes, Read read) {
  const fuzz::SpanSource source(bytes);
  const std::string sha256 = common::sha256_hex(fuzz::text_of(bytes.data(), bytes.size()));
  // The wrong digest has the right length, but x is no hex digit, so it can equal no real digest
  // and acceptance is a failure whatever the bytes are. The result of the second call is dropped,
  // since a matching digest does not make arbitrary bytes a report.
  if (read(source, std::string(64, 'x')).ok()) fuzz::fail("a report read against another digest");
  (void)read(source, sha256);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is nothing to choose by, and size - 1 below would wrap around.
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      auto picture = rp::read_ppm(rest);
      if (!picture.ok()) return 0;
      // The pixels are a view into rest, not a copy, so their end can be compared by address.
      // Length and end together also fix where they start: the 4 x 2 seed must give the last 24
      // bytes.
      if (picture->pixels.size() != picture->width * picture->height * 3 ||
          picture->pixels.data() + picture->pixels.size() != rest.data() + rest.size())
        fuzz::fail("pixels are not the rest of the picture");
      // The lower bounds matter for extreme shapes. Fitting 1921 x 3 into 960 columns in
      // proportion leaves about one and a half rows, and a flatter picture could round down to
      // none.
      rp::PreviewPicture preview = rp::scale_to_preview(*picture);
      if (preview.width < 1 || preview.width > 960 || preview.height < 1 || preview.height > 540 ||
          preview.pixels.size() != preview.width * preview.height * 3)
        fuzz::fail("a preview outside 960 x 540");
      // Draws into the preview in place, after its size was checked; nothing is compared
      // afterwards, so this step only looks for crashes.
      rp::burn_watermark(preview);
      return 0;
    }
    case 1:
      check_report(rest, rp::read_synthesis_report);
      return 0;
    default:
      check_report(rest, rp::read_sdk_validation_report);
      return 0;
  }
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  // The explicit length keeps the zero selector byte, which a plain C string would drop as its
  // terminator. The tab stands in for a space in the header, and 4 x 2 pixels of 3 bytes make the
  // 24 that follow.
  seeds.add("picture.ppm", std::string("\x00", 1) + "P6 4 2\t255\n" + std::string(24, '\x80'));
  // Selector 3 also picks the picture, as 3 mod 3 is 0. The width is one more than twice 960, and
  // three rows of 1921 pixels at 3 bytes each give 1921 * 9.
  seeds.add("picture-wide.ppm", std::string("\x03", 1) + "P6\n1921 3\n255\n" + std::string(1921 * 9, '\x10'));
  // The line breaks in the raw string belong to the seed and must stay between JSON tokens. No
  // digest of the report is kept here, because check_report works it out from the bytes after the
  // selector, so the text can be edited freely.
  seeds.add("synthesis.json", std::string("\x01") + R"({"schema_version": 1, "execution": {"operation":
  "synthesize_video_only_v1", "group_id": 2, "operations_executed": 1}, "safety": {"audio_track_omitted": true,
  "recording_identity_neutralized": true, "final_input_hashes_recomputed": true, "input_writes_performed": false},
  "synthesis": {"output": "/o/x.braw", "output_bytes": 9, "output_sha256": "00", "video_frames": 1,
  "audio_chunks": 0, "audio_samples": 0, "segments": [{"frame_index": 0}]}, "post_validation":
  {"complete_atom_tree": true, "audio_track_count": 0, "index_and_validated_candidates_exactly_agree": true,
  "playable_container_structurally_supported": true}})");
  // The clip path, version 5.1 and the count of one frame recur in several sections; change them
  // together to keep the seed consistent with itself.
  seeds.add("sdk.json", std::string("\x02") + R"({"schema_version": 1, "execution": {"operation":
  "validate_sdk_representative_v1", "expected_sdk_version": "5.1", "operations_executed": 1}, "safety":
  {"synthesized_braw_bound_to_plan_source": true, "synthesis_report_sha256_match": true, "sdk_helper_sha256_match":
  true, "synthesis_report_chain_validated": true, "official_sdk_read_only_decode_attempted": true,
  "preview_files_created": false, "input_writes_performed": false, "final_input_hashes_recomputed": true},
  "source": {"path": "/o/x.braw", "sha256": "00", "size_bytes": 9}, "synthesis_report": {"path": "/o/s.json",
  "sha256": "00", "size_bytes": 9}, "sdk_helper": {"path": "/h", "sha256": "00", "size_bytes": 9},
  "structural_preflight": {"complete_atom_tree": true, "validated_frame_count": 1,
  "rejected_frame_candidate_count": 0, "indexed_braw_video_sample_count": 1,
  "index_and_validated_candidates_exactly_agree": true}, "frame_results": [{"schema_version": 7, "clip": "/o/x.braw",
  "compiled_header_sdk_version": "5.1", "runtime_sdk_version": "5.1", "clip_frame_count": 1, "reference_frame": 0,
  "clip_width": 64, "clip_height": 40, "clip_frame_rate": 24, "api_result": "0x00000000", "failure_stage": null,
  "decoded": true, "processed": true, "processed_width": 64, "processed_height": 40, "processed_resource_size": 1,
  "processed_fnv1a64": "0x01", "output_ppm": null, "output_written": false}], "passed": true})");
}
