// Small valid documents of each kind the engine prints, for the readers' tests to edit.
#pragma once

namespace app_test {

// One unmounted card. device_count has to equal the length of devices, and the size of 16777216
// bytes is 32768 sectors of 512, with room for the volume's 16000000. The unmounted state is
// spelled out four ways: mounted_volume_count 0, all_volumes_unmounted true, and the volume's null
// mount_point and false mounted. A test that wants a consistent mounted card must edit all of
// them, and the readiness flag too.
inline constexpr const char* kInventory = R"({
  "schema_version": 1,
  "platform": "linux",
  "supported": true,
  "device_count": 1,
  "devices": [{
    "identity_schema": 1,
    "identity_sha256": "aa00000000000000000000000000000000000000000000000000000000000000",
    "identity_strength": "media_model_and_geometry_only",
    "device_identifier": "sdb",
    "block_device_path": "/dev/sdb",
    "raw_device_path": "/dev/sdb",
    "media_name": "Reelkeep Test Card",
    "io_registry_entry_name": "Test Card",
    "bus_protocol": "USB",
    "device_tree_path": "/sys/devices/usb1/1-1/block/sdb",
    "content": "FDisk_partition_scheme",
    "size_bytes": 16777216,
    "logical_sector_size_bytes": 512,
    "solid_state": true,
    "smart_status": "Verified",
    "whole_disk": true,
    "internal": false,
    "external_physical": true,
    "mounted_volume_count": 0,
    "all_volumes_unmounted": true,
    "ready_for_privileged_read_only_open": true,
    "volumes": [{"device_identifier": "sdb1", "volume_name": "CARD", "volume_uuid": "1234-ABCD",
                 "content": "exfat", "size_bytes": 16000000, "mount_point": null, "mounted": false}],
    "warnings": []
  }],
  "safety": {"discovery_is_read_only": true, "source_opened": false, "volumes_unmounted": false,
             "scan_started": false, "privileged_helper_required_for_scan": true}
})";

// Asks for the same identity as the card in kInventory, but with no match: match_count 0, a null
// device, the status "device_not_present" and readiness false belong together. The device key is
// present with a null value, not left out, which a reader may treat differently. The safety block
// is the same as the inventory's.
inline constexpr const char* kPreflight = R"({
  "schema_version": 1,
  "requested_identity_sha256": "aa00000000000000000000000000000000000000000000000000000000000000",
  "match_count": 0,
  "status": "device_not_present",
  "ready_for_privileged_read_only_open": false,
  "device": null,
  "safety": {"discovery_is_read_only": true, "source_opened": false, "volumes_unmounted": false,
             "scan_started": false, "privileged_helper_required_for_scan": true}
})";

// A job that finished well. The state "completed" goes with 1 of 1 units, a fraction of 1.0 and
// 10000 basis points (100 %), with a result present and error null. The job_id "j1" must agree in
// the request, the snapshot and the paths. The source is 16 chunks long (16777216 / 1048576), and
// the update comes 1000 ms after the creation. The pause and cancel flags stand both in the
// snapshot and under controls, so an edit has to pick the right one, or both.
inline constexpr const char* kJobStatus = R"({
  "schema_version": 1,
  "job_directory": "/work/jobs/j1",
  "request_path": "/work/jobs/j1/request.json",
  "snapshot_path": "/work/jobs/j1/snapshot.json",
  "events_directory": "/work/jobs/j1/events",
  "outputs_directory": "/work/jobs/j1/outputs",
  "event_count": 5,
  "event_log_is_authoritative": true,
  "snapshot_is_rebuildable_cache": true,
  "request": {
    "schema_version": 1,
    "job_id": "j1",
    "plan_id": "p",
    "operation": "run_video_diagnosis_job_v2",
    "expected_result_filename": "recovery-run-j1-video-diagnosis-diagnosis-report.json",
    "source": {"canonical_path": "/cards/a.img", "size_bytes": 16777216,
               "sha256": "bb00000000000000000000000000000000000000000000000000000000000000",
               "open_mode": "read-only-retained-during-execution"},
    "source_kind": "forensic_image",
    "chunk_size_bytes": 1048576,
    "created_at_unix_milliseconds": 1700000000000
  },
  "snapshot": {
    "schema_version": 1,
    "job_id": "j1",
    "revision": 4,
    "state": "completed",
    "progress": {"phase": "finished", "phase_completed_units": 1, "phase_total_units": 1,
                 "phase_fraction": 1.0, "overall_basis_points": 10000},
    "restart_count": 0,
    "resumable": false,
    "resume_policy": "restart_current_idempotent_phase_after_revalidating_all_inputs",
    "pause_requested": false,
    "cancel_requested": false,
    "result": {"canonical_path": "/work/jobs/j1/outputs/r.json", "size_bytes": 2048,
               "sha256": "cc00000000000000000000000000000000000000000000000000000000000000",
               "kind": "video_diagnosis_job_report_schema_2"},
    "error": null,
    "updated_at_unix_milliseconds": 1700000001000
  },
  "controls": {"pause_requested": false, "cancel_requested": false, "run_lock_present": false}
})";

// An error object by itself, with no schema_version, unlike the other samples here.
inline constexpr const char* kJobError =
    R"({"code": "execution_failed", "message": "the source changed", "retryable": true})";

// The audio figures follow from each other: 24 bits are 3 bytes per sample, times 2 channels is 6
// bytes per sample frame, and 48000 samples at 48000 Hz last 1.0 second. The legacy size of 16
// bits differs from the real 24, so a reader that took the wrong field would show; it would give 4
// bytes per frame, not 6. The declared, normalized and timing counts are all 48000, and the track
// total of 2 is one video plus one audio track.
inline constexpr const char* kAudioProfile = R"({
  "schema_version": 1,
  "purpose": "healthy_braw_reference_audio_parameter_profile",
  "source": {"path": "/refs/a.braw", "size_bytes": 4096,
             "sha256": "dd00000000000000000000000000000000000000000000000000000000000000",
             "open_mode": "read-only"},
  "container": {"complete_atom_tree": true, "complete_sample_tables": true, "parser_limit_reached": false,
                "issue_count": 0},
  "track_counts": {"total": 2, "braw_video": 1, "audio": 1},
  "audio": {
    "track_atom_offset": 1000, "sample_entry": "in24", "sample_entry_version": 0, "channel_count": 2,
    "legacy_sample_size_bits": 16, "sample_size_bits": 24, "sample_rate_hz": 48000, "media_timescale": 48000,
    "sample_entry_bytes_per_sample_field": 3, "bytes_per_sample_frame": 6, "declared_sample_count": 48000,
    "normalized_sample_count": 48000, "timing_sample_count": 48000, "media_duration_samples": 48000,
    "timing_duration_samples": 48000, "duration_seconds": 1.0, "chunk_count": 24,
    "constant_rate_timing": true, "all_chunks_sample_aligned": true, "samples_outside_file": 0,
    "samples_outside_mdat": 0
  },
  "eligibility": {"deterministic_parameter_profile": true, "supported_for_current_pcm24_analysis": true,
                  "authorizes_damaged_audio_recovery": false, "authorizes_audio_track_synthesis": false,
                  "status": "profile complete"},
  "checks": [{"name": "stereo_channels", "passed": true, "evidence": "2 channels"}],
  "limitations": ["proves only the reference"]
})";

// One group, number 3, ties the parts together: the catalog defines it, the selection picks it and
// the preview entry points to it, so renumbering means changing all three. Its span is 90000 -
// 4096 = 85904 bytes, which is 80000 bytes of frames plus 5904 between them; the end offset is
// exclusive. Ten frames of 8000 bytes make the 80000, and two slice rows of 1080 make the height
// of 2160. The first frame's source_offset is the group's start. sdk_decode_succeeded is null, not
// false, because no decode was attempted.
inline constexpr const char* kDiagnosis = R"({
  "schema_version": 2,
  "execution": {"engine": "dovrin", "limits": [1, 2, 3]},
  "safety": {"source_writes_performed": false, "preview_media_created": false, "recovered_media_created": false},
  "evidence": {
    "frame_scan": {"candidates": [{"offset": 0}]},
    "assessment": {"primary_category": "braw_frames_found", "confidence": "high", "valid_frame_count": 10,
                   "rejected_frame_candidate_count": 1, "complete_picture_count": 10,
                   "indexed_braw_video_sample_count": 0, "candidate_limit_reached": false}
  },
  "catalog_identity": {"schema_version": 1, "serialization": "compact_json", "serialized_size_bytes": 900,
                       "sha256": "ee00000000000000000000000000000000000000000000000000000000000000"},
  "catalog": {
    "complete_within_candidate_limit": true, "group_count": 1, "eligible_group_count": 1,
    "evidence_only_group_count": 0, "excluded_overlap_group_count": 0,
    "groups": [{
      "group_id": 3, "catalog_tier": "primary", "selection_eligible": true, "selection_reasons": ["eligible"],
      "physical_rank": 1, "frame_count": 10, "start_offset": 4096, "end_offset_exclusive": 90000,
      "total_validated_frame_bytes": 80000, "intervening_bytes": 5904, "largest_inter_frame_gap_bytes": 512,
      "overlaps_previous_group": false, "overlaps_next_group": false, "physical_layout": "contiguous",
      "profile": {"width": 4096, "height": 2160, "slice_columns": 4, "slice_rows": 2, "slice_height": 1080,
                  "metadata_header_size": 128, "metadata_atom_count": 3,
                  "metadata_layout_sha256": "ff00000000000000000000000000000000000000000000000000000000000000"}
    }]
  },
  "selection": {"policy": "largest_groups", "selected_group_count": 1, "selected_group_ids": [3],
                "selected_validated_frame_count": 10, "selected_validated_frame_bytes": 80000},
  "preview_evidence": {
    "entry_count": 1, "sdk_decode_attempted": false, "rendered_preview_files_created": false,
    "direct_source_sdk_attempt_eligible_count": 1, "reconstruction_required_before_sdk_attempt_count": 0,
    "entries": [{"group_id": 3, "candidate_index": 0, "selection_role": "first_frame", "source_offset": 4096,
                 "frame_size_bytes": 8000,
                 "exact_frame_sha256": "1100000000000000000000000000000000000000000000000000000000000000",
                 "width": 4096, "height": 2160, "preview_status": "not_rendered", "sdk_decode_succeeded": null,
                 "rendered_preview_path": null}]
  },
  "limitations": ["no picture was decoded"]
})";

}  // namespace app_test
