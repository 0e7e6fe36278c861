// Small valid documents of the recovery runs, the frame validator, the synthesis summary and the
// watermarked preview, for the readers' tests to edit; each carries a key the model skips.
#pragma once

namespace app_test {

// The values agree with one another, so an edit to one usually needs its partner changed too. The
// output holds nothing but the concatenated frames, so size_bytes equals exact_frame_bytes: 40960
// for 4 frames, well under the limit of 1073741824 (1 GiB). Both paths share the stem
// "recovery-run-job-extract-frames", which carries the job_id "job", and differ only in their
// endings.
inline constexpr const char* kExtractionRun = R"({
  "schema_version": 1,
  "execution": {"operation_id": "extract", "job_id": "job", "maximum_output_bytes": 1073741824},
  "safety": {"diagnosis_catalog_identity_recomputed": true, "diagnosis_source_identity_match": true,
             "selected_group_was_eligible": true, "every_frame_structurally_revalidated": true,
             "adjacent_validated_overlap_count": 0, "final_source_sha256_match": true,
             "output_limit_enforced_at_writer": true, "source_writes_performed": false,
             "recovered_playable_media_created": false},
  "selected_group": {"group_id": 2, "frame_count": 4, "width": 64, "height": 40, "exact_frame_bytes": 40960},
  "output": {"path": "/work/out/recovery-run-job-extract-frames.frames.bin",
             "format": "concatenated_exact_braw_frame_samples_v1", "size_bytes": 40960,
             "sha256": "1111111111111111111111111111111111111111111111111111111111111111",
             "report_path": "/work/out/recovery-run-job-extract-frames.json"},
  "limitations": ["not yet a playable BRAW file"]
})";

// Four frames run through the whole document: video_frames, validated_frame_count and
// indexed_braw_video_sample_count are all 4 with 0 rejected, which is what lets the agreement flag
// be true. The missing sound is told in several places as well: audio_track_omitted, zero chunks
// and samples, the status "omitted" and an audio_track_count of 0. The output's size of 52000 and
// its digest of twos are the ones kPreview names as its source, so keep the two samples in step.
inline constexpr const char* kSynthesisRun = R"({
  "schema_version": 1,
  "execution": {"job_id": "job", "group_id": 2, "maximum_output_bytes": 1073741824, "operation": "synthesize"},
  "safety": {"audio_track_omitted": true, "recording_identity_neutralized": true,
             "output_limit_enforced_before_publication": true, "final_input_hashes_recomputed": true,
             "input_writes_performed": false},
  "synthesis": {"output": "/work/out/recovery-run-job-synthesize-braw.braw", "output_bytes": 52000,
                "output_sha256": "2222222222222222222222222222222222222222222222222222222222222222",
                "video_frames": 4, "audio_chunks": 0, "audio_samples": 0, "audio_track_status": "omitted",
                "metadata_policy": "neutralized", "segments": [{"frame": 0}, {"frame": 1}]},
  "post_validation": {"complete_atom_tree": true, "braw_video_track_count": 1, "audio_track_count": 0,
                      "validated_frame_count": 4, "rejected_frame_candidate_count": 0,
                      "adjacent_validated_overlap_count": 0, "indexed_braw_video_sample_count": 4,
                      "index_and_validated_candidates_exactly_agree": true, "official_sdk_decode_attempted": false,
                      "playable_container_structurally_supported": true},
  "report_path": "/work/out/recovery-run-job-synthesize-braw.json",
  "limitations": []
})";

// One decoded frame by itself. The frame rate is 24000/1001 written as a double, and
// processed_resource_size is 64 × 40 × 3 = 7680, three bytes per pixel. reference_frame counts
// from zero, so with a clip_frame_count of 4 it may run from 0 to 3. The result code and the FNV
// digest are strings because JSON has no hexadecimal numbers. A null failure_stage goes with
// decoded and processed both being true.
inline constexpr const char* kSdkFrameResult = R"({
  "schema_version": 7, "compiled_header_sdk_version": "5.1", "runtime_sdk_version": "5.1",
  "clip_frame_count": 4, "reference_frame": 0, "clip_width": 64, "clip_height": 40,
  "clip_frame_rate": 23.976023976023978, "api_result": "0x00000000", "failure_stage": null, "decoded": true,
  "processed": true, "processed_width": 64, "processed_height": 40, "processed_resource_size": 7680,
  "processed_fnv1a64": "0x0123456789abcdef", "output_written": false, "process_exit_status": 0
})";

// The single entry of frame_results repeats the object in kSdkFrameResult word for word; it is a
// separate literal, so a change to one has to be made in the other by hand. actual_frame_checks
// (1) equals the number of selected indices and of results and stays within maximum_frame_checks
// (3), and the selected index 0 is the entry's reference_frame. The expected version "5.1" matches
// both versions the entry reports, and the preflight's 4 frames match its clip_frame_count.
inline constexpr const char* kSdkValidationRun = R"({
  "schema_version": 1,
  "execution": {"job_id": "job", "expected_sdk_version": "5.1", "maximum_frame_checks": 3,
                "actual_frame_checks": 1, "selected_frame_indices": [0], "maximum_report_bytes": 1048576},
  "safety": {"sdk_helper_sha256_match": true, "synthesis_report_chain_validated": true,
             "official_sdk_read_only_decode_attempted": true,
             "preview_files_created": false, "input_mutation_api_exposed": false, "input_writes_performed": false,
             "final_input_hashes_recomputed": true},
  "structural_preflight": {"complete_atom_tree": true, "validated_frame_count": 4,
                           "rejected_frame_candidate_count": 0, "indexed_braw_video_sample_count": 4,
                           "index_and_validated_candidates_exactly_agree": true},
  "frame_results": [{
    "schema_version": 7, "compiled_header_sdk_version": "5.1", "runtime_sdk_version": "5.1",
    "clip_frame_count": 4, "reference_frame": 0, "clip_width": 64, "clip_height": 40,
    "clip_frame_rate": 23.976023976023978, "api_result": "0x00000000", "failure_stage": null, "decoded": true,
    "processed": true, "processed_width": 64, "processed_height": 40, "processed_resource_size": 7680,
    "processed_fnv1a64": "0x0123456789abcdef", "output_written": false, "process_exit_status": 0}],
  "passed": true,
  "report_path": "/work/out/recovery-run-job-validate-sdk.json",
  "limitations": ["three frames only"]
})";

// A frame result of another shape than kSdkFrameResult: it names the clip and the picture written,
// has a nested object, and leaves out the resource size, the FNV digest and the exit status.
// Between them the two samples cover a failure_stage that is text and one that is null, and a
// frame rate written as an integer (25) and as a fraction. Frame 3 lies within the clip's 10
// frames and gives the picture its name, frame-3.ppm.
inline constexpr const char* kHelperFrame = R"({
  "schema_version": 7, "clip": "/work/clip.braw", "compiled_header_sdk_version": "5.1",
  "runtime_sdk_version": "5.1", "sdk_framework": {"path": "/opt/x", "signed": true}, "clip_frame_count": 10,
  "reference_frame": 3, "clip_width": 64, "clip_height": 40, "clip_frame_rate": 25, "api_result": "0x00000000",
  "failure_stage": "decode", "decoded": true, "processed": true, "processed_width": 64, "processed_height": 40,
  "output_ppm": "/work/frame-3.ppm", "output_written": true
})";

// Carries the eleven keys that VideoOnlySynthesisSummary requires, so taking any one of them out
// makes the document incomplete. The slice damage and the sound are optional there and absent
// here, which reads as none. audio_map is a key the summary does not declare. The template and the
// output have different digests, threes and fours, so a reader that mixed up the two fields would
// show.
inline constexpr const char* kVideoOnly = R"({
  "schema_version": 3, "strategy": "profile_template_container", "profile_template": "/work/profile.braw",
  "profile_template_sha256": "3333333333333333333333333333333333333333333333333333333333333333",
  "profile_frame_geometry_match": true, "output": "/work/rebuilt.braw", "output_creation_mode": "create_new",
  "video_frames": 2, "audio_chunks": 0, "output_bytes": 20000,
  "output_sha256": "4444444444444444444444444444444444444444444444444444444444444444",
  "audio_map": [{"chunk": 0}]
})";

// A preview of one picture; "@DIR@" stands for the output folder, "@SHA@" for the picture's digest.
inline constexpr const char* kPreview = R"({
  "schema_version": 1,
  "purpose": "render a bounded, visibly watermarked customer preview from an independently SDK-validated synthesized BRAW",
  "source": {"path": "/work/rebuilt.braw", "size_bytes": 52000,
             "sha256": "2222222222222222222222222222222222222222222222222222222222222222", "open_mode": "read_only"},
  "validation_chain": {"synthesis_report_path": "/work/s.json", "synthesis_report_sha256": "55",
                       "sdk_validation_report_path": "/work/v.json", "sdk_validation_report_sha256": "66",
                       "sdk_helper_path": "/work/dovrin-frameverify-5.1", "sdk_helper_sha256": "77",
                       "sdk_version": "5.1", "prior_sdk_validation_passed": true},
  "safety": {"exact_source_identity_recomputed_before_render": true,
             "exact_source_identity_recomputed_after_render": true, "synthesis_and_sdk_reports_cross_bound": true,
             "sdk_helper_identity_recomputed": true, "output_directory_create_new": true,
             "every_frame_visibly_watermarked": true, "preview_is_recovery_evidence": false,
             "audio_created": false, "source_writes_performed": false},
  "group_id": 2, "source_frame_count": 4, "selected_frame_indices": [0], "preview_width": 64,
  "preview_height": 40,
  "playback": {"kind": "evenly_spaced_looping_storyboard", "frame_interval_milliseconds": 650,
               "loops_in_gui": true, "audio_present": false},
  "watermark": {"text": "REELKEEP PREVIEW", "placement": "burned_in_bottom_band_and_top_badge",
                "burned_into_pixels": true},
  "frames": [{"sequence_index": 0, "source_frame_index": 0, "path": "@DIR@/preview-000-frame-0.png",
              "size_bytes": 5, "sha256": "@SHA@", "sdk_decoded": true, "sdk_processed": true,
              "watermark_burned_in": true}],
  "preview_media_bytes": 5, "maximum_output_bytes": 67108864, "output_directory": "@DIR@",
  "report_path": "@DIR@/preview-report.json", "limitations": ["not recovery evidence"]
})";

}  // namespace app_test
