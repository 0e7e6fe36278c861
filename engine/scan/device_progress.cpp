/*
 * Throttles and writes the progress record of a running scan. A stage opens its phase with pass or
 * analysis, which zero the position that the throttle measures growth from, then asks
 * byte_step_due or candidate_step_due before it publishes more. publish stamps the time of each
 * successful write and interval_elapsed reads it back, so both throttles rest on state shared with
 * the publisher. The read check uses the same writer and leaves its result there for later
 * records.
 */
#include "engine/scan/device_progress.h"

#include <limits>

#include "engine/sources/artifact.h"

using common::Result;
using common::Status;

json::Value to_json(const ScanGroupSummary& group) { return json::to_json(group); }

json::Value to_json(const DeviceScanProgress& progress) { return json::to_json(progress); }

uint64_t scaled_basis_points(uint64_t done, uint64_t total, uint64_t span) {
  if (total == 0) return 0;
  uint64_t product = 0;
  // Saturating keeps the quotient at or below the true one, where a wrapped product could give any
  // position. Normal case: 50 done of 200 with a span of 9000 gives 450000 / 200 = 2250. With that
  // span, saturation starts at about 2 x 10^15 done.
  if (__builtin_mul_overflow(done, span, &product))
    product = std::numeric_limits<uint64_t>::max();
  return product / total;
}

Status DeviceProgressWriter::publish(DeviceScanProgress record, artifact::Durability durability) {
  if (!progress_path) return common::ok();
  // Replaces whatever the caller put in this field; the writer's copy is the one that counts.
  record.read_stability = read_stability;
  TRY(artifact::write_json_atomic_replace(*progress_path, to_json(record), kLabel, *file_system, durability));
  // Reached only after a successful write. After a failed one the old time stands, so the next
  // throttled record is not delayed by it.
  last_published_at = std::chrono::steady_clock::now();
  return common::ok();
}

bool DeviceProgressWriter::interval_elapsed() const {
  return !last_published_at || std::chrono::steady_clock::now() - *last_published_at >= minimum_interval;
}

DeviceScanProgress DeviceProgressWriter::record(std::string_view phase, uint64_t done,
                                                uint64_t total, uint16_t basis_points) {
  DeviceScanProgress p;
  p.phase = std::string(phase);
  p.phase_completed_bytes = done;
  p.phase_total_bytes = total;
  p.overall_basis_points = basis_points;
  return p;
}

Status DeviceProgressWriter::pass(std::string_view phase, uint64_t total,
                                  uint16_t start_basis_points, uint16_t end_basis_points) {
  // The last phase may have ended at a higher count, in other units. Only the position is reset;
  // the time of the last write stays.
  last_published = 0;
  return publish(record(phase, 0, total, total == 0 ? end_basis_points : start_basis_points));
}

Status DeviceProgressWriter::analysis(uint16_t basis_points) {
  last_published = 0;
  return publish(record(scan_phase::analysis, 0, 0, basis_points));
}

bool DeviceProgressWriter::byte_step_due(uint64_t done, uint64_t total) {
  // The comparison with last_published comes before the subtraction because unsigned values would
  // wrap if done had gone backwards.
  const bool due = done == 0 || done == total ||
                   (done >= last_published && done - last_published >= kProgressByteStep && interval_elapsed());
  if (due) last_published = done;
  return due;
}

// Unlike the byte throttle, 0 done is not due by itself, since pass has already published that
// record.
bool DeviceProgressWriter::candidate_step_due(uint64_t done, uint64_t total) {
  const uint64_t grown = done >= last_published ? done - last_published : 0;
  const bool due = done == total || (grown >= kProgressCandidateStep && interval_elapsed());
  if (due) last_published = done;
  return due;
}

Result<std::optional<read_stability::ReadStability>> run_scan_read_check(
    DeviceProgressWriter& writer, const source::FileSource& source, uint64_t alignment,
    const std::function<Status()>& check_parent) {
  using Outcome = std::optional<read_stability::ReadStability>;
  if (check_parent) TRY(check_parent());
  const uint64_t total =
      2 * read_stability::stretch_bytes(read_stability::stretch_offsets(source.len(), alignment));
  writer.last_published = 0;
  // The check only informs: any failure of its own, a failed publication included, drops the
  // result and the scan goes on. Only the parent check's failure ends the scan; it is told
  // apart by where it arose, never by its text.
  if (!writer.publish(DeviceProgressWriter::record(scan_phase::checking_reads, 0, total, 0)).ok())
    return Outcome();
  bool parent_lost = false;
  uint64_t done = 0;
  auto checked = read_stability::check_source(source, alignment, [&](uint64_t piece) -> Status {
    if (check_parent) {
      Status alive = check_parent();
      if (!alive.ok()) {
        parent_lost = true;
        return alive;
      }
    }
    done += piece;
    // A failed publication here leaves parent_lost false, so it ends the check with an empty
    // result and not the scan.
    if (writer.byte_step_due(done, total))
      TRY(writer.publish(DeviceProgressWriter::record(scan_phase::checking_reads, done, total, 0)));
    return common::ok();
  });
  if (!checked.ok()) {
    if (parent_lost) return std::move(checked).error();
    return Outcome();
  }
  writer.read_stability = *checked;
  return Outcome(*checked);
}

JSON_RECORD_INSTANTIATE(ScanGroupSummary)
JSON_RECORD_INSTANTIATE(DeviceScanProgress)
