#include "engine/scan/signature_candidates.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "engine/carve/file_carve.h"
#include "engine/scan/pattern_search.h"
#include "engine/sources/artifact.h"

namespace combined_scan {

namespace {

uint64_t saturating_add(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

// Appends a candidate unless the list is full; a full list sets the limit flag, which ends
// the candidate step for the rest of the scan. Compared with >= so that a list restored from
// a damaged checkpoint never grows past the limit.
bool record(CandidateState& state, uint64_t offset, file_carve::CarveFormat format) {
  if (state.candidates.size() >= kMaxSignatureCandidates) {
    state.limit_reached = true;
    return false;
  }
  state.candidates.push_back(SignatureCandidate{offset, format});
  return true;
}

// Tests every multiple of 512 whose 64-byte window lies inside the buffer and has not been
// tested before. False when the limit was reached.
bool aligned_signatures(const ScanBufferView& buffer, CandidateState& state) {
  const uint64_t end = buffer.base_offset + buffer.data.size();
  uint64_t offset = std::max(buffer.base_offset, state.next_candidate_offset);
  const uint64_t remainder = offset % kSignatureAlignmentBytes;
  if (remainder != 0 &&
      __builtin_add_overflow(offset, kSignatureAlignmentBytes - remainder, &offset))
    return true;
  while (end >= kSignatureWindowBytes && offset <= end - kSignatureWindowBytes) {
    const size_t at = static_cast<size_t>(offset - buffer.base_offset);
    const auto format = file_carve::detect_signature(buffer.data.subspan(at, kSignatureWindowBytes));
    if (format && !record(state, offset, *format)) return false;
    if (__builtin_add_overflow(offset, kSignatureAlignmentBytes, &offset)) break;
  }
  // An offset whose window did not fit is tested from the next chunk's carried bytes.
  state.next_candidate_offset = offset;
  return true;
}

// Where a run of ProRes frames cannot continue: movie index atoms and the starts of other
// files found in this chunk (transport stream packets may well interleave with frames).
void collect_barriers(const ScanBufferView& buffer, const std::vector<size_t>& movie_index,
                      size_t first_new_candidate, CandidateState& state) {
  state.barriers.clear();
  const size_t from = buffer.carried_bytes > 3 ? buffer.carried_bytes - 3 : 0;
  for (size_t position : movie_index)
    if (position >= from) state.barriers.push_back(buffer.base_offset + position);
  for (size_t i = first_new_candidate; i < state.candidates.size(); ++i)
    if (state.candidates[i].format != file_carve::CarveFormat::mpeg_transport_stream)
      state.barriers.push_back(state.candidates[i].offset);
  std::sort(state.barriers.begin(), state.barriers.end());
}

bool record_prores(CandidateState& state, uint64_t start) {
  if (!record(state, start, file_carve::CarveFormat::prores_frames)) return false;
  state.last_prores_candidate = start;
  return true;
}

void prores_frame_starts(const ScanBufferView& buffer, const std::vector<size_t>& frame_markers, uint64_t chunk_end,
                         uint64_t source_length, CandidateState& state) {
  const size_t size = buffer.data.size();
  const uint64_t end = buffer.base_offset + size;
  const bool reaches_source_end = chunk_end >= source_length;
  size_t next_barrier = 0;
  // "icpf" cannot overlap itself, so every position is one the search from 4 bytes after the
  // last would find.
  for (const size_t p : frame_markers) {
    const uint64_t marker = buffer.base_offset + p;
    if (p < 4 || marker < state.prores_frame_floor) continue;
    // A header that may run past the buffer is examined from the next chunk, which carries it.
    if (kProResBytesFromMarker > size - p && !reaches_source_end) break;
    const uint64_t start = marker - 4;
    bool crossed_barrier = false;
    while (next_barrier < state.barriers.size() && state.barriers[next_barrier] < start) {
      crossed_barrier = true;
      ++next_barrier;
    }
    if (crossed_barrier) state.current_run.reset();

    const uint64_t header_end = std::min(saturating_add(marker, kProResBytesFromMarker), end);
    const size_t available = static_cast<size_t>(header_end - start);
    const auto frame = prores::read_frame_start(buffer.data.subspan(p - 4, available));
    state.prores_frame_floor = marker + 1;
    if (!frame.ok()) {
      // A header cut off by the end of the source may still start the last frames.
      if (available == kProResHeaderWindowBytes) continue;
      if (!record_prores(state, start)) return;
      continue;
    }
    const uint64_t frame_end = saturating_add(start, frame->frame_size_bytes);
    ProResRun* run = state.current_run ? &*state.current_run : nullptr;
    if (run && start <= saturating_add(run->end_offset, kProResRunGapBytes) &&
        frame->format == run->format) {
      run->end_offset = std::max(run->end_offset, frame_end);
      const bool spaced = !state.last_prores_candidate ||
                          (start >= *state.last_prores_candidate &&
                           start - *state.last_prores_candidate >= kProResCandidateSpacingBytes);
      if (spaced && !record_prores(state, start)) return;
    } else {
      state.current_run = ProResRun{frame->format, frame_end};
      if (!record_prores(state, start)) return;
    }
  }
  if (next_barrier < state.barriers.size()) state.current_run.reset();
}

}  // namespace

uint64_t initial_prores_frame_floor(uint64_t next_offset) {
  // An uninterrupted pass examines, in the chunk after `next_offset`, every "icpf" whose
  // header window reached past that offset, that is every marker from next_offset - 151 on;
  // the markers before it were examined already. A resumed pass starts at the same place.
  return next_offset > kProResBytesFromMarker - 1 ? next_offset - (kProResBytesFromMarker - 1) : 0;
}

void candidate_step(const ScanBufferView& buffer, uint64_t chunk_offset, uint64_t chunk_length,
                    uint64_t source_length, const CandidatePatternPositions& found, CandidateState& state) {
  if (state.limit_reached) return;
  const size_t first_new = state.candidates.size();
  if (!aligned_signatures(buffer, state)) return;
  collect_barriers(buffer, found.movie_index, first_new, state);
  prores_frame_starts(buffer, found.frame_markers, saturating_add(chunk_offset, chunk_length), source_length, state);
}

void candidate_step(const ScanBufferView& buffer, uint64_t chunk_offset, uint64_t chunk_length,
                    uint64_t source_length, CandidateState& state) {
  static const pattern_search::PatternSet patterns = pattern_search::pattern_set(kCandidatePatterns);
  CandidatePatternPositions found;
  size_t from = 0;
  while (auto match = pattern_search::find_next(buffer.data, from, patterns, 0b11)) {
    (match->pattern == 0 ? found.movie_index : found.frame_markers).push_back(match->position);
    from = match->position + 1;
  }
  candidate_step(buffer, chunk_offset, chunk_length, source_length, found, state);
}

json::Value to_json(const SignatureCandidateReport& report) { return json::to_json(report); }

SignatureCandidateReport signature_candidate_report(const std::string& source_path,
                                                    uint64_t source_size_bytes,
                                                    std::vector<SignatureCandidate> candidates,
                                                    bool candidate_limit_reached) {
  SignatureCandidateReport report;
  report.source_path = json::lossy_utf8(source_path);
  report.source_size_bytes = source_size_bytes;
  report.candidate_limit_reached = candidate_limit_reached;
  report.candidates = std::move(candidates);
  return report;
}

common::Result<std::string> write_signature_candidate_report(const std::string& path,
                                                             const SignatureCandidateReport& report,
                                                             platform::FileSystem& fs) {
  // Streamed: the candidates grow with the media (up to the candidate limit).
  return artifact::write_new_json_stream_or_same(
      path, kSignatureCandidateReportLabel,
      [&](json::DocumentWriter& document) { return json::write(document, report); }, fs);
}

}  // namespace combined_scan

JSON_RECORD_INSTANTIATE(combined_scan::SignatureCandidateReport)
