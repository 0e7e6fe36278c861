// The scan progress file: one small JSON document that a device scan keeps up to date while it
// runs for hours, polled by the supervising helper for a phase, a position and an overall
// percentage. One DeviceProgressWriter per scan is lent to every stage in turn; each stage
// publishes its own phase. The file is only ever replaced whole.
//
// All publishing happens on the command's main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/sources/artifact.h"
#include "engine/sources/read_stability.h"
#include "engine/sources/source.h"
#include "platform/file_system.h"

// Phase names, in the order a scan passes through them.
namespace scan_phase {
inline constexpr std::string_view checking_reads = "checking_reads";
inline constexpr std::string_view extending_saved_scan = "extending_saved_scan";
inline constexpr std::string_view single_pass = "single_pass_hash_markers_and_signatures";
inline constexpr std::string_view analysis = "candidate_validation_and_grouping";
inline constexpr std::string_view validating_frames = "validating_frames";
inline constexpr std::string_view validating_pictures = "validating_pictures";
inline constexpr std::string_view completed = "completed";
inline constexpr std::string_view completed_partial = "completed_partial";
}  // namespace scan_phase

// One recording group as the final record and the group pages list it.
struct ScanGroupSummary {
  uint64_t group_id = 0;
  bool hypothesis_only = false;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t slice_columns = 0;
  uint8_t slice_rows = 0;
  uint64_t frame_count = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t total_validated_frame_bytes = 0;
  uint64_t intervening_bytes = 0;
  uint64_t largest_inter_frame_gap_bytes = 0;
  std::string physical_layout;
  std::optional<double> sensor_frames_per_second;

  friend bool operator==(const ScanGroupSummary&, const ScanGroupSummary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ScanGroupSummary>) {
  using R = json::declared<ScanGroupSummary, N>;
  return json::record<R>("ScanGroupSummary",
                         json::required("group_id", &R::group_id),
                         json::required("hypothesis_only", &R::hypothesis_only),
                         json::required("width", &R::width),
                         json::required("height", &R::height),
                         json::required("slice_columns", &R::slice_columns),
                         json::required("slice_rows", &R::slice_rows),
                         json::required("frame_count", &R::frame_count),
                         json::required("start_offset", &R::start_offset),
                         json::required("end_offset_exclusive", &R::end_offset_exclusive),
                         json::required("total_validated_frame_bytes", &R::total_validated_frame_bytes),
                         json::required("intervening_bytes", &R::intervening_bytes),
                         json::required("largest_inter_frame_gap_bytes", &R::largest_inter_frame_gap_bytes),
                         json::required("physical_layout", &R::physical_layout),
                         json::optional("sensor_frames_per_second", &R::sensor_frames_per_second));
}

json::Value to_json(const ScanGroupSummary& group);

// The whole content of the progress file. `phase_completed_bytes` and `phase_total_bytes`
// count candidates, not bytes, in the two validation phases.
struct DeviceScanProgress {
  uint32_t schema_version = 1;
  std::string phase;
  uint64_t phase_completed_bytes = 0;
  uint64_t phase_total_bytes = 0;
  uint16_t overall_basis_points = 0;
  bool completed = false;
  bool source_writes_performed = false;
  bool output_media_created = false;
  std::optional<uint64_t> candidate_count;
  std::optional<uint64_t> validated_count;
  std::optional<uint64_t> rejected_count;
  std::optional<uint64_t> group_count;
  std::optional<std::string> source_sha256;
  std::optional<std::vector<ScanGroupSummary>> groups;
  std::optional<bool> groups_truncated;
  // Groups of the report the helper could not relay (outside its picture and slice ranges),
  // left out of "groups", "group_count" and the pages. No key unless some were left out.
  std::optional<uint64_t> unlisted_group_count;
  // Left out of the document (no key at all) while absent.
  std::optional<read_stability::ReadStability> read_stability;

  friend bool operator==(const DeviceScanProgress&, const DeviceScanProgress&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<DeviceScanProgress>) {
  using R = json::declared<DeviceScanProgress, N>;
  return json::record<R>("DeviceScanProgress",
                         json::required("schema_version", &R::schema_version),
                         json::required("phase", &R::phase),
                         json::required("phase_completed_bytes", &R::phase_completed_bytes),
                         json::required("phase_total_bytes", &R::phase_total_bytes),
                         json::required("overall_basis_points", &R::overall_basis_points),
                         json::required("completed", &R::completed),
                         json::required("source_writes_performed", &R::source_writes_performed),
                         json::required("output_media_created", &R::output_media_created),
                         json::optional("candidate_count", &R::candidate_count),
                         json::optional("validated_count", &R::validated_count),
                         json::optional("rejected_count", &R::rejected_count),
                         json::optional("group_count", &R::group_count),
                         json::optional("source_sha256", &R::source_sha256),
                         json::optional("groups", &R::groups),
                         json::optional("groups_truncated", &R::groups_truncated),
                         json::omittable("unlisted_group_count", &R::unlisted_group_count),
                         json::omittable("read_stability", &R::read_stability));
}

json::Value to_json(const DeviceScanProgress& progress);

struct DeviceScanOutput;  // device_scan_report.h

// Byte-counting stages publish at most once per this many bytes, plus first and last.
inline constexpr uint64_t kProgressByteStep = 268'435'456;
// Validations publish at most once per this many candidates, plus the last.
inline constexpr uint64_t kProgressCandidateStep = 1024;

// done x span / total, rounded down, with the product saturating at 2^64 - 1; 0 for a total of
// 0. The single pass and the extension use a span of 9000; the validations add their start.
uint64_t scaled_basis_points(uint64_t done, uint64_t total, uint64_t span);

struct DeviceProgressWriter {
  static constexpr std::string_view kLabel = "device scan progress";

  // Absent: every operation does nothing and succeeds.
  std::optional<std::string> progress_path;
  // Empty until the read check succeeded; then copied into every record published.
  std::optional<read_stability::ReadStability> read_stability;
  // In the units of the current phase; used by the throttle.
  uint64_t last_published = 0;
  platform::FileSystem* file_system = &platform::linux_file_system();
  // Least time between two throttled records: the file is polled about once a second, so
  // publishing more often only costs the scan. A phase's first and last record are not held
  // back.
  std::chrono::steady_clock::duration minimum_interval = std::chrono::seconds(1);
  std::optional<std::chrono::steady_clock::time_point> last_published_at;

  // Writes one record, with the read check result filled in, as the new content of the file.
  // A mutable progress record is no evidence: it is written unflushed, except the final record
  // of a scan, which the helper reads after a restart to learn how the scan ended.
  common::Status publish(DeviceScanProgress record,
                         artifact::Durability durability = artifact::Durability::unflushed);

  // Starts a validation phase: 0 done of `total`, `start_basis_points` as the overall position
  // (`end_basis_points` when the total is 0), counts null. Resets the throttle.
  common::Status pass(std::string_view phase, uint64_t total, uint16_t start_basis_points,
                      uint16_t end_basis_points);

  // Publishes "candidate_validation_and_grouping" with 0 of 0 at the given position. Resets
  // the throttle.
  common::Status analysis(uint16_t basis_points);

  // The throttle of byte-counting stages: true (and `done` stored) when done is 0, done equals
  // total, or done has grown by at least 256 MiB since the last publication and at least
  // `minimum_interval` has passed since then.
  bool byte_step_due(uint64_t done, uint64_t total);
  // The throttle of the validations: true (and `done` stored) when done equals total or done
  // has grown by at least 1024 candidates and `minimum_interval` has passed since the last
  // publication.
  bool candidate_step_due(uint64_t done, uint64_t total);
  // Whether `minimum_interval` has passed since the last record (true before the first).
  bool interval_elapsed() const;

  // The end of a scan whose report is published: the report's groups in page order, written
  // beside the progress file in pages of 128 ("groups-page-{n}.json", replaced atomically
  // under the label "recovery group page"), then the final record ("completed", or
  // "completed_partial" when the frame scan stopped at its candidate limit) with the counts,
  // the digest and the first 128 groups. Only the groups the helper can relay are paged and
  // counted in "group_count"; the others are counted in "unlisted_group_count". Without a progress path nothing is written. The first
  // failure is returned; pages written before it remain. Defined in group_pages.cpp.
  common::Status complete(const DeviceScanOutput& report);

  // A record of the phase with the position, counts null.
  static DeviceScanProgress record(std::string_view phase, uint64_t done, uint64_t total,
                                   uint16_t basis_points);
};

// The scan's read check: publishes "checking_reads" (0 basis points throughout) with twice the
// stretch bytes as the phase total, runs the read-twice procedure on the source with its sector
// size as the alignment, checks the supervising parent after every piece and publishes
// throttled. On success the result goes into the writer and is returned. Every failure but the
// parent check's (and a failed publication) is dropped: the result is then empty and no record
// carries "read_stability". `check_parent` may be empty.
common::Result<std::optional<read_stability::ReadStability>> run_scan_read_check(
    DeviceProgressWriter& writer, const source::FileSource& source, uint64_t alignment,
    const std::function<common::Status()>& check_parent);

JSON_RECORD_EXTERN(ScanGroupSummary)
JSON_RECORD_EXTERN(DeviceScanProgress)
