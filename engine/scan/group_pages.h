// The recording groups of a finished scan as the supervising helper lists them: the first
// 128 in the final progress record, all of them in pages of 128 beside the progress file.
// Pages are in page order (most frames first, then most validated bytes, then the smaller
// group id); the report itself keeps group id order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scan/device_progress.h"
#include "engine/scan/recording_groups.h"

namespace group_pages {

inline constexpr uint64_t kGroupsPerPage = 128;
inline constexpr std::string_view kGroupPageLabel = "recovery group page";

// One group as the record and the pages list it; the frame rate is null when it is absent or
// not finite.
ScanGroupSummary scan_group_summary(const image_scan::RecordingGroup& group);

// Whether the supervising helper can relay the group: picture sides 1 to 16,384 and a slice
// grid of 1 to 64 each way. The helper refuses a whole progress file or page for one group
// outside these ranges, so such a group stays in the report only.
bool helper_can_relay(const ScanGroupSummary& group);
// How many of `groups` the helper cannot relay.
uint64_t unrelayable_group_count(std::span<const image_scan::RecordingGroup> groups);
// The report's note on such groups, when there are any.
std::string unrelayable_groups_limitation(uint64_t count);

// The summaries of `groups` in page order.
std::vector<ScanGroupSummary> in_page_order(std::span<const image_scan::RecordingGroup> groups);

// The progress path with its last component replaced by "groups-page-{page}.json".
std::string page_path(const std::string& progress_path, uint64_t page);

// Whether `name` is the file name of a group page ("groups-page-" decimal digits ".json").
bool is_page_file_name(std::string_view name);

}  // namespace group_pages
