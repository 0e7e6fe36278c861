// The validator's report, schema 7: one JSON document per frame run, written by hand in its
// fixed key order and layout (one key a line, two spaces in), since its readers (the engine's
// SDK-validation run, the application's frame checks) and the batch's capture rely on that
// exact form. Three kinds: the frame report and the two refusal reports of the preflight.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "validator/frame/candidate.h"
#include "validator/frame/measures.h"
#include "validator/preflight/sdk_preflight.h"
#include "validator/sdk/raw_sdk.h"

namespace frameverify {

inline constexpr int kReportSchemaVersion = 7;

// A JSON string: quotation mark and backslash escaped, 8, 9, 10, 12, 13 as \b \t \n \f \r,
// other bytes below 32 as \u00xx, the rest unchanged, except that a byte sequence that is not
// UTF-8 becomes U+FFFD (paths from damaged media must not make the report unreadable).
std::string jsonString(std::string_view text);
// "0x" and the status as 8 lower-case hexadecimal digits.
std::string hresultHex(raw_sdk::HRESULT status);
// A float or double as the default stream notation writes it: at most 6 significant digits,
// no trailing zeros, exponent form for very large or small values (23.976, 25, 1e+07).
std::string streamNumber(double value);

// The state of the clip's post-3D LUT, as the report names it.
enum class LutStatus { not_requested, unavailable_optional, not_present, loaded, resource_unavailable_optional };
const char* lut_status_name(LutStatus status);

// What driving the SDK through one frame gave: clip values, the failing step, and the values
// the callback recorded (job results start at E_FAIL, measurements at 0, false or null).
struct FrameResult {
  uint64_t clip_frame_count = 0;
  uint32_t clip_width = 0;
  uint32_t clip_height = 0;
  float clip_frame_rate = 0;
  uint32_t indexed_bitstream_size = 0;

  Placement placement;
  bool placement_available = false;

  raw_sdk::HRESULT api_result = raw_sdk::S_OK;
  const char* failure_stage = nullptr;          // null: no step failed
  const char* attributes_method = nullptr;      // null: the attributes were not obtained
  LutStatus post_3d_lut = LutStatus::not_requested;

  raw_sdk::HRESULT read_result = raw_sdk::E_FAIL;
  raw_sdk::HRESULT frame_sensor_rate_result = raw_sdk::E_FAIL;
  float frame_sensor_rate = 0;
  raw_sdk::HRESULT decode_setup_result = raw_sdk::E_FAIL;
  raw_sdk::HRESULT decode_result = raw_sdk::E_FAIL;
  bool decode_callback_received = false;
  raw_sdk::HRESULT process_setup_result = raw_sdk::E_FAIL;
  raw_sdk::HRESULT process_result = raw_sdk::E_FAIL;
  bool process_callback_received = false;
  uint32_t processed_width = 0;
  uint32_t processed_height = 0;
  uint32_t processed_resource_size = 0;
  uint64_t processed_fingerprint = 0;
  SliceMetrics slice;
  bool output_written = false;
  std::string output_error;  // why a picture that was asked for is not there; empty when unknown

  bool decoded = false;
  bool processed = false;
};

// Everything the frame report says besides the SDK's results.
struct FrameReportContext {
  std::string clip;
  std::string compiled_header_version;
  std::string runtime_version;
  std::string framework_path;
  uint64_t reference_frame = 0;
  bool custom_candidate = false;
  std::string candidate_source;
  uint64_t candidate_sample_offset = 0;
  const CandidatePicture* candidate = nullptr;  // with a candidate; its fields are reported
  std::string output_ppm;                       // empty: null
};

void write_frame_report(std::ostream& out, const FrameReportContext& context, const FrameResult& result);
void write_signature_refusal_report(std::ostream& out, const std::string& clip,
                                    const std::string& compiled_header_version,
                                    const sdk_preflight::Refusal& refusal);
// `runtime_version` empty: null.
void write_abi_refusal_report(std::ostream& out, const std::string& clip, const std::string& compiled_header_version,
                              const std::string& runtime_version);

}  // namespace frameverify
