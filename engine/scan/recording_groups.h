// Recording groups: the validated frames of a frame scan cut into maximal physical runs that
// share one frame profile, follow each other without overlapping, lie at most a given number
// of bytes apart and are not separated by a validated container start.
//
// A group is a hypothesis about where one recording lies on the disk, not a restored file:
// grouping never looks at file-system allocation, file names, timecode or sound.
//
// Group ids are 1-based positions in start order (which is candidate order); candidate
// indexes are 0-based positions in the frame scan's candidate list. The report owns its
// groups and texts and borrows nothing from its inputs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/braw/braw.h"
#include "engine/scan/continuity.h"

namespace image_scan {

inline constexpr uint32_t kGroupingVersion = 1;
// The device scan's default for the largest gap between two frames of one group (64 MiB).
inline constexpr uint64_t kDefaultMaximumInterFrameGapBytes = 67'108'864;

struct FrameProfile {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t slice_columns = 0;
  uint8_t slice_rows = 0;
  uint16_t slice_height = 0;
  uint32_t metadata_header_size = 0;
  uint32_t metadata_atom_count = 0;
  std::string metadata_layout_sha256;

  friend bool operator==(const FrameProfile&, const FrameProfile&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<FrameProfile>) {
  using R = json::declared<FrameProfile, N>;
  return json::record<R>("FrameProfile", json::required("width", &R::width), json::required("height", &R::height),
                         json::required("slice_columns", &R::slice_columns),
                         json::required("slice_rows", &R::slice_rows),
                         json::required("slice_height", &R::slice_height),
                         json::required("metadata_header_size", &R::metadata_header_size),
                         json::required("metadata_atom_count", &R::metadata_atom_count),
                         json::required("metadata_layout_sha256", &R::metadata_layout_sha256));
}

// Why a group was opened; when several hold, the earliest of the grouping's tests wins
// (overlap, container boundary, layout, structure, gap).
enum class GroupStartReason {
  first_validated_candidate,
  structural_profile_changed,
  physical_gap_exceeds_limit,
  overlaps_previous_candidate,
  metadata_layout_changed,
  validated_container_boundary,
};
inline constexpr auto kGroupStartReasons = json::enum_table<GroupStartReason>({
    {GroupStartReason::first_validated_candidate, "first_validated_candidate"},
    {GroupStartReason::structural_profile_changed, "structural_profile_changed"},
    {GroupStartReason::physical_gap_exceeds_limit, "physical_gap_exceeds_limit"},
    {GroupStartReason::overlaps_previous_candidate, "overlaps_previous_candidate"},
    {GroupStartReason::metadata_layout_changed, "metadata_layout_changed"},
    {GroupStartReason::validated_container_boundary, "validated_container_boundary"},
});
constexpr auto json_form(json::tag<GroupStartReason>) { return kGroupStartReasons; }
std::string_view group_start_reason_name(GroupStartReason reason);

enum class PhysicalLayout {
  single_validated_frame,
  exactly_adjacent_validated_frames,
  intervening_bytes_between_validated_frames,
};
inline constexpr auto kPhysicalLayouts = json::enum_table<PhysicalLayout>({
    {PhysicalLayout::single_validated_frame, "single_validated_frame"},
    {PhysicalLayout::exactly_adjacent_validated_frames, "exactly_adjacent_validated_frames"},
    {PhysicalLayout::intervening_bytes_between_validated_frames, "intervening_bytes_between_validated_frames"},
});
constexpr auto json_form(json::tag<PhysicalLayout>) { return kPhysicalLayouts; }
std::string_view physical_layout_name(PhysicalLayout layout);

struct RecordingGroup {
  uint64_t group_id = 0;
  bool hypothesis_only = true;
  GroupStartReason start_reason = GroupStartReason::first_validated_candidate;
  FrameProfile profile;  // of the first frame; every frame of the group shares it
  uint64_t first_candidate_index = 0;
  uint64_t last_candidate_index = 0;
  uint64_t frame_count = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t extent_bytes = 0;  // total_validated_frame_bytes + intervening_bytes
  uint64_t total_validated_frame_bytes = 0;
  uint64_t intervening_bytes = 0;
  uint64_t largest_inter_frame_gap_bytes = 0;
  uint64_t start_sector = 0;
  uint64_t end_sector_inclusive = 0;
  PhysicalLayout physical_layout = PhysicalLayout::single_validated_frame;
  // Absent when no frame carried a positive rate, when two frames disagreed, or when the
  // rate is not finite.
  std::optional<double> sensor_frames_per_second;

  friend bool operator==(const RecordingGroup&, const RecordingGroup&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<RecordingGroup>) {
  using R = json::declared<RecordingGroup, N>;
  return json::record<R>("RecordingGroup",
                         json::required("group_id", &R::group_id),
                         json::required("hypothesis_only", &R::hypothesis_only),
                         json::required("start_reason", &R::start_reason),
                         json::required("profile", &R::profile),
                         json::required("first_candidate_index", &R::first_candidate_index),
                         json::required("last_candidate_index", &R::last_candidate_index),
                         json::required("frame_count", &R::frame_count),
                         json::required("start_offset", &R::start_offset),
                         json::required("end_offset_exclusive", &R::end_offset_exclusive),
                         json::required("extent_bytes", &R::extent_bytes),
                         json::required("total_validated_frame_bytes", &R::total_validated_frame_bytes),
                         json::required("intervening_bytes", &R::intervening_bytes),
                         json::required("largest_inter_frame_gap_bytes", &R::largest_inter_frame_gap_bytes),
                         json::required("start_sector", &R::start_sector),
                         json::required("end_sector_inclusive", &R::end_sector_inclusive),
                         json::required("physical_layout", &R::physical_layout),
                         json::optional("sensor_frames_per_second", &R::sensor_frames_per_second));
}

struct ImageGroupingReport {
  uint32_t grouping_version = kGroupingVersion;
  std::string assessment;
  bool complete_within_candidate_limit = true;
  uint64_t sector_size_bytes = 0;
  uint64_t maximum_inter_frame_gap_bytes = 0;
  uint64_t validated_frames_considered = 0;
  uint64_t validated_frames_without_grouping_profile = 0;
  std::vector<RecordingGroup> groups;  // in group_id order
  uint64_t group_count = 0;
  uint64_t singleton_group_count = 0;
  uint64_t profile_change_boundary_count = 0;
  uint64_t large_gap_boundary_count = 0;
  uint64_t overlap_boundary_count = 0;
  uint64_t metadata_layout_boundary_count = 0;
  uint64_t validated_container_boundary_count = 0;
  std::vector<std::string> limitations;

  friend bool operator==(const ImageGroupingReport&, const ImageGroupingReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ImageGroupingReport>) {
  using R = json::declared<ImageGroupingReport, N>;
  return json::record<R>("ImageGroupingReport",
                         json::required("grouping_version", &R::grouping_version),
                         json::required("assessment", &R::assessment),
                         json::required("complete_within_candidate_limit", &R::complete_within_candidate_limit),
                         json::required("sector_size_bytes", &R::sector_size_bytes),
                         json::required("maximum_inter_frame_gap_bytes", &R::maximum_inter_frame_gap_bytes),
                         json::required("validated_frames_considered", &R::validated_frames_considered),
                         json::required("validated_frames_without_grouping_profile", &R::validated_frames_without_grouping_profile),
                         json::required("groups", &R::groups),
                         json::required("group_count", &R::group_count),
                         json::required("singleton_group_count", &R::singleton_group_count),
                         json::required("profile_change_boundary_count", &R::profile_change_boundary_count),
                         json::required("large_gap_boundary_count", &R::large_gap_boundary_count),
                         json::required("overlap_boundary_count", &R::overlap_boundary_count),
                         json::required("metadata_layout_boundary_count", &R::metadata_layout_boundary_count),
                         json::required("validated_container_boundary_count", &R::validated_container_boundary_count),
                         json::required("limitations", &R::limitations));
}

// The grouping profile of a candidate: present only for a validated candidate that has its
// sample offset, its end and all eight profile fields.
std::optional<FrameProfile> grouping_profile(const braw::FrameCandidate& candidate);

// Groups the validated frames of `frame_scan`, opening a group at the candidate of every
// boundary in `container_boundaries`. Fails only when `sector_size_bytes` is 0 or not a power
// of two. Runs in time linear in the number of candidates.
common::Result<ImageGroupingReport> group_image_candidates(
    const braw::FrameScanReport& frame_scan,
    std::span<const ContainerBoundary> container_boundaries, uint64_t sector_size_bytes,
    uint64_t maximum_inter_frame_gap_bytes);

// The "grouping" section of the scan report.
json::Value grouping_json(const ImageGroupingReport& report);
// The same text streamed, one group's tree at a time.
void write_json(json::DocumentWriter& writer, const ImageGroupingReport& report);
json::Value frame_profile_json(const FrameProfile& profile);

}  // namespace image_scan

JSON_RECORD_EXTERN(image_scan::FrameProfile)
JSON_RECORD_EXTERN(image_scan::RecordingGroup)
JSON_RECORD_EXTERN(image_scan::ImageGroupingReport)
