// The synthesis run's reading view of an extraction manifest (both forms) and its eligibility
// check. Beyond crashes it checks that what it accepts the tree reader accepts too, that the
// frame count and frame bytes come from exactly one of their two names, and that an eligible
// manifest holds the bounds the run relies on.
#include <string>

#include "common/json.h"
#include "engine/runs/recovery_synthesize.h"
#include "fuzz/support/fuzz_target.h"

// Input passes through two gates, and each adds promises to check. What the reader accepts must
// parse as JSON and give the frame count and the frame bytes under one name each. What the
// eligibility check then accepts must also have nonzero dimensions, a bounded frame count and an
// output size equal to the frame bytes. A refusal at either gate ends the run normally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::text_of(data, size));
  auto manifest = recovery_synthesize::read_extraction_manifest(text);
  if (!manifest.ok()) return 0;
  if (!json::parse(text).ok()) fuzz::fail("a manifest the tree reader refuses");
  const auto& g = manifest->selected_group;
  // Each !! turns "is this key present" into a bool, so equal sides mean both names or neither.
  // Presence is what counts: a key given as 0 is still present.
  if (!!g.frame_count_key == !!g.expected_frame_count_key) fuzz::fail("a frame count not under exactly one name");
  // The value is taken from whichever name is present. In group.json frame_count is absent, so the
  // count falls through to expected_frame_count, 2. The final 0 stands for neither name, which the
  // check above has already ruled out.
  if (g.frame_count != g.frame_count_key.value_or(g.expected_frame_count_key.value_or(0)))
    fuzz::fail("the frame count is not the one given");
  if (!!g.exact_frame_bytes_key == !!g.expected_total_validated_frame_bytes_key)
    fuzz::fail("frame bytes not under exactly one name");
  // The manifest's own group id is passed in, so the requested group and the one described are the
  // same and the other conditions decide.
  if (!recovery_synthesize::validate_extraction_manifest(g.group_id, *manifest).ok()) return 0;
  // The byte rule ties the two objects together: run_report.json gives 900 both as
  // exact_frame_bytes and as size_bytes, and group.json gives 10 under its longer name and as
  // size_bytes.
  if (manifest->schema_version != 1 || g.frame_count == 0 || g.frame_count > recovery_synthesize::kMaximumFrames ||
      g.width == 0 || g.height == 0 || g.exact_frame_bytes != manifest->output.size_bytes)
    fuzz::fail("an eligible manifest outside the run's bounds");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("run_report.json", R"({"schema_version": 1, "execution": {"operation": "extract_validated_group_v1",
  "operations_executed": 1}, "safety": {"every_frame_structurally_revalidated": true,
  "adjacent_validated_overlap_count": 0, "final_source_sha256_match": true, "source_writes_performed": false,
  "recovered_playable_media_created": false}, "source": {"path": "/c", "source_open_mode": "retained-read-only-handle"},
  "selected_group": {"group_id": 2, "frame_count": 3, "width": 64, "height": 40, "exact_frame_bytes": 900},
  "output": {"path": "/p", "format": "concatenated_exact_braw_frame_samples_v1_not_playable_braw", "size_bytes": 900,
  "sha256": "00"}})");
  seeds.add("group.json", R"({"schema_version": 1, "selected_group": {"group_id": 1, "expected_frame_count": 2,
  "expected_total_validated_frame_bytes": 10, "width": 1, "height": 1}, "output": {"path": "/p",
  "format": "concatenated_exact_braw_frame_samples_v1", "sha256": "00", "size_bytes": 10, "validated_frame_bytes": 10,
  "included_inter_frame_bytes": 0, "source_writes_performed": false}, "validation": {"valid_frames_revalidated": 2,
  "adjacent_validated_overlap_count": 0, "exact_group_frame_count_match": true, "exact_group_byte_count_match": true,
  "profile_match_for_every_frame": true}, "checkpoint_audit": {"completed": true, "hit_limit_reached": false},
  "source": {"open_mode": "read_only_direct_device", "full_hash_recomputed_during_extraction": false}})");
  // Both frame count names are present with the same value, 2, while the frame bytes have one
  // name. Equal values do not excuse the second name: if the reader accepted this text, the first
  // key check would fail.
  seeds.add("both_names.json", R"({"schema_version": 1, "selected_group": {"group_id": 1, "frame_count": 2,
  "expected_frame_count": 2, "exact_frame_bytes": 1, "width": 1, "height": 1}, "output": {"path": "", "format": "",
  "sha256": "", "size_bytes": 1}, "source": null})");
}
