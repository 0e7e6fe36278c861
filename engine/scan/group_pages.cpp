/*
 * Turns a finished scan's recording groups into the final progress record and the page files
 * beside it. Each group is reduced to a summary, the summaries are sorted, and those that fail the
 * relay test are cut off the list. What remains is written page by page, and the record is
 * published last, so a page that cannot be written ends the work before a completed record
 * appears. The count for the report's note uses the same summary and test, so it agrees with what
 * the pages leave out.
 */
#include "engine/scan/group_pages.h"

#include <algorithm>
#include <cmath>

#include "engine/scan/device_scan_report.h"
#include "engine/sources/artifact.h"

namespace group_pages {

ScanGroupSummary scan_group_summary(const image_scan::RecordingGroup& g) {
  ScanGroupSummary s;
  s.group_id = g.group_id;
  s.hypothesis_only = g.hypothesis_only;
  s.width = g.profile.width;
  s.height = g.profile.height;
  s.slice_columns = g.profile.slice_columns;
  s.slice_rows = g.profile.slice_rows;
  s.frame_count = g.frame_count;
  s.start_offset = g.start_offset;
  s.end_offset_exclusive = g.end_offset_exclusive;
  s.total_validated_frame_bytes = g.total_validated_frame_bytes;
  s.intervening_bytes = g.intervening_bytes;
  s.largest_inter_frame_gap_bytes = g.largest_inter_frame_gap_bytes;
  s.physical_layout = std::string(image_scan::physical_layout_name(g.physical_layout));
  // JSON has no form for NaN or infinity, so such a rate stays absent.
  if (g.sensor_frames_per_second && std::isfinite(*g.sensor_frames_per_second))
    s.sensor_frames_per_second = g.sensor_frames_per_second;
  return s;
}

bool helper_can_relay(const ScanGroupSummary& g) {
  constexpr uint16_t kLargestPictureSide = 16'384;
  constexpr uint8_t kLargestSliceGrid = 64;
  // The lower bound refuses 0 and the upper one is inclusive: a width of 16384 passes, 16385 does
  // not.
  const auto within = [](uint64_t v, uint64_t most) { return v >= 1 && v <= most; };
  return within(g.width, kLargestPictureSide) && within(g.height, kLargestPictureSide) &&
         within(g.slice_columns, kLargestSliceGrid) && within(g.slice_rows, kLargestSliceGrid);
}

uint64_t unrelayable_group_count(std::span<const image_scan::RecordingGroup> groups) {
  return static_cast<uint64_t>(std::count_if(groups.begin(), groups.end(), [](const image_scan::RecordingGroup& g) {
    return !helper_can_relay(scan_group_summary(g));
  }));
}

// The ranges in this text are typed by hand and must change together with the constants in
// helper_can_relay.
std::string unrelayable_groups_limitation(uint64_t count) {
  return std::to_string(count) +
         " recording group(s) lie outside the picture sides (1 to 16384) or slice grid (1 to 64) the "
         "supervising helper relays: they are kept in this report but left out of the progress file's "
         "groups, its group_count and the group pages";
}

std::vector<ScanGroupSummary> in_page_order(std::span<const image_scan::RecordingGroup> groups) {
  std::vector<ScanGroupSummary> out;
  out.reserve(groups.size());
  for (const auto& g : groups) out.push_back(scan_group_summary(g));
  // With (id 1, 10 frames, 500 bytes), (id 2, 12 frames, 400 bytes) and (id 3, 10 frames, 700
  // bytes) the order is 2, 3, 1.
  std::stable_sort(out.begin(), out.end(), [](const ScanGroupSummary& a, const ScanGroupSummary& b) {
    if (a.frame_count != b.frame_count) return a.frame_count > b.frame_count;
    if (a.total_validated_frame_bytes != b.total_validated_frame_bytes)
      return a.total_validated_frame_bytes > b.total_validated_frame_bytes;
    return a.group_id < b.group_id;
  });
  return out;
}

std::string page_path(const std::string& progress_path, uint64_t page) {
  // Trailing separators and "." components name no file: "dir/progress.json/" is written at
  // dir/progress.json, so its pages belong in dir too, not inside a folder of that name.
  std::string_view path = progress_path;
  // One ending is stripped per round, so mixed ones go too: "dir/p.json/./" becomes
  // "dir/p.json/.", then "dir/p.json/", then "dir/p.json". The size tests keep a lone "/" whole.
  for (;;) {
    if (path.size() > 1 && path.back() == '/') {
      path.remove_suffix(1);
    } else if (path == ".") {
      path = {};
    } else if (path.size() > 2 && path.ends_with("/.")) {
      path.remove_suffix(1);
    } else {
      break;
    }
  }
  const size_t slash = path.rfind('/');
  // The slash stays in the folder part; a path without one gives a bare file name, relative to the
  // current directory.
  const std::string folder = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
  return folder + "groups-page-" + std::to_string(page) + ".json";
}

bool is_page_file_name(std::string_view name) {
  constexpr std::string_view prefix = "groups-page-", suffix = ".json";
  // Demands at least one digit, and keeps the length subtraction below from wrapping.
  if (name.size() <= prefix.size() + suffix.size()) return false;
  if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - suffix.size()) != suffix) return false;
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace group_pages

common::Status DeviceProgressWriter::complete(const DeviceScanOutput& report) {
  using group_pages::kGroupsPerPage;
  std::vector<ScanGroupSummary> ordered = group_pages::in_page_order(report.grouping.groups);
  // A stable partition keeps the page order among the groups that stay. The count is taken before
  // the erase, which invalidates the iterator.
  const auto unrelayable = std::stable_partition(ordered.begin(), ordered.end(), group_pages::helper_can_relay);
  const uint64_t unlisted = static_cast<uint64_t>(ordered.end() - unrelayable);
  ordered.erase(unrelayable, ordered.end());

  if (progress_path) {
    // 300 groups give pages 0, 1 and 2 with 128, 128 and 44 entries; no groups give no page.
    for (uint64_t page = 0; page * kGroupsPerPage < ordered.size(); ++page) {
      const size_t first = static_cast<size_t>(page * kGroupsPerPage);
      const size_t last = std::min(ordered.size(), first + static_cast<size_t>(kGroupsPerPage));
      json::Value groups = json::Value::array();
      for (size_t k = first; k < last; ++k) groups.push(to_json(ordered[k]));
      TRY(artifact::write_json_atomic_replace(group_pages::page_path(*progress_path, page), groups,
                                              group_pages::kGroupPageLabel, *file_system));
    }
  }

  const auto& frames = report.frame_scan;
  DeviceScanProgress last =
      record(frames.candidate_limit_reached ? scan_phase::completed_partial : scan_phase::completed,
             report.source.size_bytes, report.source.size_bytes, 10000);
  last.completed = true;
  last.candidate_count = frames.candidate_count;
  last.validated_count = frames.validated_count;
  last.rejected_count = frames.rejected_count;
  // The smaller of the two is subtracted, so the count cannot wrap below zero.
  last.group_count = report.grouping.group_count - std::min(unlisted, report.grouping.group_count);
  if (unlisted > 0) last.unlisted_group_count = unlisted;
  last.source_sha256 = report.stream_analysis.sha256;
  const size_t listed = std::min(ordered.size(), static_cast<size_t>(kGroupsPerPage));
  last.groups = std::vector<ScanGroupSummary>(ordered.begin(), ordered.begin() + static_cast<ptrdiff_t>(listed));
  // Reads the group count set above, so that must come first: 300 groups are truncated, 128 are
  // not.
  last.groups_truncated = *last.group_count > listed;
  return publish(std::move(last), artifact::Durability::flushed);
}
