/*
 * Cuts a scan's candidates into groups in one walk, holding a single open group at a time. Each
 * frame with a grouping profile is tested against the open group, its profile against the group's
 * first frame and its start against the group's running end, and either extends the group or
 * closes it and starts the next. Opening fills in what the first frame decides, the walk updates
 * the running totals, and closing derives the id, extent, sectors, layout and rate. Candidates are
 * expected in order of their offset, since a frame that starts before the running end counts as an
 * overlap.
 */
#include "engine/scan/recording_groups.h"


#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

namespace image_scan {
namespace {

const char* const kGroupingAssessment =
    "physical candidate runs; recording identity remains unproven";

// Built once on first use; each report takes its own copy.
const std::vector<std::string>& grouping_limitations() {
  static const std::vector<std::string> texts = {
      "filesystem allocation state is reported separately and does not alter grouping",
      "original filenames and directory membership are not reconstructed",
      "same-profile recordings without a surviving validated container boundary can be merged",
      "metadata layout changes are boundaries; metadata value changes are evidence only",
      "semantic timecode continuity is not yet decoded from frame metadata",
      "audio continuity is not yet used for grouping",
      "groups are not repaired BRAW files and are not proof of decode success",
  };
  return texts;
}

// A frame with a grouping profile. The profile itself is read from the candidate when it is
// compared, and made whole (with its hex text) only for the first frame of each group: a card
// holds millions of frames and few groups.
struct Entry {
  uint64_t candidate_index = 0;
  uint64_t start = 0;
  uint64_t end = 0;
  // Borrowed from the scan, which must stay unchanged while the groups are built.
  const braw::FrameCandidate* candidate = nullptr;
};

// The group being built, with its first frame and the frame rate it has seen so far.
struct OpenGroup {
  RecordingGroup group;
  const braw::FrameCandidate* first = nullptr;
  std::optional<double> rate;
  // Once set it stays set, so a later frame that agrees with the first rate does not bring the
  // rate back.
  bool rate_inconsistent = false;

  void note_rate(const braw::FrameCandidate& candidate) {
    // Written as a negated "greater than" so that NaN is turned away along with zero and negative
    // rates. Infinity passes here and is dropped when the group closes.
    if (!candidate.sensor_rate || !(candidate.sensor_rate->frames_per_second > 0.0)) return;
    const double fps = candidate.sensor_rate->frames_per_second;
    // Rates are compared exactly: 24.0 followed by 23.976 leaves the group without a rate.
    if (!rate) {
      rate = fps;
    } else if (*rate != fps) {
      rate_inconsistent = true;
    }
  }
};

// The entry's candidate must have a grouping profile, because the result is dereferenced
// unchecked; the walk skips candidates without one.
OpenGroup open_group(const Entry& entry, GroupStartReason reason) {
  OpenGroup open;
  RecordingGroup& g = open.group;
  g.start_reason = reason;
  g.profile = *grouping_profile(*entry.candidate);
  open.first = entry.candidate;
  g.first_candidate_index = entry.candidate_index;
  g.last_candidate_index = entry.candidate_index;
  g.frame_count = 1;
  g.start_offset = entry.start;
  g.end_offset_exclusive = entry.end;
  // Cannot wrap: a grouping profile requires the end to lie past the start.
  g.total_validated_frame_bytes = entry.end - entry.start;
  open.note_rate(*entry.candidate);
  return open;
}

RecordingGroup close_group(OpenGroup open, uint64_t group_id, unsigned sector_shift) {
  RecordingGroup g = std::move(open.group);
  g.group_id = group_id;
  g.hypothesis_only = true;
  g.extent_bytes = g.end_offset_exclusive - g.start_offset;
  g.start_sector = g.start_offset >> sector_shift;
  // The end is exclusive, so the last byte is one before it. With 512-byte sectors (shift 9),
  // bytes 1024 to 2048 cover sectors 2 and 3; without the subtraction the answer would be 4.
  g.end_sector_inclusive = (g.end_offset_exclusive - 1) >> sector_shift;
  // The single frame is tested first, since it has no intervening bytes either and would otherwise
  // be called adjacent.
  if (g.frame_count == 1) {
    g.physical_layout = PhysicalLayout::single_validated_frame;
  } else if (g.intervening_bytes == 0) {
    g.physical_layout = PhysicalLayout::exactly_adjacent_validated_frames;
  } else {
    g.physical_layout = PhysicalLayout::intervening_bytes_between_validated_frames;
  }
  if (open.rate && !open.rate_inconsistent && std::isfinite(*open.rate)) {
    g.sensor_frames_per_second = open.rate;
  }
  return g;
}

// Both candidates have a grouping profile: every field compared is present.
bool structural_fields_differ(const braw::FrameCandidate& a, const braw::FrameCandidate& b) {
  // The layout digest is not compared here: the walk tests it just before, as a boundary with its
  // own reason and counter.
  return *a.width != *b.width || *a.height != *b.height || *a.slice_columns != *b.slice_columns ||
         *a.slice_rows != *b.slice_rows || *a.slice_height != *b.slice_height ||
         *a.metadata_header_size != *b.metadata_header_size ||
         *a.metadata_atom_count != *b.metadata_atom_count;
}

}  // namespace

std::string_view group_start_reason_name(GroupStartReason reason) { return kGroupStartReasons.name(reason); }

std::string_view physical_layout_name(PhysicalLayout layout) { return kPhysicalLayouts.name(layout); }

namespace {

bool has_grouping_profile(const braw::FrameCandidate& c) {
  // These tests are what allow the unchecked dereferences in the rest of the file; a field newly
  // used for grouping must be tested here too.
  if (!c.validated || !c.sample_offset || !c.candidate_end || !c.width || !c.height ||
      !c.slice_columns || !c.slice_rows || !c.slice_height || !c.metadata_header_size ||
      !c.metadata_atom_count || !c.metadata_layout_sha256) {
    return false;
  }
  // Validation never yields an empty frame; a candidate claiming one has no extent to group.
  return *c.candidate_end > *c.sample_offset;
}

}  // namespace

std::optional<FrameProfile> grouping_profile(const braw::FrameCandidate& c) {
  if (!has_grouping_profile(c)) return std::nullopt;
  return FrameProfile{*c.width,        *c.height,
                      *c.slice_columns, *c.slice_rows,
                      *c.slice_height,  *c.metadata_header_size,
                      *c.metadata_atom_count, common::to_hex(*c.metadata_layout_sha256)};
}

common::Result<ImageGroupingReport> group_image_candidates(
    const braw::FrameScanReport& frame_scan,
    std::span<const ContainerBoundary> container_boundaries, uint64_t sector_size_bytes,
    uint64_t maximum_inter_frame_gap_bytes) {
  // Zero has no bit set, so it is refused as well. The shifts that replace division by the sector
  // size need a power of two.
  if (!std::has_single_bit(sector_size_bytes)) {
    return common::Error("sector size must be a non-zero power of two",
                         common::ErrorKind::invalid_input);
  }
  // The base-two logarithm of the sector size: 512 gives 9, 4096 gives 12.
  const unsigned shift = static_cast<unsigned>(std::countr_zero(sector_size_bytes));

  ImageGroupingReport report;
  report.assessment = kGroupingAssessment;
  report.limitations = grouping_limitations();
  report.complete_within_candidate_limit = !frame_scan.candidate_limit_reached;
  report.sector_size_bytes = sector_size_bytes;
  report.maximum_inter_frame_gap_bytes = maximum_inter_frame_gap_bytes;

  // Several boundaries at one candidate count once. A boundary at a candidate without a grouping
  // profile is never looked up and splits nothing.
  std::unordered_set<uint64_t> boundary_candidates;
  for (const ContainerBoundary& boundary : container_boundaries) {
    boundary_candidates.insert(boundary.candidate_index);
  }

  // The candidates are walked in place, each grouped frame seen as an entry only while it is
  // compared: a list of them beside the candidates cost tens of bytes a frame at the moment the
  // whole scan is held.
  std::optional<OpenGroup> open;
  // The old group must be moved out before the new one takes its place. Its id is the number of
  // groups already stored plus one, so ids start at 1 without holes.
  auto close_and_open = [&](const Entry& entry, GroupStartReason reason) {
    report.groups.push_back(close_group(std::move(*open), report.groups.size() + 1, shift));
    open = open_group(entry, reason);
  };
  uint64_t considered = 0;
  // The index also counts skipped candidates, so the stored indexes refer to the scan's full list.
  for (uint64_t index = 0; index < frame_scan.candidates.size(); ++index) {
    const braw::FrameCandidate& candidate = frame_scan.candidates[index];
    if (!has_grouping_profile(candidate)) continue;
    ++considered;
    const Entry entry{index, *candidate.sample_offset, *candidate.candidate_end, &candidate};
    // The first frame opens a group before any boundary test, so it adds to no boundary counter
    // even when a container starts there.
    if (!open) {
      open = open_group(entry, GroupStartReason::first_validated_candidate);
      continue;
    }
    RecordingGroup& g = open->group;
    // Must stay ahead of the gap computation: once it has passed, the start is at or after the
    // group's end and the subtraction cannot wrap. A frame starting exactly at the end is
    // adjacent, not overlapping.
    if (entry.start < g.end_offset_exclusive) {
      ++report.overlap_boundary_count;
      close_and_open(entry, GroupStartReason::overlaps_previous_candidate);
      continue;
    }
    if (!boundary_candidates.empty() && boundary_candidates.contains(entry.candidate_index)) {
      ++report.validated_container_boundary_count;
      close_and_open(entry, GroupStartReason::validated_container_boundary);
      continue;
    }
    // The digests compared as bytes: the same test as comparing their hex texts.
    if (*entry.candidate->metadata_layout_sha256 != *open->first->metadata_layout_sha256) {
      ++report.metadata_layout_boundary_count;
      close_and_open(entry, GroupStartReason::metadata_layout_changed);
      continue;
    }
    if (structural_fields_differ(*entry.candidate, *open->first)) {
      ++report.profile_change_boundary_count;
      close_and_open(entry, GroupStartReason::structural_profile_changed);
      continue;
    }
    // With the group ending at 1000 and the next frame at 1500 the gap is 500: a limit of 500
    // keeps the frame, 499 splits. A limit of 0 joins only adjacent frames.
    const uint64_t gap = entry.start - g.end_offset_exclusive;
    if (gap > maximum_inter_frame_gap_bytes) {
      ++report.large_gap_boundary_count;
      close_and_open(entry, GroupStartReason::physical_gap_exceeds_limit);
      continue;
    }
    ++g.frame_count;
    g.last_candidate_index = entry.candidate_index;
    // The end only moves forward, as the frame starts at or after it and is not empty.
    g.end_offset_exclusive = entry.end;
    g.total_validated_frame_bytes += entry.end - entry.start;
    g.intervening_bytes += gap;
    g.largest_inter_frame_gap_bytes = std::max(g.largest_inter_frame_gap_bytes, gap);
    open->note_rate(*entry.candidate);
  }
  // The walk closes a group only when another begins, so the last one is closed here. Without any
  // usable frame there is none.
  if (open) report.groups.push_back(close_group(std::move(*open), report.groups.size() + 1, shift));
  report.validated_frames_considered = considered;
  // A hand-made report may count fewer validated frames than carry a profile; never wrap.
  report.validated_frames_without_grouping_profile =
      frame_scan.validated_count > considered ? frame_scan.validated_count - considered : 0;

  // Each group after the first was opened under exactly one boundary counter, so the five counters
  // add up to this count minus one, or to zero when there are no groups.
  report.group_count = report.groups.size();
  report.singleton_group_count = static_cast<uint64_t>(
      std::count_if(report.groups.begin(), report.groups.end(),
                    [](const RecordingGroup& g) { return g.frame_count == 1; }));
  return report;
}

json::Value frame_profile_json(const FrameProfile& profile) { return json::to_json(profile); }

json::Value grouping_json(const ImageGroupingReport& report) { return json::to_json(report); }

// A failed piece is reported by the writer's finish().
void write_json(json::DocumentWriter& writer, const ImageGroupingReport& report) { (void)json::write(writer, report); }

}  // namespace image_scan

JSON_RECORD_INSTANTIATE(image_scan::FrameProfile)
JSON_RECORD_INSTANTIATE(image_scan::RecordingGroup)
JSON_RECORD_INSTANTIATE(image_scan::ImageGroupingReport)
