// Watermarked customer previews of a synthesized BRAW that passed SDK validation: the reading
// views of the two run reports the preview is bound to, the checks that tie them to the BRAW and
// the validator, the frame selection, the new preview folder, and the renderer that has the
// validator decode each selected frame into a PPM, scales it, burns the watermark in and writes
// it as a PNG, then publishes "preview-report.json" last.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/runs/recovery_sdk_validate.h"
#include "engine/sources/source.h"

namespace recovery_preview {

namespace rsv = recovery_sdk_validate;

// ---------------------------------------------------------------------------------------
// The synthesis run report as the preview reads it

struct SynthesisExecutionInput {
  std::string operation;
  uint64_t group_id = 0;
  uint32_t operations_executed = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisExecutionInput>) {
  using R = json::declared<SynthesisExecutionInput, N>;
  return json::record<R>("SynthesisExecutionInput", json::required("operation", &R::operation),
                         json::required("group_id", &R::group_id),
                         json::required("operations_executed", &R::operations_executed))
      .objects_only();
}

using SynthesisSafetyInput = rsv::SynthesisSafetyInput;
using SynthesisOutputInput = rsv::SynthesisOutputInput;

struct SynthesisValidationInput {
  bool complete_atom_tree = false;
  uint64_t audio_track_count = 0;
  bool index_and_validated_candidates_exactly_agree = false;
  bool playable_container_structurally_supported = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisValidationInput>) {
  using R = json::declared<SynthesisValidationInput, N>;
  return json::record<R>(
             "SynthesisValidationInput", json::required("complete_atom_tree", &R::complete_atom_tree),
             json::required("audio_track_count", &R::audio_track_count),
             json::required("index_and_validated_candidates_exactly_agree",
                            &R::index_and_validated_candidates_exactly_agree),
             json::required("playable_container_structurally_supported", &R::playable_container_structurally_supported))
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

// ---------------------------------------------------------------------------------------
// The SDK validation run report as the preview reads it

struct SdkExecutionInput {
  std::string operation;
  std::string expected_sdk_version;
  uint32_t operations_executed = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkExecutionInput>) {
  using R = json::declared<SdkExecutionInput, N>;
  return json::record<R>("SdkExecutionInput", json::required("operation", &R::operation),
                         json::required("expected_sdk_version", &R::expected_sdk_version),
                         json::required("operations_executed", &R::operations_executed))
      .objects_only();
}

struct SdkSafetyInput {
  bool synthesized_braw_bound_to_plan_source = false;
  bool synthesis_report_sha256_match = false;
  bool sdk_helper_sha256_match = false;
  bool synthesis_report_chain_validated = false;
  bool official_sdk_read_only_decode_attempted = false;
  bool preview_files_created = false;
  bool input_writes_performed = false;
  bool final_input_hashes_recomputed = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkSafetyInput>) {
  using R = json::declared<SdkSafetyInput, N>;
  return json::record<R>(
             "SdkSafetyInput",
             json::required("synthesized_braw_bound_to_plan_source", &R::synthesized_braw_bound_to_plan_source),
             json::required("synthesis_report_sha256_match", &R::synthesis_report_sha256_match),
             json::required("sdk_helper_sha256_match", &R::sdk_helper_sha256_match),
             json::required("synthesis_report_chain_validated", &R::synthesis_report_chain_validated),
             json::required("official_sdk_read_only_decode_attempted", &R::official_sdk_read_only_decode_attempted),
             json::required("preview_files_created", &R::preview_files_created),
             json::required("input_writes_performed", &R::input_writes_performed),
             json::required("final_input_hashes_recomputed", &R::final_input_hashes_recomputed))
      .objects_only();
}

struct ArtifactInput {
  std::string path;
  std::string sha256;
  uint64_t size_bytes = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<ArtifactInput>) {
  using R = json::declared<ArtifactInput, N>;
  return json::record<R>("ArtifactInput", json::required("path", &R::path), json::required("sha256", &R::sha256),
                         json::required("size_bytes", &R::size_bytes))
      .objects_only();
}

// The same five keys the SDK validation run writes, read by its own declaration.
using StructuralPreflightInput = rsv::StructuralPreflight;

struct SdkValidationReportInput {
  uint32_t schema_version = 0;
  SdkExecutionInput execution;
  SdkSafetyInput safety;
  ArtifactInput source;
  ArtifactInput synthesis_report;
  ArtifactInput sdk_helper;
  StructuralPreflightInput structural_preflight;
  std::vector<rsv::SdkHelperFrameResult> frame_results;
  bool passed = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkValidationReportInput>) {
  using R = json::declared<SdkValidationReportInput, N>;
  return json::record<R>("SdkValidationReportInput", json::required("schema_version", &R::schema_version),
                         json::required("execution", &R::execution), json::required("safety", &R::safety),
                         json::required("source", &R::source),
                         json::required("synthesis_report", &R::synthesis_report),
                         json::required("sdk_helper", &R::sdk_helper),
                         json::required("structural_preflight", &R::structural_preflight),
                         json::required("frame_results", &R::frame_results), json::required("passed", &R::passed))
      .objects_only();
}

// The largest inputs read: the synthesis run report as that run writes it for its largest frame
// count, the SDK validation report, the validator program, one validator picture.
inline constexpr uint64_t kSynthesisReportMaxBytes = rsv::kSynthesisReportMaxBytes;
inline constexpr uint64_t kSdkReportMaxBytes = 33'554'432;
inline constexpr uint64_t kHelperMaxBytes = 268'435'456;
inline constexpr uint64_t kPpmMaxBytes = 268'435'456;

// A report read through the handle held since it was hashed: parsed as a stream (what the view
// does not name is passed over unbuilt) and hashed again on the way; bytes that differ from
// `sha256` fail with "{what} changed while it was read", a reader fault with `unreadable` and
// the reader's description.
common::Result<SynthesisReportInput> read_synthesis_report(const source::ReadAt& held, const std::string& sha256);
common::Result<SdkValidationReportInput> read_sdk_validation_report(const source::ReadAt& held,
                                                                    const std::string& sha256);

// ---------------------------------------------------------------------------------------
// The checks before rendering

// The canonical path of a regular file of 1 to `maximum_bytes` bytes.
common::Result<std::string> bounded_regular_file(const std::string& path, uint64_t maximum_bytes);

struct BrawIdentity {
  std::string canonical_path;
  uint64_t size_bytes = 0;
  std::string sha256;
};

common::Status validate_synthesis(const SynthesisReportInput& report, const BrawIdentity& braw);

struct BoundFile {
  std::string canonical_path;
  std::string sha256;
};

common::Status validate_sdk_chain(const SdkValidationReportInput& report, const BrawIdentity& braw,
                                  const BoundFile& synthesis_report, const BoundFile& sdk_helper,
                                  uint64_t frame_count);

// Ascending, without repeats; the first and the last frame always among them.
std::vector<uint64_t> evenly_spaced_indices(uint64_t frame_count, uint64_t maximum);

// Creates exactly the folder the path names under its canonical parent; returns its path.
common::Result<std::string> create_new_output_directory(const std::string& path);

// Removes a preview folder that this run created: its entries through the folder's own
// descriptor (no link followed, nothing outside it touched), then the folder. Errors ignored.
void remove_preview_directory(const std::string& path);

// ---------------------------------------------------------------------------------------
// Pictures

// RGB, three bytes a pixel, rows top to bottom without gaps.
struct PreviewPicture {
  uint64_t width = 0;
  uint64_t height = 0;
  std::vector<uint8_t> pixels;
};

// The pixels of a validator picture where they were read.
struct PpmView {
  uint64_t width = 0;
  uint64_t height = 0;
  std::span<const uint8_t> pixels;
};

// The next blank-separated header token from `position`; the position moves past it.
common::Result<std::string> ppm_token(std::span<const uint8_t> bytes, size_t& position);

// A P6 header of four tokens, one blank byte after the maximum, then exactly the pixels.
common::Result<PpmView> read_ppm(std::span<const uint8_t> bytes);

// Nearest neighbour into at most 960 x 540, halves rounded away from zero; a picture that fits
// keeps its size.
PreviewPicture scale_to_preview(const PpmView& picture);

// The watermark's scale for a preview width: width / 240, within 2 to 5.
uint64_t watermark_scale(uint64_t width);

// White 5 x 7 capitals, each cell s x s pixels, 6 x s pixels a character; clipped, never wrapped.
void draw_text(PreviewPicture& picture, uint64_t left, uint64_t top, uint64_t scale, std::string_view text);

// The bottom band with "REELKEEP PREVIEW" and the top-left badge with "PREVIEW", in place.
void burn_watermark(PreviewPicture& picture);

inline constexpr std::string_view kWatermarkText = "REELKEEP PREVIEW";
inline constexpr std::string_view kBadgeText = "PREVIEW";

// ---------------------------------------------------------------------------------------
// The report

struct PreviewSource {
  std::string path;
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string open_mode;
};
template <int N = 0>
constexpr auto json_record(json::tag<PreviewSource>) {
  using R = json::declared<PreviewSource, N>;
  return json::record<R>("PreviewSource", json::required("path", &R::path, json::as_path),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("open_mode", &R::open_mode))
      .objects_only();
}

struct PreviewValidationChain {
  std::string synthesis_report_path;
  std::string synthesis_report_sha256;
  std::string sdk_validation_report_path;
  std::string sdk_validation_report_sha256;
  std::string sdk_helper_path;
  std::string sdk_helper_sha256;
  std::string sdk_version;
  bool prior_sdk_validation_passed = true;
};
template <int N = 0>
constexpr auto json_record(json::tag<PreviewValidationChain>) {
  using R = json::declared<PreviewValidationChain, N>;
  return json::record<R>("PreviewValidationChain",
                         json::required("synthesis_report_path", &R::synthesis_report_path, json::as_path),
                         json::required("synthesis_report_sha256", &R::synthesis_report_sha256),
                         json::required("sdk_validation_report_path", &R::sdk_validation_report_path, json::as_path),
                         json::required("sdk_validation_report_sha256", &R::sdk_validation_report_sha256),
                         json::required("sdk_helper_path", &R::sdk_helper_path, json::as_path),
                         json::required("sdk_helper_sha256", &R::sdk_helper_sha256),
                         json::required("sdk_version", &R::sdk_version),
                         json::required("prior_sdk_validation_passed", &R::prior_sdk_validation_passed))
      .objects_only();
}

struct PreviewSafety {
  bool exact_source_identity_recomputed_before_render = true;
  bool exact_source_identity_recomputed_after_render = true;
  bool synthesis_and_sdk_reports_cross_bound = true;
  bool sdk_helper_identity_recomputed = true;
  bool output_directory_create_new = true;
  bool every_frame_visibly_watermarked = true;
  bool preview_is_recovery_evidence = false;
  bool audio_created = false;
  bool source_writes_performed = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<PreviewSafety>) {
  using R = json::declared<PreviewSafety, N>;
  return json::record<R>(
             "PreviewSafety",
             json::required("exact_source_identity_recomputed_before_render",
                            &R::exact_source_identity_recomputed_before_render),
             json::required("exact_source_identity_recomputed_after_render",
                            &R::exact_source_identity_recomputed_after_render),
             json::required("synthesis_and_sdk_reports_cross_bound", &R::synthesis_and_sdk_reports_cross_bound),
             json::required("sdk_helper_identity_recomputed", &R::sdk_helper_identity_recomputed),
             json::required("output_directory_create_new", &R::output_directory_create_new),
             json::required("every_frame_visibly_watermarked", &R::every_frame_visibly_watermarked),
             json::required("preview_is_recovery_evidence", &R::preview_is_recovery_evidence),
             json::required("audio_created", &R::audio_created),
             json::required("source_writes_performed", &R::source_writes_performed))
      .objects_only();
}

struct PreviewPlayback {
  std::string kind = "evenly_spaced_looping_storyboard";
  uint32_t frame_interval_milliseconds = 650;
  bool loops_in_gui = true;
  bool audio_present = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<PreviewPlayback>) {
  using R = json::declared<PreviewPlayback, N>;
  return json::record<R>("PreviewPlayback", json::required("kind", &R::kind),
                         json::required("frame_interval_milliseconds", &R::frame_interval_milliseconds),
                         json::required("loops_in_gui", &R::loops_in_gui),
                         json::required("audio_present", &R::audio_present))
      .objects_only();
}

struct PreviewWatermark {
  std::string text = std::string(kWatermarkText);
  std::string placement = "burned_in_bottom_band_and_top_badge";
  bool burned_into_pixels = true;
};
template <int N = 0>
constexpr auto json_record(json::tag<PreviewWatermark>) {
  using R = json::declared<PreviewWatermark, N>;
  return json::record<R>("PreviewWatermark", json::required("text", &R::text),
                         json::required("placement", &R::placement),
                         json::required("burned_into_pixels", &R::burned_into_pixels))
      .objects_only();
}

struct PreviewFrame {
  uint64_t sequence_index = 0;
  uint64_t source_frame_index = 0;
  std::string path;
  uint64_t size_bytes = 0;
  std::string sha256;
  bool sdk_decoded = false;
  bool sdk_processed = false;
  bool watermark_burned_in = true;
};
template <int N = 0>
constexpr auto json_record(json::tag<PreviewFrame>) {
  using R = json::declared<PreviewFrame, N>;
  return json::record<R>("PreviewFrame", json::required("sequence_index", &R::sequence_index),
                         json::required("source_frame_index", &R::source_frame_index),
                         json::required("path", &R::path, json::as_path), json::required("size_bytes", &R::size_bytes),
                         json::required("sha256", &R::sha256), json::required("sdk_decoded", &R::sdk_decoded),
                         json::required("sdk_processed", &R::sdk_processed),
                         json::required("watermark_burned_in", &R::watermark_burned_in))
      .objects_only();
}

struct WatermarkedPreviewReport {
  uint32_t schema_version = 1;
  std::string purpose;
  PreviewSource source;
  PreviewValidationChain validation_chain;
  PreviewSafety safety;
  uint64_t group_id = 0;
  uint64_t source_frame_count = 0;
  std::vector<uint64_t> selected_frame_indices;
  uint64_t preview_width = 0;
  uint64_t preview_height = 0;
  PreviewPlayback playback;
  PreviewWatermark watermark;
  std::vector<PreviewFrame> frames;
  uint64_t preview_media_bytes = 0;
  uint64_t maximum_output_bytes = 0;
  std::string output_directory;
  std::string report_path;
  std::vector<std::string> limitations;
};
template <int N = 0>
constexpr auto json_record(json::tag<WatermarkedPreviewReport>) {
  using R = json::declared<WatermarkedPreviewReport, N>;
  return json::record<R>(
             "WatermarkedPreviewReport", json::required("schema_version", &R::schema_version),
             json::required("purpose", &R::purpose), json::required("source", &R::source),
             json::required("validation_chain", &R::validation_chain), json::required("safety", &R::safety),
             json::required("group_id", &R::group_id), json::required("source_frame_count", &R::source_frame_count),
             json::required("selected_frame_indices", &R::selected_frame_indices),
             json::required("preview_width", &R::preview_width), json::required("preview_height", &R::preview_height),
             json::required("playback", &R::playback), json::required("watermark", &R::watermark),
             json::required("frames", &R::frames), json::required("preview_media_bytes", &R::preview_media_bytes),
             json::required("maximum_output_bytes", &R::maximum_output_bytes),
             json::required("output_directory", &R::output_directory, json::as_path),
             json::required("report_path", &R::report_path, json::as_path),
             json::required("limitations", &R::limitations))
      .objects_only();
}

// ---------------------------------------------------------------------------------------
// Rendering

// One input held read-only since it was hashed.
struct HeldInput {
  std::string canonical_path;
  const source::FileSource* file = nullptr;
  std::string sha256;
};

// What the command proved, borrowed by the renderer.
struct RenderInputs {
  HeldInput braw;
  HeldInput synthesis_report;
  HeldInput sdk_validation_report;
  HeldInput sdk_helper;
  const SdkValidationReportInput* sdk_report = nullptr;
  uint64_t group_id = 0;
  uint64_t frame_count = 0;
  std::vector<uint64_t> indices;
  std::string output_directory;
  uint64_t maximum_output_bytes = 0;
  rsv::ContractTiming timing;
};

// Renders every selected frame, then the report; on failure what it created may remain (the
// command removes the folder).
common::Result<WatermarkedPreviewReport> render_into_directory(const RenderInputs& inputs);

// The text form, lines ending in a line feed.
std::string print_watermarked_preview(const WatermarkedPreviewReport& report);

}  // namespace recovery_preview
