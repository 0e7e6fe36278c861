// The check of catalogued recordings where they lie: whether each container is whole, how much
// of it the index covers and, for a damaged one, how many frames a rebuild could bring back.
// Nothing is copied and nothing is written; every read of a file goes through a metered view of
// its single extent, and the whole pass is held to a file count, a read budget, a time budget and
// an estimate budget, so that it stays bounded on a damaged disk of any size.
//
// `check_recordings_within` (declared with the assembly in assembly.h) runs with the bounds
// below; tests lower them through the overload here.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalog/records.h"
#include "engine/sources/read_at.h"

namespace file_catalog {

inline constexpr std::string_view kRecordingCheckLimit = "recording check limit reached";
inline constexpr std::string_view kRecordingCheckBudget = "recording check read or time budget reached";

struct RecordingCheckBounds {
  uint64_t files = 50'000;                 // files checked in the first pass
  uint64_t check_bytes = 2'147'483'648;    // bytes the checks read (2^31)
  std::chrono::nanoseconds time = std::chrono::seconds(300);
  uint64_t estimate_bytes = 4'294'967'296;  // bytes the rebuild estimates read (2^32)
  uint64_t references = 8;                 // H.26x and MXF references kept, each
};

void check_recordings_within(const source::ReadAt& source, std::vector<CatalogedFile>& files,
                             std::vector<std::string>& limits, const RecordingCheckBounds& bounds);

}  // namespace file_catalog
