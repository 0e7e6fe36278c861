// Summary records shared by the CRM, NEV and R3D rebuild reports: each report writes the ones
// its summary holds, with these keys in this order.
#pragma once

#include <cstdint>
#include <string>

#include "common/json_record.h"

namespace crm_rebuild {

// The picture track's timescale and sample delta; no basis is written.
struct FrameRate {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<FrameRate>) {
  using R = json::declared<FrameRate, N>;
  return json::record<R>("FrameRate", json::required("numerator", &R::numerator),
                         json::required("denominator", &R::denominator));
}

struct FrameCounts {
  uint64_t found = 0;
  uint64_t kept = 0;
  uint64_t damaged = 0;
  uint64_t missing = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<FrameCounts>) {
  using R = json::declared<FrameCounts, N>;
  return json::record<R>("FrameCounts", json::required("found", &R::found),
                         json::required("kept", &R::kept), json::required("damaged", &R::damaged),
                         json::required("missing", &R::missing));
}

// One place where frames are missing (CRM and NEV).
struct Gap {
  uint64_t after_output_frame = 0;
  uint64_t missing_frames = 0;
  bool exact = false;  // counted by the timecode, not estimated from the distance
  uint64_t source_start = 0;
  uint64_t source_end = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<Gap>) {
  using R = json::declared<Gap, N>;
  return json::record<R>("Gap", json::required("after_output_frame", &R::after_output_frame),
                         json::required("missing_frames", &R::missing_frames),
                         json::required("exact", &R::exact),
                         json::required("source_start", &R::source_start),
                         json::required("source_end", &R::source_end));
}

// One non-picture track of the rebuilt file (CRM and NEV).
struct OtherTrack {
  std::string handler;  // "soun", "tmcd" or "meta"
  uint64_t chunks = 0;
  uint64_t bytes = 0;
  uint64_t written_anew_bytes = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<OtherTrack>) {
  using R = json::declared<OtherTrack, N>;
  return json::record<R>("OtherTrack", json::required("handler", &R::handler),
                         json::required("chunks", &R::chunks), json::required("bytes", &R::bytes),
                         json::required("written_anew_bytes", &R::written_anew_bytes));
}

}  // namespace crm_rebuild

JSON_RECORD_EXTERN(crm_rebuild::FrameRate)
JSON_RECORD_EXTERN(crm_rebuild::FrameCounts)
JSON_RECORD_EXTERN(crm_rebuild::Gap)
JSON_RECORD_EXTERN(crm_rebuild::OtherTrack)
