// How a recording's sound is laid out, as measured from its healthy profile template: the
// rate, the size of one moment (one sample instant across all channels), how many moments one
// picture lasts, and by how many pictures a buffer of sound runs ahead of the frame it follows.
#pragma once

#include <cstdint>

#include "common/json_record.h"

namespace synthesize {

struct SoundProfile {
  uint32_t sample_rate = 0;          // moments per second
  uint32_t bytes_per_moment = 0;     // 3 bytes per channel
  uint32_t moments_per_picture = 0;
  // Pictures beyond the end of its frame at which a buffer of sound ends, -2 to 2.
  int64_t lead_pictures = 0;
  bool lead_read_from_profile = false;  // false: given, or not measurable and 0

  friend bool operator==(const SoundProfile&, const SoundProfile&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SoundProfile>) {
  using R = json::declared<SoundProfile, N>;
  return json::record<R>("SoundProfile", json::required("sample_rate", &R::sample_rate),
                         json::required("bytes_per_moment", &R::bytes_per_moment),
                         json::required("moments_per_picture", &R::moments_per_picture),
                         json::required("lead_pictures", &R::lead_pictures),
                         json::required("lead_read_from_profile", &R::lead_read_from_profile))
      .objects_only();
}

}  // namespace synthesize

JSON_RECORD_EXTERN(synthesize::SoundProfile)
