// The synthesis run of a recovery job: the exact frame pack of an extraction, proved against
// the extraction's report (the manifest) and a pinned healthy profile, wrapped into a new
// video-only BRAW file by the synthesis core, parsed and scanned again, and published with a
// bounded report beside it in the run's output folder (run_output.h).
//
//   - The frame pack and the profile are opened once and held read-only for the whole run;
//     they are hashed when opened and again through the same handles after the synthesis, and
//     the core reads them through those handles and takes those digests (it does not hash them
//     a third time).
//   - The manifest is read once, as a stream, through one handle, within kMaximumManifestBytes;
//     the digest that binds it is of exactly the bytes parsed.
//   - Nothing is written to an input. The ".braw" file and the report are created new; a run
//     that fails after the ".braw" was published removes it again, so a failed run leaves
//     neither file behind.
//   - The report embeds the synthesis report, whose lists grow with the frames: it is written
//     as a stream, within 32 MiB and 2,048 bytes per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/runs/run_output.h"
#include "engine/synthesis/synthesize.h"

namespace recovery_synthesize {

inline constexpr uint64_t kMaximumFrames = 999'999;
// The manifest lists every frame of its group, and how many it lists is only known once it is
// read: it is held to the room of the largest group a synthesis takes, a fixed base and 1 KiB
// per frame, and is read as a stream, so that this ceiling bounds the file and never memory.
inline constexpr uint64_t kManifestBaseBytes = 16'777'216;
inline constexpr uint64_t kManifestBytesPerFrame = 1'024;
inline constexpr uint64_t kMaximumManifestBytes = kManifestBaseBytes + kManifestBytesPerFrame * kMaximumFrames;
inline constexpr size_t kManifestReadBufferBytes = 262'144;
inline constexpr uint64_t kReportBaseBytes = 33'554'432;
inline constexpr uint64_t kReportBytesPerFrame = 2'048;
inline constexpr uint64_t kChunkBytes = 8'388'608;
// The frame scan's own ceiling: stray markers inside compressed slices are candidates too.
inline constexpr uint64_t kCandidateLimit = 1'000'000;
inline constexpr uint64_t kAtomDepth = 12;
inline constexpr uint64_t kAtomLimit = 100'000;
inline constexpr uint64_t kSampleLimit = 1'000'000;

inline constexpr std::string_view kBrawSuffix = ".braw";
inline constexpr std::string_view kOutputLabel = "video-only BRAW output";
inline constexpr std::string_view kReportLabel = "synthesis run report";
inline constexpr std::string_view kOperation = "synthesize_video_only_v1";
inline constexpr std::string_view kPurpose =
    "execute one video-only BRAW synthesis from an exact frame pack bound to its extraction manifest and a "
    "pinned healthy profile";
inline constexpr std::string_view kVideoOnlyAudioStatus = "omitted because no independently validated audio was supplied";
inline constexpr std::string_view kMetadataPolicy =
    "retain_technical_metadata_neutralize_recording_identity_zero_unknown_timestamps";
inline constexpr std::string_view kRunReportPackFormat = "concatenated_exact_braw_frame_samples_v1_not_playable_braw";
inline constexpr std::string_view kGroupPackFormat = "concatenated_exact_braw_frame_samples_v1";

inline constexpr std::string_view kMissingAcknowledgement =
    "video-only synthesis requires --acknowledge-video-only-output";
inline constexpr std::string_view kManifestNotBounded = "extraction manifest is not a bounded regular file";
inline constexpr std::string_view kManifestIncompatible = "extraction manifest is not compatible schema-1 JSON";
inline constexpr std::string_view kManifestIneligible = "extraction manifest is not eligible for this synthesis";
inline constexpr std::string_view kManifestDigestMismatch =
    "extraction manifest SHA-256 does not match the expected digest";
inline constexpr std::string_view kPackMismatch = "frame pack does not match the extraction manifest output";
inline constexpr std::string_view kProfileDigestMismatch =
    "healthy BRAW profile SHA-256 does not match the expected digest";
inline constexpr std::string_view kResultDisagrees =
    "synthesis result disagrees with its inputs or the mandatory safety policy";
inline constexpr std::string_view kInputChanged = "a synthesis input changed during the run";
inline constexpr std::string_view kAtomTreeIncomplete = "synthesized output atom tree is incomplete";
inline constexpr std::string_view kSampleTablesIncomplete = "synthesized output sample tables are incomplete";
inline constexpr std::string_view kFrameValidationFailed = "synthesized output failed structural/index/frame validation";

// ---------------------------------------------------------------------------------------
// The extraction manifest as read: an extraction run report ("execution" present) or a group
// extraction report. Keys not named are skipped; a key given twice, a missing required key or a
// value of the wrong type makes the manifest unreadable.

struct ExtractionExecutionInput {
  std::string operation;
  uint32_t operations_executed = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionExecutionInput>) {
  using R = json::declared<ExtractionExecutionInput, N>;
  return json::record<R>("ExtractionExecutionInput", json::required("operation", &R::operation),
                         json::required("operations_executed", &R::operations_executed))
      .objects_only();
}

struct ExtractionSafetyInput {
  bool every_frame_structurally_revalidated = false;
  uint64_t adjacent_validated_overlap_count = 0;
  bool final_source_sha256_match = false;
  bool source_writes_performed = false;
  bool recovered_playable_media_created = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionSafetyInput>) {
  using R = json::declared<ExtractionSafetyInput, N>;
  return json::record<R>(
             "ExtractionSafetyInput",
             json::required("every_frame_structurally_revalidated", &R::every_frame_structurally_revalidated),
             json::required("adjacent_validated_overlap_count", &R::adjacent_validated_overlap_count),
             json::required("final_source_sha256_match", &R::final_source_sha256_match),
             json::required("source_writes_performed", &R::source_writes_performed),
             json::required("recovered_playable_media_created", &R::recovered_playable_media_created))
      .objects_only();
}

// "frame_count" and "exact_frame_bytes" may each come under a second name; the reader takes
// whichever is given into `frame_count` and `exact_frame_bytes` and refuses both names at once.
struct ExtractionGroupInput {
  uint64_t group_id = 0;
  std::optional<uint64_t> frame_count_key;
  std::optional<uint64_t> expected_frame_count_key;
  std::optional<uint64_t> exact_frame_bytes_key;
  std::optional<uint64_t> expected_total_validated_frame_bytes_key;
  uint16_t width = 0;
  uint16_t height = 0;
  // Filled by the reader from the keys above.
  uint64_t frame_count = 0;
  uint64_t exact_frame_bytes = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionGroupInput>) {
  using R = json::declared<ExtractionGroupInput, N>;
  return json::record<R>("ExtractionGroupInput", json::required("group_id", &R::group_id),
                         json::omittable("frame_count", &R::frame_count_key),
                         json::omittable("expected_frame_count", &R::expected_frame_count_key),
                         json::omittable("exact_frame_bytes", &R::exact_frame_bytes_key),
                         json::omittable("expected_total_validated_frame_bytes",
                                         &R::expected_total_validated_frame_bytes_key),
                         json::required("width", &R::width), json::required("height", &R::height))
      .objects_only();
}

struct ExtractionOutputInput {
  std::string path;
  std::string format;
  std::string sha256;
  uint64_t size_bytes = 0;
  std::optional<uint64_t> validated_frame_bytes;
  std::optional<uint64_t> included_inter_frame_bytes;
  std::optional<bool> source_writes_performed;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionOutputInput>) {
  using R = json::declared<ExtractionOutputInput, N>;
  return json::record<R>("ExtractionOutputInput", json::required("path", &R::path),
                         json::required("format", &R::format), json::required("sha256", &R::sha256),
                         json::required("size_bytes", &R::size_bytes),
                         json::omittable("validated_frame_bytes", &R::validated_frame_bytes),
                         json::omittable("included_inter_frame_bytes", &R::included_inter_frame_bytes),
                         json::omittable("source_writes_performed", &R::source_writes_performed))
      .objects_only();
}

struct ExtractionValidationInput {
  uint64_t valid_frames_revalidated = 0;
  uint64_t adjacent_validated_overlap_count = 0;
  bool exact_group_frame_count_match = false;
  bool exact_group_byte_count_match = false;
  bool profile_match_for_every_frame = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionValidationInput>) {
  using R = json::declared<ExtractionValidationInput, N>;
  return json::record<R>(
             "ExtractionValidationInput", json::required("valid_frames_revalidated", &R::valid_frames_revalidated),
             json::required("adjacent_validated_overlap_count", &R::adjacent_validated_overlap_count),
             json::required("exact_group_frame_count_match", &R::exact_group_frame_count_match),
             json::required("exact_group_byte_count_match", &R::exact_group_byte_count_match),
             json::required("profile_match_for_every_frame", &R::profile_match_for_every_frame))
      .objects_only();
}

// Both keys are required of the group-extraction form only (the eligibility check); the
// run-report form's "source" carries other keys.
struct ExtractionSourceInput {
  std::optional<std::string> open_mode;
  std::optional<bool> full_hash_recomputed_during_extraction;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionSourceInput>) {
  using R = json::declared<ExtractionSourceInput, N>;
  return json::record<R>("ExtractionSourceInput", json::omittable("open_mode", &R::open_mode),
                         json::omittable("full_hash_recomputed_during_extraction",
                                         &R::full_hash_recomputed_during_extraction))
      .objects_only();
}

struct ExtractionCheckpointInput {
  bool completed = false;
  bool hit_limit_reached = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionCheckpointInput>) {
  using R = json::declared<ExtractionCheckpointInput, N>;
  return json::record<R>("ExtractionCheckpointInput", json::required("completed", &R::completed),
                         json::required("hit_limit_reached", &R::hit_limit_reached))
      .objects_only();
}

struct ExtractionManifestInput {
  uint32_t schema_version = 0;
  std::optional<ExtractionExecutionInput> execution;
  std::optional<ExtractionSafetyInput> safety;
  ExtractionGroupInput selected_group;
  ExtractionOutputInput output;
  std::optional<ExtractionValidationInput> validation;
  std::optional<ExtractionSourceInput> source;
  std::optional<ExtractionCheckpointInput> checkpoint_audit;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionManifestInput>) {
  using R = json::declared<ExtractionManifestInput, N>;
  return json::record<R>("ExtractionManifestInput", json::required("schema_version", &R::schema_version),
                         json::omittable("execution", &R::execution), json::omittable("safety", &R::safety),
                         json::required("selected_group", &R::selected_group),
                         json::required("output", &R::output), json::omittable("validation", &R::validation),
                         json::omittable("source", &R::source),
                         json::omittable("checkpoint_audit", &R::checkpoint_audit))
      .objects_only();
}

// The manifest from the stream (nothing but white space after it), or from its whole text: the
// reader's own messages (with line and column), and
// "duplicate field `frame_count`" or "missing field `frame_count`" (likewise for
// "exact_frame_bytes") when both names or neither of one field are given. The caller adds
// its context.
common::Result<ExtractionManifestInput> read_extraction_manifest(json::StreamReader& in);
common::Result<ExtractionManifestInput> read_extraction_manifest(std::string_view text);

// The eligibility check (reads no file); every kind of ineligibility fails with
// kManifestIneligible.
common::Status validate_extraction_manifest(uint64_t expected_group_id, const ExtractionManifestInput& manifest);

// ---------------------------------------------------------------------------------------
// The report.

struct SynthesisRunExecution {
  std::string operation{kOperation};
  std::string operation_id;
  std::string job_id;
  uint64_t group_id = 0;
  std::string output_role;
  uint64_t maximum_output_bytes = 0;
  uint32_t operations_executed = 1;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisRunExecution>) {
  using R = json::declared<SynthesisRunExecution, N>;
  return json::record<R>("SynthesisRunExecution", json::required("operation", &R::operation),
                         json::required("operation_id", &R::operation_id), json::required("job_id", &R::job_id),
                         json::required("group_id", &R::group_id), json::required("output_role", &R::output_role),
                         json::required("maximum_output_bytes", &R::maximum_output_bytes),
                         json::required("operations_executed", &R::operations_executed));
}

// A report is written only when every check held: these values never vary.
struct SynthesisRunSafety {
  bool exact_frame_pack_bound_to_plan_source = true;
  bool extraction_manifest_sha256_match = true;
  bool healthy_profile_sha256_match = true;
  bool audio_track_omitted = true;
  bool recording_identity_neutralized = true;
  bool output_limit_enforced_before_publication = true;
  bool final_input_hashes_recomputed = true;
  bool input_mutation_api_exposed = false;
  bool input_writes_performed = false;
  std::string output_creation_mode{"create-new temporary file, no-replace atomic publication"};
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisRunSafety>) {
  using R = json::declared<SynthesisRunSafety, N>;
  return json::record<R>(
      "SynthesisRunSafety",
      json::required("exact_frame_pack_bound_to_plan_source", &R::exact_frame_pack_bound_to_plan_source),
      json::required("extraction_manifest_sha256_match", &R::extraction_manifest_sha256_match),
      json::required("healthy_profile_sha256_match", &R::healthy_profile_sha256_match),
      json::required("audio_track_omitted", &R::audio_track_omitted),
      json::required("recording_identity_neutralized", &R::recording_identity_neutralized),
      json::required("output_limit_enforced_before_publication", &R::output_limit_enforced_before_publication),
      json::required("final_input_hashes_recomputed", &R::final_input_hashes_recomputed),
      json::required("input_mutation_api_exposed", &R::input_mutation_api_exposed),
      json::required("input_writes_performed", &R::input_writes_performed),
      json::required("output_creation_mode", &R::output_creation_mode));
}

struct SynthesisRunInputFile {
  std::string path;
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string open_mode;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisRunInputFile>) {
  using R = json::declared<SynthesisRunInputFile, N>;
  return json::record<R>("SynthesisRunInputFile", json::required("path", &R::path, json::as_path),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("open_mode", &R::open_mode));
}

struct SynthesisPostValidation {
  bool complete_atom_tree = true;
  uint64_t braw_video_track_count = 1;
  uint64_t audio_track_count = 0;
  uint64_t validated_frame_count = 0;
  uint64_t rejected_frame_candidate_count = 0;  // outside every validated frame
  uint64_t adjacent_validated_overlap_count = 0;
  uint64_t indexed_braw_video_sample_count = 0;
  bool index_and_validated_candidates_exactly_agree = true;
  bool official_sdk_decode_attempted = false;
  bool playable_container_structurally_supported = true;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisPostValidation>) {
  using R = json::declared<SynthesisPostValidation, N>;
  return json::record<R>(
      "SynthesisPostValidation", json::required("complete_atom_tree", &R::complete_atom_tree),
      json::required("braw_video_track_count", &R::braw_video_track_count),
      json::required("audio_track_count", &R::audio_track_count),
      json::required("validated_frame_count", &R::validated_frame_count),
      json::required("rejected_frame_candidate_count", &R::rejected_frame_candidate_count),
      json::required("adjacent_validated_overlap_count", &R::adjacent_validated_overlap_count),
      json::required("indexed_braw_video_sample_count", &R::indexed_braw_video_sample_count),
      json::required("index_and_validated_candidates_exactly_agree",
                     &R::index_and_validated_candidates_exactly_agree),
      json::required("official_sdk_decode_attempted", &R::official_sdk_decode_attempted),
      json::required("playable_container_structurally_supported", &R::playable_container_structurally_supported));
}

// The three sentences of "limitations".
const std::vector<std::string>& synthesis_run_limitations();

struct SynthesisRunReport {
  uint32_t schema_version = 1;
  std::string purpose{kPurpose};
  SynthesisRunExecution execution;
  SynthesisRunSafety safety;
  SynthesisRunInputFile extraction_manifest;
  SynthesisRunInputFile healthy_profile;
  synthesize::SynthesisReport synthesis;
  SynthesisPostValidation post_validation;
  std::string report_path;
};

// The document, key by key as it goes; "synthesis" is the core's own document
// (synthesize::write_report). Hand-written because that member is written by its own writer.
common::Status write_synthesis_run_report(json::DocumentWriter& out, const SynthesisRunReport& report);

// The report's ceiling for `frames` frames: 32 MiB and 2,048 bytes per frame.
uint64_t report_ceiling_bytes(uint64_t frames);

struct SynthesisRunResult {
  SynthesisRunReport report;
  std::string report_path;
};

// ---------------------------------------------------------------------------------------
// The run.

struct SynthesisRequest {
  std::string frame_pack;
  std::string extraction_manifest;
  std::string healthy_profile;
  uint64_t expected_group_id = 0;
  std::string job_id;
  std::string operation_id;
  std::string output_role;
  uint64_t maximum_output_bytes = 0;
  std::string extraction_manifest_sha256;
  std::string healthy_profile_sha256;
};

// What the run stands on besides its inputs. Tests act between the synthesis and the
// post-validation (to change an input); a failure returned ends the run as a failed
// post-validation would.
struct SynthesisRunServices {
  std::function<common::Status()> after_synthesis;
};

common::Result<SynthesisRunResult> execute_synthesis(const SynthesisRequest& request,
                                                     const run_output::RunOutputRoot& output_root,
                                                     const SynthesisRunServices& services = {});

// The text form, lines ending in a line feed.
std::string print_synthesis_run(const SynthesisRunReport& report, const std::string& report_path);

}  // namespace recovery_synthesize
