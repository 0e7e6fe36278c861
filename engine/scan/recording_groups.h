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
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/scan/braw.h"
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
std::string_view group_start_reason_name(GroupStartReason reason);

enum class PhysicalLayout {
  single_validated_frame,
  exactly_adjacent_validated_frames,
  intervening_bytes_between_validated_frames,
};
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
};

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
};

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
json::Value recording_group_json(const RecordingGroup& group);
json::Value frame_profile_json(const FrameProfile& profile);

}  // namespace image_scan
