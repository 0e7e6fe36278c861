/*
 * Builds the JSON reports of a frame run, one flat object for each outcome: signature refusal,
 * version refusal or a frame that was attempted. Each writer fills a local Lines object, which
 * collects the text and sends it to the stream when it is destroyed at the end of the function.
 * The order of the calls is therefore the order of the keys, and nothing reaches the stream before
 * the last one. The three writers open with the same keys, so a reader can check the schema
 * version before anything else.
 */
#include "validator/frame/report.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "common/json.h"

namespace frameverify {

// The result goes into the report as it stands, with its quotes; callers must not add their own.
std::string jsonString(std::string_view text) { return json::quote(text); }

std::string hresultHex(raw_sdk::HRESULT status) {
  char text[16];
  // The cast prints the bit pattern, so a failure code that is negative as a signed number still
  // gives eight digits, such as 0x80070057. Ten characters and the terminator fit the buffer.
  std::snprintf(text, sizeof text, "0x%08x", static_cast<uint32_t>(status));
  return text;
}

std::string streamNumber(double value) {
  char text[32];
  // Six significant digits are kept: 23.976024 becomes 23.976 and 25.0 becomes 25. A nan or inf
  // would come out as a bare word that is not JSON, so callers with values from outside must test
  // them first.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

const char* lut_status_name(LutStatus status) {
  switch (status) {
    case LutStatus::not_requested: return "not_requested";
    case LutStatus::unavailable_optional: return "unavailable_optional";
    case LutStatus::not_present: return "not_present";
    case LutStatus::loaded: return "loaded";
    case LutStatus::resource_unavailable_optional: return "resource_unavailable_optional";
  }
  // Reached only by a value outside the enumeration. With no default case in the switch, a
  // compiler can warn when a new status is not handled.
  return "not_requested";
}

namespace {

// One key a line: "{\n", then `  "key": value` lines joined by ",\n", then "\n}\n".
class Lines {
 public:
  explicit Lines(std::ostream& out) : out_(out) { text_ = "{\n"; }
  // The value must already be valid JSON and the key must need no escaping, since both are copied
  // unchanged. The comma goes before each line but the first, so the last line needs no special
  // treatment.
  void raw(const char* key, std::string_view value) {
    if (!first_) text_ += ",\n";
    first_ = false;
    text_ += "  \"";
    text_ += key;
    text_ += "\": ";
    text_ += value;
  }
  void text(const char* key, std::string_view value) { raw(key, jsonString(value)); }
  // A null pointer gives the bare word null, while an empty string gives a quoted empty one;
  // readers can tell the two apart.
  void text_or_null(const char* key, const char* value) { raw(key, value == nullptr ? "null" : jsonString(value)); }
  void status(const char* key, raw_sdk::HRESULT value) { raw(key, "\"" + hresultHex(value) + "\""); }
  void number(const char* key, uint64_t value) { raw(key, std::to_string(value)); }
  void flag(const char* key, bool value) { raw(key, value ? "true" : "false"); }
  void real(const char* key, double value) { raw(key, streamNumber(value)); }
  ~Lines() {
    text_ += "\n}\n";
    out_ << text_;
  }

 private:
  // Held by reference and used in the destructor, so the stream must outlive this object.
  std::ostream& out_;
  std::string text_;
  bool first_ = true;
};

void head(Lines& lines, const std::string& clip, const std::string& compiled_header_version) {
  lines.number("schema_version", kReportSchemaVersion);
  lines.text("clip", clip);
  lines.text("compiled_header_sdk_version", compiled_header_version);
}

}  // namespace

void write_signature_refusal_report(std::ostream& out, const std::string& clip,
                                    const std::string& compiled_header_version,
                                    const sdk_preflight::Refusal& refusal) {
  Lines lines(out);
  head(lines, clip, compiled_header_version);
  lines.raw("runtime_sdk_version", "null");
  lines.text("sdk_framework_path", refusal.framework_path);
  lines.flag("sdk_vendor_signature_verified", false);
  // Written through raw because number takes an unsigned value: a status of -1 would come out as
  // 18446744073709551615.
  lines.raw("sdk_signature_status", std::to_string(refusal.status));
  // This code is fixed here and is not the answer of an SDK call; the signature status above
  // carries the actual cause.
  lines.status("api_result", static_cast<raw_sdk::HRESULT>(0x80070005u));
  lines.text("failure_stage", "sdk_signature_preflight");
  lines.flag("decoded", false);
  lines.flag("processed", false);
}

void write_abi_refusal_report(std::ostream& out, const std::string& clip, const std::string& compiled_header_version,
                              const std::string& runtime_version) {
  Lines lines(out);
  head(lines, clip, compiled_header_version);
  // An empty version means none was obtained and is reported as null, not as an empty string.
  lines.raw("runtime_sdk_version", runtime_version.empty() ? "null" : jsonString(runtime_version));
  lines.status("api_result", raw_sdk::E_INVALIDARG);
  lines.text("failure_stage", "sdk_abi_preflight");
  lines.flag("decoded", false);
  lines.flag("processed", false);
}

void write_frame_report(std::ostream& out, const FrameReportContext& context, const FrameResult& result) {
  Lines lines(out);
  head(lines, context.clip, context.compiled_header_version);
  lines.text("runtime_sdk_version", context.runtime_version);
  lines.text("sdk_framework_path", context.framework_path);
  // A constant, not a check: this report may be written only after the signature preflight has
  // passed.
  lines.flag("sdk_vendor_signature_verified", true);
  lines.text("sdk_vendor_team_identifier", raw_sdk::kVendorTeamIdentifier);
  lines.text("sdk_framework_identifier", raw_sdk::kFrameworkIdentifier);
  lines.number("clip_frame_count", result.clip_frame_count);
  lines.number("reference_frame", context.reference_frame);
  lines.number("clip_width", result.clip_width);
  lines.number("clip_height", result.clip_height);
  // A damaged clip may give a rate no JSON reader accepts (nan, inf): reported as not read.
  lines.real("clip_frame_rate", std::isfinite(result.clip_frame_rate) ? result.clip_frame_rate : 0.0);
  lines.number("indexed_bitstream_size", result.indexed_bitstream_size);
  lines.flag("custom_candidate", context.custom_candidate);
  // Without a candidate these keys are left out altogether, not written as null, so a reader must
  // allow for their absence.
  if (context.candidate != nullptr) {
    const CandidatePicture& c = *context.candidate;
    const Placement& p = result.placement;
    lines.text("candidate_source", context.candidate_source);
    lines.number("candidate_sample_offset", context.candidate_sample_offset);
    lines.number("candidate_metadata_size", c.metadata_size);
    lines.number("candidate_picture_size", c.picture_size);
    lines.number("candidate_slice_columns", c.slice_columns);
    lines.number("candidate_slice_rows", c.slice_rows);
    lines.number("candidate_raw_width", c.raw_width);
    lines.number("candidate_raw_height", c.raw_height);
    lines.number("candidate_slice_height", c.slice_height);
    lines.flag("candidate_buffer_placement_available", result.placement_available);
    // An offset of 0 is both the default and a possible position. It means a match only when the
    // match count is above 0; likewise the first marker's values count only when the marker count
    // is above 0.
    lines.number("candidate_buffer_offset", p.offset);
    lines.number("candidate_buffer_match_count", p.match_count);
    lines.number("candidate_buffer_braw_magic_count", p.marker_count);
    lines.number("first_candidate_buffer_braw_offset", p.first_marker_offset);
    lines.number("first_candidate_buffer_braw_declared_size", p.first_marker_declared_size);
    lines.number("reference_picture_size", p.reference_picture_size);
  }
  lines.status("api_result", result.api_result);
  lines.text_or_null("failure_stage", result.failure_stage);
  lines.text_or_null("clip_processing_attributes_method", result.attributes_method);
  lines.status("read_result", result.read_result);
  lines.status("frame_sensor_rate_result", result.frame_sensor_rate_result);
  // Both tests are needed: a failed query leaves no rate to report, and a successful one may still
  // yield a value JSON cannot hold. Unlike the clip's frame rate, which falls back to 0, an
  // unknown sensor rate is null.
  const bool rate_known = result.frame_sensor_rate_result == raw_sdk::S_OK && std::isfinite(result.frame_sensor_rate);
  lines.raw("frame_sensor_rate", rate_known ? streamNumber(result.frame_sensor_rate) : "null");
  lines.text("post_3d_lut_status", lut_status_name(result.post_3d_lut));
  lines.status("decode_setup_result", result.decode_setup_result);
  lines.status("decode_result", result.decode_result);
  lines.flag("decode_callback_received", result.decode_callback_received);
  lines.flag("decoded", result.decoded);
  lines.status("process_setup_result", result.process_setup_result);
  lines.status("process_result", result.process_result);
  lines.flag("process_callback_received", result.process_callback_received);
  lines.flag("processed", result.processed);
  lines.number("processed_width", result.processed_width);
  lines.number("processed_height", result.processed_height);
  lines.number("processed_resource_size", result.processed_resource_size);
  char fingerprint[24];
  // Quoted because many JSON readers keep numbers as doubles, which lose bits above 2^53. The
  // padding keeps the width fixed: 1 is written as 0x0000000000000001. With quotes and terminator
  // this takes 21 of the 24 bytes.
  std::snprintf(fingerprint, sizeof fingerprint, "\"0x%016" PRIx64 "\"", result.processed_fingerprint);
  lines.raw("processed_fnv1a64", fingerprint);
  // When this is false the values below are zeros from the defaults and say nothing about how
  // smooth the picture is.
  lines.flag("slice_boundary_metrics_available", result.slice.available);
  lines.number("slice_boundary_count", result.slice.count);
  lines.real("slice_boundary_mean_abs_diff", result.slice.mean_abs_diff);
  lines.real("slice_boundary_max_abs_diff", result.slice.max_abs_diff);
  // The three counts overlap: a seam of 30 is in the first two, and one of exactly 10 is in none.
  lines.number("slice_boundary_count_over_10", result.slice.count_over_10);
  lines.number("slice_boundary_count_over_25", result.slice.count_over_25);
  lines.number("slice_boundary_count_over_50", result.slice.count_over_50);
  // The requested path is given even when the write failed; only the next flag tells whether the
  // picture exists.
  lines.raw("output_ppm", context.output_ppm.empty() ? "null" : jsonString(context.output_ppm));
  lines.flag("output_written", result.output_written);
  // Only a picture that was asked for and not written has a reason, as only a candidate has its
  // candidate's lines.
  if (!context.output_ppm.empty() && !result.output_written && !result.output_error.empty()) {
    lines.text("output_error", result.output_error);
  }
}

}  // namespace frameverify
