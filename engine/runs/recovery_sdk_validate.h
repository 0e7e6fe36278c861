// The SDK validation of a synthesized BRAW: the engine never loads the RAW SDK itself; it runs
// the frame validator `dovrin-frameverify` once per frame and holds each answer to a fixed
// contract (`run_sdk_helper_contract`, shared with the preview renderer), and the validation run
// (`execute_sdk_validation`) decodes the first, middle and last frames of a file that a
// synthesis run produced, proves that the file, its synthesis report and the validator are the
// ones pinned by digest before and after the decoding, and publishes one bounded report.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/runs/run_output.h"
#include "engine/sources/source.h"

namespace recovery_sdk_validate {

// ---------------------------------------------------------------------------------------
// The validator contract

// What the engine keeps of the validator's streams: more is refused after it has ended.
inline constexpr size_t kHelperOutputCapBytes = 1'048'576;
inline constexpr size_t kHelperErrorCapBytes = 65'536;
inline constexpr uint32_t kHelperSchemaVersion = 7;

// One frame's answer of the validator, in the order the reports write it.
struct SdkHelperFrameResult {
  uint32_t schema_version = 0;
  std::string clip;
  std::string compiled_header_sdk_version;
  std::string runtime_sdk_version;
  uint64_t clip_frame_count = 0;
  uint64_t reference_frame = 0;
  uint32_t clip_width = 0;
  uint32_t clip_height = 0;
  double clip_frame_rate = 0;
  std::string api_result;
  std::optional<std::string> failure_stage;
  bool decoded = false;
  bool processed = false;
  uint32_t processed_width = 0;
  uint32_t processed_height = 0;
  uint64_t processed_resource_size = 0;
  std::string processed_fnv1a64;
  std::optional<std::string> output_ppm;
  bool output_written = false;
  // Filled by the contract from what it observed: the exit status, or -1 for a signal.
  int32_t process_exit_status = 0;

  friend bool operator==(const SdkHelperFrameResult&, const SdkHelperFrameResult&) = default;
};

// Unknown keys are skipped (the validator writes many more), a listed key given twice, a missing
// one of the 17 required ones, a wrong type or an integer out of range make the record
// unreadable; null for the two optional texts reads as absent.
template <int N = 0>
constexpr auto json_record(json::tag<SdkHelperFrameResult>) {
  using R = json::declared<SdkHelperFrameResult, N>;
  return json::record<R>("SdkHelperFrameResult", json::required("schema_version", &R::schema_version),
                         json::required("clip", &R::clip),
                         json::required("compiled_header_sdk_version", &R::compiled_header_sdk_version),
                         json::required("runtime_sdk_version", &R::runtime_sdk_version),
                         json::required("clip_frame_count", &R::clip_frame_count),
                         json::required("reference_frame", &R::reference_frame),
                         json::required("clip_width", &R::clip_width), json::required("clip_height", &R::clip_height),
                         json::required("clip_frame_rate", &R::clip_frame_rate),
                         json::required("api_result", &R::api_result),
                         json::optional("failure_stage", &R::failure_stage), json::required("decoded", &R::decoded),
                         json::required("processed", &R::processed),
                         json::required("processed_width", &R::processed_width),
                         json::required("processed_height", &R::processed_height),
                         json::required("processed_resource_size", &R::processed_resource_size),
                         json::required("processed_fnv1a64", &R::processed_fnv1a64),
                         json::optional("output_ppm", &R::output_ppm),
                         json::required("output_written", &R::output_written),
                         json::defaulted("process_exit_status", &R::process_exit_status))
      .objects_only();
}

// One validator answer as printed: one object of the record's form, blank space around it and
// nothing else. The error is the JSON reader's description of the fault.
common::Result<SdkHelperFrameResult> read_frame_result(std::string_view text);

// The validator program: its descriptor, opened (and hashed) by the caller, is what is started,
// so a file swapped in at its path afterwards is never run; `path` is its canonical path, the
// program name the validator sees.
struct HelperProgram {
  int descriptor = -1;
  std::string path;
};

// How long a frame may take. Tests shorten the limit; the message keeps naming 120 seconds.
struct ContractTiming {
  std::chrono::milliseconds timeout{120'000};
};

// Runs the validator on one frame of `clip` and holds the answer to the contract: "--clip",
// the clip, "--reference-frame", the index, and "--output-ppm" with `output_ppm` in picture mode.
// Both streams are drained while it runs (at most the cap and one byte kept of each), the
// environment and working folder are the engine's, standard input is /dev/null. Fails with the
// contract's messages; returns the record with "process_exit_status" as observed.
common::Result<SdkHelperFrameResult> run_sdk_helper_contract(const HelperProgram& helper, const std::string& clip,
                                                             uint64_t frame_index,
                                                             std::string_view expected_sdk_version,
                                                             uint64_t expected_clip_frame_count,
                                                             const std::optional<std::string>& output_ppm,
                                                             const ContractTiming& timing = {});

// Whether two paths name the same path component by component: repeated separators, a trailing
// separator and "." components make no difference; an absolute path never equals a relative one.
bool same_path(std::string_view a, std::string_view b);

// ---------------------------------------------------------------------------------------
// The synthesis run report as this run reads it

struct SynthesisExecutionInput {
  std::string operation;
  uint32_t operations_executed = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisExecutionInput>) {
  using R = json::declared<SynthesisExecutionInput, N>;
  return json::record<R>("SynthesisExecutionInput", json::required("operation", &R::operation),
                         json::required("operations_executed", &R::operations_executed))
      .objects_only();
}

struct SynthesisSafetyInput {
  bool audio_track_omitted = false;
  bool recording_identity_neutralized = false;
  bool final_input_hashes_recomputed = false;
  bool input_writes_performed = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisSafetyInput>) {
  using R = json::declared<SynthesisSafetyInput, N>;
  return json::record<R>("SynthesisSafetyInput", json::required("audio_track_omitted", &R::audio_track_omitted),
                         json::required("recording_identity_neutralized", &R::recording_identity_neutralized),
                         json::required("final_input_hashes_recomputed", &R::final_input_hashes_recomputed),
                         json::required("input_writes_performed", &R::input_writes_performed))
      .objects_only();
}

// The embedded synthesis report: six keys of it; its per-frame "segments" and "slice_damage"
// are passed over unread.
struct SynthesisOutputInput {
  std::string output;
  uint64_t output_bytes = 0;
  std::string output_sha256;
  uint64_t video_frames = 0;
  uint64_t audio_chunks = 0;
  uint64_t audio_samples = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisOutputInput>) {
  using R = json::declared<SynthesisOutputInput, N>;
  return json::record<R>("SynthesisOutputInput", json::required("output", &R::output),
                         json::required("output_bytes", &R::output_bytes),
                         json::required("output_sha256", &R::output_sha256),
                         json::required("video_frames", &R::video_frames),
                         json::required("audio_chunks", &R::audio_chunks),
                         json::required("audio_samples", &R::audio_samples))
      .objects_only();
}

struct SynthesisValidationInput {
  bool complete_atom_tree = false;
  uint64_t audio_track_count = 0;
  bool index_and_validated_candidates_exactly_agree = false;
  bool playable_container_structurally_supported = false;
  bool official_sdk_decode_attempted = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisValidationInput>) {
  using R = json::declared<SynthesisValidationInput, N>;
  return json::record<R>(
             "SynthesisValidationInput", json::required("complete_atom_tree", &R::complete_atom_tree),
             json::required("audio_track_count", &R::audio_track_count),
             json::required("index_and_validated_candidates_exactly_agree",
                            &R::index_and_validated_candidates_exactly_agree),
             json::required("playable_container_structurally_supported", &R::playable_container_structurally_supported),
             json::required("official_sdk_decode_attempted", &R::official_sdk_decode_attempted))
      .objects_only();
}

struct SynthesisReportInput {
  uint32_t schema_version = 0;
  SynthesisExecutionInput execution;
  SynthesisSafetyInput safety;
  SynthesisOutputInput synthesis;
  SynthesisValidationInput post_validation;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisReportInput>) {
  using R = json::declared<SynthesisReportInput, N>;
  return json::record<R>("SynthesisReportInput", json::required("schema_version", &R::schema_version),
                         json::required("execution", &R::execution), json::required("safety", &R::safety),
                         json::required("synthesis", &R::synthesis),
                         json::required("post_validation", &R::post_validation))
      .objects_only();
}

// The report read as a stream through `report` (its whole length; the per-frame lists passed
// over unbuilt), with the SHA-256 of the very bytes parsed. A reader fault fails with "synthesis
// report is not compatible schema-1 JSON" and the reader's description; bytes that change
// length meanwhile with "synthesis report changed while it was read".
struct ReadSynthesisReport {
  SynthesisReportInput view;
  std::string sha256;
};
common::Result<ReadSynthesisReport> read_synthesis_report(const source::ReadAt& report);

// The largest synthesis run report read: the synthesis run's own ceiling for its largest
// accepted frame count (32 MiB and 2,048 bytes per frame).
inline constexpr uint64_t kMaxSynthesisFrames = 999'999;
inline constexpr uint64_t kSynthesisReportMaxBytes = 33'554'432 + 2'048 * kMaxSynthesisFrames;

// ---------------------------------------------------------------------------------------
// The run's report

struct SdkExecution {
  std::string operation;
  std::string operation_id;
  std::string job_id;
  std::string output_role;
  std::string expected_sdk_version;
  uint64_t maximum_frame_checks = 0;
  uint64_t actual_frame_checks = 0;
  std::vector<uint64_t> selected_frame_indices;
  uint64_t maximum_report_bytes = 0;
  uint32_t operations_executed = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkExecution>) {
  using R = json::declared<SdkExecution, N>;
  return json::record<R>("SdkExecution", json::required("operation", &R::operation),
                         json::required("operation_id", &R::operation_id), json::required("job_id", &R::job_id),
                         json::required("output_role", &R::output_role),
                         json::required("expected_sdk_version", &R::expected_sdk_version),
                         json::required("maximum_frame_checks", &R::maximum_frame_checks),
                         json::required("actual_frame_checks", &R::actual_frame_checks),
                         json::required("selected_frame_indices", &R::selected_frame_indices),
                         json::required("maximum_report_bytes", &R::maximum_report_bytes),
                         json::required("operations_executed", &R::operations_executed))
      .objects_only();
}

struct SdkSafety {
  bool synthesized_braw_bound_to_plan_source = true;
  bool synthesis_report_sha256_match = true;
  bool sdk_helper_sha256_match = true;
  bool synthesis_report_chain_validated = true;
  bool official_sdk_read_only_decode_attempted = true;
  bool preview_files_created = false;
  bool input_mutation_api_exposed = false;
  bool input_writes_performed = false;
  bool final_input_hashes_recomputed = true;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkSafety>) {
  using R = json::declared<SdkSafety, N>;
  return json::record<R>(
             "SdkSafety",
             json::required("synthesized_braw_bound_to_plan_source", &R::synthesized_braw_bound_to_plan_source),
             json::required("synthesis_report_sha256_match", &R::synthesis_report_sha256_match),
             json::required("sdk_helper_sha256_match", &R::sdk_helper_sha256_match),
             json::required("synthesis_report_chain_validated", &R::synthesis_report_chain_validated),
             json::required("official_sdk_read_only_decode_attempted", &R::official_sdk_read_only_decode_attempted),
             json::required("preview_files_created", &R::preview_files_created),
             json::required("input_mutation_api_exposed", &R::input_mutation_api_exposed),
             json::required("input_writes_performed", &R::input_writes_performed),
             json::required("final_input_hashes_recomputed", &R::final_input_hashes_recomputed))
      .objects_only();
}

inline constexpr std::string_view kRetainedHandle = "retained-read-only-handle";
inline constexpr std::string_view kReadOnly = "read-only";

// One input file as the report binds it.
struct FileIdentity {
  std::string path;
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string open_mode;
};
template <int N = 0>
constexpr auto json_record(json::tag<FileIdentity>) {
  using R = json::declared<FileIdentity, N>;
  return json::record<R>("FileIdentity", json::required("path", &R::path, json::as_path),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("open_mode", &R::open_mode))
      .objects_only();
}

// What the independent structural check of the synthesized file found.
struct StructuralPreflight {
  bool complete_atom_tree = false;
  uint64_t validated_frame_count = 0;
  uint64_t rejected_frame_candidate_count = 0;
  uint64_t indexed_braw_video_sample_count = 0;
  bool index_and_validated_candidates_exactly_agree = false;
  friend bool operator==(const StructuralPreflight&, const StructuralPreflight&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<StructuralPreflight>) {
  using R = json::declared<StructuralPreflight, N>;
  return json::record<R>("StructuralPreflight", json::required("complete_atom_tree", &R::complete_atom_tree),
                         json::required("validated_frame_count", &R::validated_frame_count),
                         json::required("rejected_frame_candidate_count", &R::rejected_frame_candidate_count),
                         json::required("indexed_braw_video_sample_count", &R::indexed_braw_video_sample_count),
                         json::required("index_and_validated_candidates_exactly_agree",
                                        &R::index_and_validated_candidates_exactly_agree))
      .objects_only();
}

struct SdkValidationRunReport {
  uint32_t schema_version = 1;
  std::string purpose;
  SdkExecution execution;
  SdkSafety safety;
  FileIdentity source;
  FileIdentity synthesis_report;
  FileIdentity sdk_helper;
  StructuralPreflight structural_preflight;
  std::vector<SdkHelperFrameResult> frame_results;
  bool passed = false;
  std::string report_path;
  std::vector<std::string> limitations;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkValidationRunReport>) {
  using R = json::declared<SdkValidationRunReport, N>;
  return json::record<R>("SdkValidationRunReport", json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose), json::required("execution", &R::execution),
                         json::required("safety", &R::safety), json::required("source", &R::source),
                         json::required("synthesis_report", &R::synthesis_report),
                         json::required("sdk_helper", &R::sdk_helper),
                         json::required("structural_preflight", &R::structural_preflight),
                         json::required("frame_results", &R::frame_results), json::required("passed", &R::passed),
                         json::required("report_path", &R::report_path, json::as_path),
                         json::required("limitations", &R::limitations))
      .objects_only();
}

inline constexpr std::string_view kOperation = "validate_sdk_representative_v1";
inline constexpr std::string_view kReportLabel = "SDK validation report";

// ---------------------------------------------------------------------------------------
// The run

// The run's inputs and limits, as the command line gives them (forms checked by the caller).
struct SdkValidationRequest {
  std::string synthesized_braw;
  std::string synthesis_report;
  std::string sdk_helper;
  std::string job_id;
  std::string operation_id;
  std::string output_role;
  std::string expected_sdk_version = "5.1";
  uint64_t maximum_frame_checks = 3;
  uint64_t maximum_report_bytes = 16 * 1'048'576;
  uint64_t source_size_bytes = 0;
  std::string source_sha256;
  std::string synthesis_report_sha256;
  std::string sdk_helper_sha256;
};

// What tests shorten: the validator's time limit and the largest synthesis report read.
struct SdkValidationLimits {
  ContractTiming timing;
  uint64_t synthesis_report_max_bytes = kSynthesisReportMaxBytes;
};

struct SdkValidationRunResult {
  SdkValidationRunReport report;
  std::string report_path;
};

// The whole run; returns only after the report is published. Nothing is created before the
// report, and a failure leaves the output root as it was.
common::Result<SdkValidationRunResult> execute_sdk_validation(const SdkValidationRequest& request,
                                                              const run_output::RunOutputRoot& root,
                                                              const SdkValidationLimits& limits = {});

// The synthesized BRAW as the run holds it: open from the first hash to the last.
struct HeldFile {
  std::string canonical_path;
  uint64_t size_bytes = 0;
  std::string sha256;
};

// The synthesis report belongs to this file and is eligible for a separate validation.
common::Status validate_synthesis_chain(const HeldFile& braw, const SynthesisReportInput& report);

// Atoms, sample tables, a frame scan and their agreement, with F frames expected.
common::Result<StructuralPreflight> validate_structure(const source::ReadAt& braw, uint64_t expected_frames);

// First, middle and last of `frame_count` frames, at most `maximum_checks` of them, no repeats.
std::vector<uint64_t> representative_indices(uint64_t frame_count, uint64_t maximum_checks);

// One file identity of the report.
FileIdentity artifact(const std::string& path, uint64_t size_bytes, const std::string& sha256,
                      std::string_view open_mode);

// Whether every frame decoded and processed cleanly.
bool frames_passed(const std::vector<SdkHelperFrameResult>& results);

// The text form, lines ending in a line feed.
std::string print_sdk_validation_run(const SdkValidationRunReport& report, const std::string& report_path);

// The frames a BRAW frame scan finds in a file, kept small per frame for files of a million:
// validated frames with their byte ranges, and the rejected candidates that lie outside every
// validated frame (a "bmdf" inside compressed slice data is part of its frame, not a stray).
struct FrameCensus {
  struct Frame {
    uint64_t start = 0;
    uint64_t end = 0;  // exclusive
  };
  std::vector<Frame> validated;
  uint64_t rejected_outside_frames = 0;
  uint64_t adjacent_validated_overlaps = 0;
  bool candidate_limit_reached = false;
};
inline constexpr uint64_t kCensusCandidateLimit = 1'000'000;
common::Result<FrameCensus> census_frames(const source::ReadAt& source, uint64_t chunk_size,
                                          uint64_t max_candidates);

}  // namespace recovery_sdk_validate
