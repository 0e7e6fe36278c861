/*
 * Diagnoses one source in a straight sequence in which each step feeds the next. A single
 * streaming pass yields the digest, the entropy figures and the marker offsets. The offsets become
 * validated frames and pictures, and these feed the diagnosis, the groups, the catalog and the
 * preview evidence. Two further whole-source hashes bracket the work after parsing, and the state
 * machine advances past a stage only once the hash guarding it has matched. All results gather in
 * one report held in memory, which is written last, when the source is no longer needed.
 */
#include "engine/jobs/video_diagnosis_job.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/sha256.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/scan/combined_scan.h"
#include "engine/scan/pattern_search.h"
#include "engine/sources/artifact.h"
#include "engine/sources/source.h"

namespace recovery_job {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using job_controller::LocalJobPhase;
using State = VideoDiagnosisJobV2State;

namespace {
// What one piece of the scan's step is hashed, counted and searched in while it stays in the
// processor's cache.
constexpr size_t kScanPieceBytes = 262'144;
}  // namespace

// Copies the request's values without checking them; zero or excessive limits are refused later,
// where they are used.
VideoDiagnosisInputs video_diagnosis_inputs(const job_controller::LocalJobRequest& r) {
  VideoDiagnosisInputs in;
  in.source_path = r.source.canonical_path;
  in.expected_sha256 = r.source.sha256;
  in.source_size = r.source.size_bytes;
  in.job_id = r.job_id;
  in.plan_id = r.plan_id;
  in.operation_id = r.operation_id;
  in.output_role = r.output_role;
  // Filled by position, so the order must stay that of the fields of VideoDiagnosisLimits. Those
  // fields all share one type, and a swapped pair would compile and quietly exchange two limits.
  in.limits = {r.chunk_size_bytes,
               r.maximum_candidates,
               r.sector_size_bytes,
               r.maximum_inter_frame_gap_bytes,
               r.minimum_selected_group_frames,
               r.maximum_selected_groups,
               r.maximum_preview_evidence_entries,
               r.maximum_job_report_bytes};
  return in;
}

// Relies on the numeric order of the enumerators: only the state one above the current is
// accepted. From created (0), scan_completed (1) passes, while catalog_built (3) or created again
// is an error. A state inserted into the enum therefore also needs its own call in the job.
Status VideoDiagnosisV2StateMachine::advance(State target) {
  const auto next = static_cast<uint8_t>(state_) + 1;
  if (state_ == State::completed || static_cast<uint8_t>(target) != next) {
    return Error("invalid video-diagnosis v2 job transition from " +
                     std::string(kVideoDiagnosisStates.display(state_)) + " to " +
                     std::string(kVideoDiagnosisStates.display(target)),
                 ErrorKind::invalid_input);
  }
  // The history starts with one entry, created with sequence 0, so its size before the push is the
  // next number: the first move gets 1.
  history_.push_back({static_cast<uint32_t>(history_.size()), target});
  state_ = target;
  return common::ok();
}

// Reads the source front to back in steps of at most one chunk. Each step lands behind up to 3
// bytes kept from the step before, so the result does not depend on the chunk size. The first
// failed read or progress error ends the pass and discards what was gathered.
Result<DiagnosisStreamScan> combined_diagnosis_scan(
    const source::ReadAt& source, uint64_t source_size, uint64_t chunk_size_bytes,
    uint64_t maximum_candidates, const std::function<Status(uint64_t processed)>& progress) {
  if (chunk_size_bytes == 0)
    return Error("chunk size must be greater than zero", ErrorKind::invalid_input);
  uint64_t buffer_bytes = 0;
  if (__builtin_add_overflow(chunk_size_bytes, kMarkerCarryBytes, &buffer_bytes))
    return Error("streaming scan buffer size overflow", ErrorKind::overflow);
  // No step reads more than the source holds, so a small source needs no more than itself.
  buffer_bytes = std::min(buffer_bytes, source_size + kMarkerCarryBytes);
  // Also keeps the narrowing to size_t on the next line from losing bits.
  if (buffer_bytes > SIZE_MAX / 2) return Error("streaming scan buffer size overflow", ErrorKind::overflow);
  std::vector<uint8_t> buffer(static_cast<size_t>(buffer_bytes), 0);

  common::Sha256 hash;
  combined_scan::EntropyState entropy;
  // The order here is the meaning of every index below: entry 0 owns `hits[0]` and bit 0 of
  // `active`, entry 1 owns `hits[1]` and bit 1, and the end of the function moves them out as
  // `bmdf` and `braw` on that basis.
  static constexpr std::array<std::string_view, 2> kMarkers{"bmdf", "braw"};
  const pattern_search::PatternSet markers = pattern_search::pattern_set(kMarkers);
  std::array<analysis::PatternHits, 2> hits;
  uint32_t active = 0b11;  // a marker whose list is full is searched no more

  uint64_t position = 0;
  uint64_t processed = 0;
  size_t carry = 0;
  while (position < source_size) {
    const size_t length = static_cast<size_t>(std::min(chunk_size_bytes, source_size - position));
    // New bytes go right after the carried ones, so that the two form one contiguous window.
    const std::span<uint8_t> fresh(buffer.data() + carry, length);
    TRY(source.read_exact_at(position, fresh));

    const std::span<const uint8_t> window(buffer.data(), carry + length);
    // The window begins `carry` bytes before `position`: a marker that straddles two steps is
    // found once, in the later one, since the earlier one held fewer than its four bytes.
    const auto search = [&](std::span<const uint8_t> data, size_t from) {
      while (active != 0 && data.size() >= 4) {
        const std::optional<pattern_search::Match> match = pattern_search::find_next(data, from, markers, active);
        if (!match) return;
        // Resumes one byte after the start of the match, not after its end, so no later start is
        // skipped.
        from = match->position + 1;
        // Turns a place in the window into a source offset. With `position` 1,000 and `carry` 3
        // the window starts at 997, so a match at 1 lies at 998.
        const uint64_t offset = position - carry + match->position;
        analysis::PatternHits& list = hits[match->pattern];
        if (!list.hits.empty() && list.hits.back() == offset) continue;
        // The flag means that at least one more marker exists than the list may hold. With a
        // maximum of 2, two markers leave it false and the third sets it without being stored.
        if (list.hits.size() >= maximum_candidates) {
          list.limit_reached = true;
          // Clears only this marker's bit, so the other is still searched. Once both are cleared
          // the search returns at once, while hashing and entropy go on to the end of the source.
          active &= ~(1u << match->pattern);
          continue;
        }
        list.hits.push_back(offset);
      }
    };
    // Hash, count and search one cache-sized piece at a time, so that the bytes are read from
    // memory once for all three. A piece's search sees the 3 bytes after it, so that a marker
    // starting in it is found there, and the next piece's search starts at its first byte.
    for (size_t at = 0; at < length; at += kScanPieceBytes) {
      // Cut from `fresh`, not from `window`: the carried bytes were hashed and counted in the
      // previous step and would otherwise count twice. A step of 600,000 bytes gives pieces of
      // 262,144, 262,144 and 75,712.
      const std::span<const uint8_t> piece = fresh.subspan(at, std::min(kScanPieceBytes, length - at));
      hash.update(piece.data(), piece.size());
      // An entropy block is as long as four full pieces, so its counts must live in `entropy`
      // across pieces and steps until finish_entropy closes the tally after the loop.
      combined_scan::count_entropy(entropy, piece, kEntropyBlockBytes);
      const size_t piece_end = carry + at + piece.size();
      // The first piece starts at 0 to take in the carried bytes, where a straddling marker
      // begins. With a carry of 3, the second piece starts at 262,147.
      search(window.first(std::min(window.size(), piece_end + kMarkerCarryBytes)), at == 0 ? 0 : carry + at);
    }

    processed = position + length;
    // Called after the step is hashed and searched. An empty source never enters the loop and so
    // never reports progress here.
    TRY(progress(processed));
    // The window can be shorter than 3 bytes: with a chunk size of 1 the carry grows 1, 2, 3 over
    // the first steps and then stays at 3.
    const size_t keep = std::min<size_t>(kMarkerCarryBytes, window.size());
    // Source and target may overlap, which memcpy does not allow: a 4-byte window moves bytes 1 to
    // 3 onto 0 to 2.
    std::memmove(buffer.data(), window.data() + window.size() - keep, keep);
    carry = keep;
    position += length;
  }

  combined_scan::finish_entropy(entropy);
  if (processed != source_size) {
    return Error("source length changed or became unreadable during combined analysis: expected " +
                     std::to_string(source_size) + " bytes, read " + std::to_string(processed),
                 ErrorKind::io);
  }
  DiagnosisStreamScan out;
  out.stream_analysis.sha256 = common::to_hex(hash.finish());
  out.stream_analysis.bytes_read = processed;
  out.stream_analysis.entropy.block_size = kEntropyBlockBytes;
  out.stream_analysis.entropy.block_count = entropy.block_count;
  // Divides by bytes rather than by blocks. An empty source gives 0.0 instead of 0/0, which would
  // be NaN.
  out.stream_analysis.entropy.weighted_mean_bits_per_byte =
      processed == 0 ? 0.0 : entropy.weighted_sum / static_cast<double>(processed);
  out.stream_analysis.entropy.minimum = entropy.minimum;
  out.stream_analysis.entropy.maximum = entropy.maximum;
  out.bmdf = std::move(hits[0]);
  out.braw = std::move(hits[1]);
  return out;
}

namespace {

Error identity_changed(std::string_view when, std::string_view what) {
  return Error("source identity changed " + std::string(when) + ": " + std::string(what),
               ErrorKind::invalid_input);
}

Error digest_changed(std::string_view when, const std::string& observed, const std::string& recorded) {
  return identity_changed(when, "SHA-256 " + observed + " does not match the recorded " + recorded);
}

// The retained handle's length now, against the recorded size.
Status check_handle_length(const source::FileSource& source, uint64_t size, std::string_view when) {
  // Asks for the length at this moment; the job compares `len()`, the one taken at opening,
  // separately.
  const uint64_t now = TRY(source.current_len());
  if (now != size) {
    return identity_changed(when, "retained handle length " + std::to_string(now) +
                                      " does not match the recorded " + std::to_string(size) + " bytes");
  }
  return common::ok();
}

// A whole-source hash after the scan: its digest and then the handle's length, against the
// recorded ones.
Status rehash(const source::FileSource& source, const VideoDiagnosisInputs& in, LocalJobPhase phase,
              std::string_view when, const DiagnosisProgressHook& progress) {
  // The length is checked after the hashing and before the digest is compared, so a source that
  // grew or shrank is reported by its sizes rather than as a bare digest mismatch.
  const std::string digest = TRY(analysis::sha256_with_progress(
      source, [&](uint64_t hashed, uint64_t total) { return progress(hashed, total, phase); }));
  TRY(check_handle_length(source, in.source_size, when));
  if (digest != in.expected_sha256) return digest_changed(when, digest, in.expected_sha256);
  return common::ok();
}

// Keeps every candidate in its order, rejected ones included, and passes the `validated` flag
// along for the correlation to use.
std::vector<sample_table::ScannedFrame> scanned_frames(std::span<const braw::FrameCandidate> candidates) {
  std::vector<sample_table::ScannedFrame> frames;
  frames.reserve(candidates.size());
  for (const braw::FrameCandidate& c : candidates)
    frames.push_back({c.validated, c.sample_offset, c.candidate_end});
  return frames;
}

// Condenses evidence already gathered, so it must run after the scans, the correlation and the
// diagnosis are filled in. The limit flag is set when either the frame or the picture scan hit its
// limit.
VideoDiagnosisAssessment assess(const VideoDiagnosisEvidence& e) {
  VideoDiagnosisAssessment a;
  a.primary_category = e.diagnosis.primary_category;
  a.confidence = e.diagnosis.confidence;
  a.valid_frame_count = e.frame_scan.validated_count;
  a.rejected_frame_candidate_count = e.frame_scan.rejected_count;
  a.complete_picture_count = e.picture_scan.validated_complete_count;
  a.indexed_braw_video_sample_count = e.correlation.braw_indexed_sample_count;
  a.candidate_limit_reached = e.frame_scan.candidate_limit_reached || e.picture_scan.candidate_limit_reached;
  return a;
}

}  // namespace

Result<VideoDiagnosisResult> execute_video_diagnosis_job_v2_with_progress(
    const run_output::RunOutputRoot& outputs, const VideoDiagnosisInputs& in,
    const DiagnosisProgressHook& progress) {
  const VideoDiagnosisLimits& limits = in.limits;
  const source::FileSource source = TRY(source::FileSource::open(in.source_path));
  // Resolved before the first pass, so that a refused path costs no reading of the source.
  const std::string report_path =
      TRY(outputs.report_path(in.plan_id, in.operation_id, in.output_role, kDiagnosisReportLabel));
  VideoDiagnosisV2StateMachine machine;

  TRY(check_handle_length(source, in.source_size, "before the scan pass"));
  // The length taken at opening bounds every read; it must be the recorded one as well.
  if (source.len() != in.source_size) {
    return identity_changed("before the scan pass",
                            "retained handle length " + std::to_string(source.len()) +
                                " does not match the recorded " + std::to_string(in.source_size) + " bytes");
  }

  // The writer refuses a zero ceiling; said before three passes rather than after them.
  if (limits.maximum_job_report_bytes == 0) {
    return Error(std::string(kDiagnosisReportLabel) + " maximum size must be greater than zero",
                 ErrorKind::invalid_input);
  }

  VideoDiagnosisResult result;
  // Both references point into `result`, so filling them in fills the value returned at the end.
  VideoDiagnosisJobV2Report& report = result.report;
  VideoDiagnosisEvidence& ev = report.evidence;

  DiagnosisStreamScan scan = TRY(combined_diagnosis_scan(
      source, in.source_size, limits.chunk_size_bytes, limits.maximum_candidates,
      [&](uint64_t processed) { return progress(processed, in.source_size, LocalJobPhase::combined_scan); }));
  // Checked before any offset is used. One digest cannot tell a source that changed earlier from
  // one that changed during the pass, hence the wording.
  if (scan.stream_analysis.sha256 != in.expected_sha256)
    return digest_changed("before or during the scan pass", scan.stream_analysis.sha256, in.expected_sha256);
  ev.stream_analysis = std::move(scan.stream_analysis);

  // Each frame candidate takes a kilobyte or more in memory and at least the smallest form in
  // the report: a count the ceiling cannot hold is refused before the candidates are built.
  const uint64_t smallest = smallest_report_candidate_bytes();
  // Only "bmdf" markers count here. If the smallest form took 500 bytes, 10,000 markers would need
  // 5,000,000; a product that overflows is refused as too large. Passing is no promise that the
  // report fits, since real candidates can be larger, and the writer applies the ceiling again.
  const uint64_t frame_markers = scan.bmdf.hits.size();
  uint64_t least_bytes = 0;
  if (__builtin_mul_overflow(frame_markers, smallest, &least_bytes) ||
      least_bytes > limits.maximum_job_report_bytes) {
    return Error("diagnosis report cannot hold " + std::to_string(frame_markers) +
                     " frame candidates within its " + std::to_string(limits.maximum_job_report_bytes) +
                     "-byte ceiling",
                 ErrorKind::invalid_input);
  }

  // Parsing has no unit to count, so it reports 0 of 1 and then 1 of 1. The hook is not called
  // between the two, so a pause or cancel waits for the whole phase.
  TRY(progress(0, 1, LocalJobPhase::structure_parsing));
  ev.frame_scan = TRY(braw::validate_frame_markers(source, scan.bmdf.hits, scan.bmdf.limit_reached));
  scan.bmdf = {};
  // Takes the validated frame candidates, so it has to follow the frame scan. Each marker list is
  // dropped as soon as it has been used.
  ev.picture_scan = TRY(braw::validate_picture_markers(source, scan.braw.hits, scan.braw.limit_reached,
                                                       ev.frame_scan.candidates));
  scan.braw = {};
  ev.container = TRY(container::parse_atoms(source, kAtomMaximumDepth, kAtomMaximumCount));
  ev.sample_tables =
      TRY(sample_table::parse_sample_tables(source, ev.container.atoms, kMaximumIndexedSamples));
  ev.correlation = sample_table::correlate_braw_index(ev.sample_tables.tracks,
                                                      scanned_frames(ev.frame_scan.candidates));
  ev.diagnosis = diagnosis::diagnose_recovery(ev.container, ev.sample_tables, ev.frame_scan, ev.correlation);
  TRY(progress(1, 1, LocalJobPhase::structure_parsing));

  TRY(rehash(source, in, LocalJobPhase::post_parse_hash, "during structure parsing", progress));
  // The machine is still at created here, although scan and parsing are done: neither is recorded
  // until the second hash matches. Two calls are needed because a state cannot be skipped.
  TRY(machine.advance(State::scan_completed));
  TRY(machine.advance(State::evidence_assessed));

  TRY(progress(0, 1, LocalJobPhase::cataloging));
  ev.metadata_continuity = image_scan::analyze_metadata_continuity(ev.frame_scan.candidates);
  // The boundaries found here are an input of the grouping below.
  ev.container_boundaries = TRY(image_scan::discover_container_boundaries(source, ev.frame_scan.candidates));
  ev.grouping = TRY(image_scan::group_image_candidates(ev.frame_scan, ev.container_boundaries.boundaries,
                                                       limits.sector_size_bytes,
                                                       limits.maximum_inter_frame_gap_bytes));
  report.catalog = TRY(build_video_candidate_catalog(in.expected_sha256, ev.grouping,
                                                     limits.minimum_selected_group_frames,
                                                     limits.maximum_selected_groups));
  // Computed from the catalog as it stands, so the catalog must not be altered after this line.
  // The same holds for the preview evidence and its identity.
  report.catalog_identity = TRY(embedded_identity(report.catalog));
  TRY(progress(1, 1, LocalJobPhase::cataloging));
  TRY(machine.advance(State::catalog_built));
  TRY(machine.advance(State::candidates_selected));

  TRY(progress(0, limits.maximum_preview_evidence_entries, LocalJobPhase::preview_evidence));
  report.preview_evidence = TRY(build_preview_evidence(
      source, ev.frame_scan.candidates, ev.grouping.groups, report.catalog.selection.selected_group_ids,
      ev.correlation.index_and_validated_candidates_exactly_agree, ev.diagnosis,
      limits.maximum_preview_evidence_entries));
  const uint64_t entries = report.preview_evidence.entry_count;
  // The total is now the real count instead of the maximum announced above. With no entries it is
  // raised to 1, giving 0 of 1 rather than a total of zero.
  TRY(progress(entries, std::max<uint64_t>(entries, 1), LocalJobPhase::preview_evidence));
  report.preview_evidence_identity = TRY(embedded_identity(report.preview_evidence));
  TRY(machine.advance(State::preview_evidence_prepared));

  // Comes after the last step that reads the source; the remaining steps use only values in
  // memory.
  TRY(rehash(source, in, LocalJobPhase::final_source_hash,
             "during catalog or preview-evidence preparation", progress));
  // Reached before the report is written because the report itself carries the final state and the
  // history. If writing fails, the machine is discarded with the error.
  TRY(machine.advance(State::completed));

  ev.assessment = assess(ev);
  report.execution.operation_id = in.operation_id;
  report.execution.job_id = in.job_id;
  report.execution.output_role = in.output_role;
  report.execution.limits = limits;
  report.execution.output_path = report_path;
  report.execution.final_state = machine.state();
  // Holds seven entries, numbered 0 to 6, from created to completed.
  report.state_history = machine.history();
  report.source.path = in.source_path;
  report.source.size_bytes = in.source_size;
  report.source.sha256 = in.expected_sha256;  // the final hash, equal to it
  report.limitations = diagnosis_report_limitations();

  // The last call of the hook: an error it returns still prevents the report, but the writing
  // below does not poll again.
  TRY(progress(0, 1, LocalJobPhase::publishing_report));
  result.report_path = TRY(artifact::write_new_json_stream_bounded(
      report_path, kDiagnosisReportLabel, limits.maximum_job_report_bytes,
      [&](json::PrettyWriter& writer) { return write_report(writer, report); }));
  return result;
}

}  // namespace recovery_job
