#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/braw/braw.h"
#include "engine/braw/braw_internal.h"

namespace braw {

namespace {

// The per-candidate duties of an observed validation phase, with its own throttle: the
// device scan opens the phase right before the call, so the last published count starts at 0.
class PhaseObserver {
 public:
  PhaseObserver(const ValidationObserver* observer, std::string_view phase, uint16_t start_bp,
                uint16_t span_bp)
      : observer_(observer), phase_(phase), start_bp_(start_bp), span_bp_(span_bp) {}

  // `line` is the candidate's whole line, its line feed included.
  common::Status after_candidate(uint64_t index, std::string_view line) {
    if (!observer_) return common::ok();
    if (observer_->ensure_expected_parent) {
      TRY(observer_->ensure_expected_parent(observer_->expected_parent_pid));
    }
    if (observer_->write_line) TRY(observer_->write_line(line));
    if (observer_->publish_progress) {
      const uint64_t processed = index + 1;
      const uint64_t total = observer_->total_candidates;
      const uint64_t since = processed >= last_published_ ? processed - last_published_ : 0;
      if (processed == total || since >= kProgressCandidateStride) {
        TRY(observer_->publish_progress(
            ValidationProgress{phase_, processed, total, basis_points(processed, total)}));
        last_published_ = processed;
      }
    }
    return common::ok();
  }

 private:
  uint16_t basis_points(uint64_t processed, uint64_t total) const {
    // A total of 0 or one smaller than the candidates seen would divide by zero or run past
    // the phase; both report the phase's end.
    if (total == 0 || processed >= total) return static_cast<uint16_t>(start_bp_ + span_bp_);
    uint64_t product = 0;
    if (__builtin_mul_overflow(processed, uint64_t{span_bp_}, &product)) {
      product = std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint16_t>(start_bp_ + std::min<uint64_t>(product / total, span_bp_));
  }

  const ValidationObserver* observer_;
  std::string_view phase_;
  uint16_t start_bp_;
  uint16_t span_bp_;
  uint64_t last_published_ = 0;
};

// Takes over the earlier result for `index` when there is one for the same offset.
template <typename Prevalidated, typename Candidate, typename Offset>
bool take_prevalidated(Prevalidated* prevalidated, size_t& next, uint64_t index, uint64_t offset,
                       Offset offset_of, Candidate& out) {
  if (!prevalidated) return false;
  while (next < prevalidated->indices.size() && prevalidated->indices[next] < index) ++next;
  if (next >= prevalidated->indices.size() || prevalidated->indices[next] != index) return false;
  Candidate& earlier = prevalidated->candidates[next++];
  if (offset_of(earlier) != offset) return false;
  out = std::move(earlier);
  return true;
}

// Whether the earlier results hold every candidate, in order and each at its own offset: they
// then become the report's list as they stand, instead of being moved one by one into a second
// list as large (on a full card, hundreds of megabytes of fresh memory written on this thread).
template <typename Prevalidated, typename Offset>
bool covers_every_candidate(const Prevalidated* prevalidated, std::span<const uint64_t> offsets, Offset offset_of) {
  if (!prevalidated || prevalidated->indices.size() != offsets.size() ||
      prevalidated->candidates.size() != offsets.size())
    return false;
  for (size_t i = 0; i < offsets.size(); ++i)
    if (prevalidated->indices[i] != i || offset_of(prevalidated->candidates[i]) != offsets[i]) return false;
  return true;
}

// Gives the earlier results' memory back: on a full card they hold hundreds of megabytes, and
// the stages after validation need that room. (`= {}` would not: it assigns an empty list and
// keeps the capacity.)
template <typename Prevalidated>
void release(Prevalidated* prevalidated) {
  if (!prevalidated) return;
  prevalidated->indices = decltype(prevalidated->indices)();
  prevalidated->candidates = decltype(prevalidated->candidates)();
}

// Candidates are validated, then their lines formatted, a batch at a time: a line is the
// candidate's checks rendered as text (about 2 KB), which on a card of a million frames is
// more work than validating it. The lines of a batch are formatted on a few threads that live
// as long as the validation, while the caller hands the lines of the batch before to the
// observer: the duties of each candidate (parent check, its line, progress) still follow in
// candidate order, and formatting overlaps writing instead of alternating with it. Threads
// started and joined for every batch cost more than their turn saved, and left the caller
// idle while they formatted. Two batches' lines are held at a time (about 2 MB, as one batch
// of twice the size was before).
constexpr size_t kLineBatch = 512;
// Threads that format the lines; the caller writes them.
constexpr size_t kMaxLineThreads = 3;
// A batch is cut into slices of at least this many lines, one slice per thread.
constexpr size_t kLinesPerThread = 256;

size_t line_threads() {
  static const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxLineThreads);
  return threads;
}

// The lines of candidates [first, first + count) of `candidates`, each with its line feed,
// one after another in `text`; `ends[i]` is where line i ends.
struct FormattedLines {
  std::string text;
  std::vector<size_t> ends;
};

template <typename Candidate>
void format_lines(std::span<const Candidate> candidates, uint64_t first_index, FormattedLines& out) {
  out.text.clear();
  out.ends.clear();
  for (size_t i = 0; i < candidates.size(); ++i) {
    append_check_line(out.text, candidates[i], first_index + i);
    out.ends.push_back(out.text.size());
  }
}

// Formats the lines of submitted batches on its own threads, at most two batches at a time,
// and hands them, batch after batch and line after line, to the phase's observer. The
// candidates of a submitted batch must stay where they are, unchanged, until it is drained
// (the validations reserve their lists whole); the destructor waits for every thread.
template <typename Candidate>
class LineFormatter {
 public:
  static constexpr size_t kInFlight = 2;

  LineFormatter() {
    for (size_t t = 0; t < line_threads(); ++t) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // fewer threads; with none the caller formats
      }
    }
  }
  ~LineFormatter() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  LineFormatter(const LineFormatter&) = delete;
  LineFormatter& operator=(const LineFormatter&) = delete;

  size_t in_flight() const { return submitted_ - drained_; }

  // Starts formatting `batch`, the candidates from index `first_index` on. Drains the oldest
  // batch first when two are already on their way.
  common::Status submit(PhaseObserver& phase, std::span<const Candidate> batch, uint64_t first_index) {
    if (batch.empty()) return common::ok();
    if (in_flight() == kInFlight) TRY(drain(phase));
    Set& set = sets_[submitted_ % kInFlight];
    const size_t parts = std::clamp<size_t>(batch.size() / kLinesPerThread, 1, std::max<size_t>(threads_.size(), 1));
    if (set.slices.size() < parts) set.slices.resize(parts);
    set.parts = parts;
    set.first_index = first_index;
    const size_t per = (batch.size() + parts - 1) / parts;
    if (threads_.empty()) {
      for (size_t p = 0; p < parts; ++p) {
        const size_t from = std::min(batch.size(), p * per);
        format_lines(batch.subspan(from, std::min(per, batch.size() - from)), first_index + from, set.slices[p]);
      }
      set.done = parts;
    } else {
      {
        std::lock_guard lock(mutex_);
        set.done = 0;
        for (size_t p = 0; p < parts; ++p) {
          const size_t from = std::min(batch.size(), p * per);
          jobs_.push_back(Job{batch.subspan(from, std::min(per, batch.size() - from)), first_index + from,
                              &set.slices[p], &set});
        }
      }
      work_ready_.notify_all();
    }
    ++submitted_;
    return common::ok();
  }

  // Waits for the oldest batch on its way and hands its lines in order to `phase`.
  common::Status drain(PhaseObserver& phase) {
    if (in_flight() == 0) return common::ok();
    Set& set = sets_[drained_ % kInFlight];
    {
      std::unique_lock lock(mutex_);
      batch_done_.wait(lock, [&] { return set.done == set.parts || fault_; });
      if (fault_) std::rethrow_exception(fault_);
    }
    ++drained_;
    uint64_t index = set.first_index;
    for (size_t p = 0; p < set.parts; ++p) {
      const std::string_view text = set.slices[p].text;
      size_t start = 0;
      for (const size_t end : set.slices[p].ends) {
        TRY(phase.after_candidate(index++, text.substr(start, end - start)));
        start = end;
      }
    }
    return common::ok();
  }

  common::Status drain_all(PhaseObserver& phase) {
    while (in_flight() > 0) TRY(drain(phase));
    return common::ok();
  }

 private:
  struct Set {
    std::vector<FormattedLines> slices;
    size_t parts = 0;
    size_t done = 0;  // slices formatted, under the lock
    uint64_t first_index = 0;
  };
  struct Job {
    std::span<const Candidate> candidates;
    uint64_t first_index = 0;
    FormattedLines* out = nullptr;
    Set* set = nullptr;
  };

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      const Job job = jobs_.front();
      jobs_.pop_front();
      lock.unlock();
      std::exception_ptr fault;
      try {
        format_lines(job.candidates, job.first_index, *job.out);
      } catch (...) {
        fault = std::current_exception();
      }
      lock.lock();
      if (fault && !fault_) fault_ = fault;
      if (++job.set->done == job.set->parts || fault_) batch_done_.notify_one();
    }
  }

  std::array<Set, kInFlight> sets_;
  uint64_t submitted_ = 0;
  uint64_t drained_ = 0;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable batch_done_;
  std::deque<Job> jobs_;
  std::exception_ptr fault_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

common::Result<FrameScanReport> validate_frames(const source::ReadAt& source,
                                                std::span<const uint64_t> marker_offsets,
                                                bool candidate_limit_reached,
                                                const ValidationObserver* observer,
                                                PrevalidatedFrames* prevalidated) {
  FrameScanReport report;
  PhaseObserver phase(observer, "validating_frames", 9100, 200);
  const auto frame_offset = [](const FrameCandidate& c) { return c.bmdf_marker_offset; };
  const bool taken_whole = covers_every_candidate(prevalidated, marker_offsets, frame_offset);
  if (taken_whole) {
    report.candidates = std::move(prevalidated->candidates);
  } else {
    report.candidates.reserve(marker_offsets.size());
  }
  size_t next_prevalidated = 0;
  // Declared after the report: it is destroyed, its threads joined, before the candidates go.
  std::optional<LineFormatter<FrameCandidate>> lines;
  if (observer) lines.emplace();
  for (uint64_t batch_start = 0; batch_start < marker_offsets.size();) {
    const uint64_t batch_end = std::min<uint64_t>(marker_offsets.size(), batch_start + kLineBatch);
    uint64_t index = taken_whole ? batch_end : batch_start;
    while (index < batch_end) {
      FrameCandidate candidate;
      const bool read =
          !take_prevalidated(prevalidated, next_prevalidated, index, marker_offsets[index], frame_offset, candidate);
      // A read of the source may be slow on a failing disk: the candidates before it are not
      // kept waiting for their parent checks behind it.
      if (read && lines) {
        TRY(lines->submit(phase,
                          std::span<const FrameCandidate>(report.candidates).subspan(batch_start, index - batch_start),
                          batch_start));
        batch_start = index;
        TRY(lines->drain_all(phase));
      }
      if (read) candidate = TRY(validate_candidate(source, marker_offsets[index]));
      // Within the room reserved above, so the candidates being formatted do not move.
      report.candidates.push_back(std::move(candidate));
      ++index;
      if (read && observer) break;
    }
    if (lines)
      TRY(lines->submit(phase,
                        std::span<const FrameCandidate>(report.candidates).subspan(batch_start, index - batch_start),
                        batch_start));
    batch_start = index;
  }
  if (lines) TRY(lines->drain_all(phase));
  lines.reset();
  release(prevalidated);
  report.candidate_count = report.candidates.size();
  report.validated_count = static_cast<uint64_t>(
      std::count_if(report.candidates.begin(), report.candidates.end(),
                    [](const FrameCandidate& c) { return c.validated; }));
  report.rejected_count = report.candidate_count - report.validated_count;
  report.adjacent_validated_overlaps = find_adjacent_validated_overlaps(report.candidates);
  report.adjacent_validated_overlap_count = report.adjacent_validated_overlaps.size();
  report.maximum_non_overlapping_validated_count =
      maximum_non_overlapping_validated_count(report.candidates);
  report.detector_version = kDetectorVersion;
  report.candidate_limit_reached = candidate_limit_reached;
  return report;
}

common::Result<PictureScanReport> validate_pictures(
    const source::ReadAt& source, std::span<const uint64_t> picture_offsets,
    bool candidate_limit_reached, std::span<const FrameCandidate> frame_candidates,
    const ValidationObserver* observer, PrevalidatedPictures* prevalidated) {
  // The validated frames by their picture's offset: one pair per frame, sorted, rather than a
  // map holding a list per picture (this lives beside every candidate of the card).
  std::vector<std::pair<uint64_t, uint64_t>> frames_by_picture_offset;
  for (uint64_t i = 0; i < frame_candidates.size(); ++i) {
    const FrameCandidate& f = frame_candidates[i];
    if (f.validated && f.picture_offset) frames_by_picture_offset.emplace_back(*f.picture_offset, i);
  }
  std::sort(frames_by_picture_offset.begin(), frames_by_picture_offset.end());

  PictureScanReport report;
  PhaseObserver phase(observer, "validating_pictures", 9300, 300);
  const auto picture_offset = [](const PictureCandidate& c) { return c.picture_offset; };
  const bool taken_whole = covers_every_candidate(prevalidated, picture_offsets, picture_offset);
  if (taken_whole) {
    report.candidates = std::move(prevalidated->candidates);
  } else {
    report.candidates.reserve(picture_offsets.size());
  }
  size_t next_prevalidated = 0;
  // Declared after the report: it is destroyed, its threads joined, before the candidates go.
  std::optional<LineFormatter<PictureCandidate>> lines;
  if (observer) lines.emplace();
  for (uint64_t batch_start = 0; batch_start < picture_offsets.size();) {
    const uint64_t batch_end = std::min<uint64_t>(picture_offsets.size(), batch_start + kLineBatch);
    uint64_t index = batch_start;
    while (index < batch_end) {
      // Taken whole, the candidate is in its place already and only gains its matching frames
      // (which its line does not show, so a batch being formatted is not disturbed).
      PictureCandidate taken;
      PictureCandidate& candidate = taken_whole ? report.candidates[index] : taken;
      const bool read = !taken_whole && !take_prevalidated(prevalidated, next_prevalidated, index,
                                                           picture_offsets[index], picture_offset, candidate);
      if (read && lines) {
        TRY(lines->submit(
            phase, std::span<const PictureCandidate>(report.candidates).subspan(batch_start, index - batch_start),
            batch_start));
        batch_start = index;
        TRY(lines->drain_all(phase));
      }
      if (read) candidate = TRY(validate_picture_candidate(source, picture_offsets[index]));
      auto match = std::lower_bound(frames_by_picture_offset.begin(), frames_by_picture_offset.end(),
                                    std::pair<uint64_t, uint64_t>{candidate.picture_offset, 0});
      if (match != frames_by_picture_offset.end() && match->first == candidate.picture_offset) {
        FrameIndices matching;
        for (; match != frames_by_picture_offset.end() && match->first == candidate.picture_offset; ++match)
          matching.push_back(match->second);
        candidate.matching_validated_frame_candidate_indices = std::move(matching);
      }
      if (!taken_whole) report.candidates.push_back(std::move(candidate));
      ++index;
      if (read && observer) break;
    }
    if (lines)
      TRY(lines->submit(phase,
                        std::span<const PictureCandidate>(report.candidates).subspan(batch_start, index - batch_start),
                        batch_start));
    batch_start = index;
  }
  if (lines) TRY(lines->drain_all(phase));
  lines.reset();
  release(prevalidated);

  report.candidate_count = report.candidates.size();
  for (const auto& c : report.candidates) {
    if (c.status == PictureStatus::validated_complete) {
      ++report.validated_complete_count;
      if (!c.matching_validated_frame_candidate_indices.empty()) {
        ++report.validated_with_full_frame_count;
      }
    } else if (c.status == PictureStatus::truncated_declared_region) {
      ++report.truncated_declared_region_count;
    }
  }
  report.rejected_structure_count = report.candidate_count - report.validated_complete_count -
                                    report.truncated_declared_region_count;
  report.validated_without_full_frame_count =
      report.validated_complete_count - report.validated_with_full_frame_count;

  if (candidate_limit_reached) {
    report.assessment = "picture marker limit reached; picture-only discovery is incomplete";
  } else if (report.validated_complete_count == 0) {
    report.assessment = "no complete BRAW picture structure passed deterministic validation";
  } else if (report.validated_without_full_frame_count == 0) {
    report.assessment = "all validated BRAW picture structures match validated bmdf frame headers";
  } else {
    report.assessment = "validated BRAW picture structures exist without validated bmdf frame headers";
  }
  report.limitations = {
      "picture-only validation proves structural consistency, not compressed slice decode integrity",
      "a validated picture without bmdf metadata has no independently established frame metadata "
      "or recording identity",
      "picture-only candidates are evidence and are not automatically promoted into "
      "reconstructable frame sequences",
  };
  report.detector_version = kDetectorVersion;
  report.candidate_limit_reached = candidate_limit_reached;
  return report;
}

}  // namespace

common::Result<FrameScanReport> validate_frame_markers(const source::ReadAt& source,
                                                       std::span<const uint64_t> marker_offsets,
                                                       bool candidate_limit_reached) {
  return validate_frames(source, marker_offsets, candidate_limit_reached, nullptr, nullptr);
}

common::Result<FrameScanReport> validate_frame_markers_observed(
    const source::ReadAt& source, std::span<const uint64_t> marker_offsets,
    bool candidate_limit_reached, const ValidationObserver& observer,
    PrevalidatedFrames* prevalidated) {
  return validate_frames(source, marker_offsets, candidate_limit_reached, &observer, prevalidated);
}

common::Result<PictureScanReport> validate_picture_markers(
    const source::ReadAt& source, std::span<const uint64_t> picture_offsets,
    bool candidate_limit_reached, std::span<const FrameCandidate> frame_candidates) {
  return validate_pictures(source, picture_offsets, candidate_limit_reached, frame_candidates,
                           nullptr, nullptr);
}

common::Result<PictureScanReport> validate_picture_markers_observed(
    const source::ReadAt& source, std::span<const uint64_t> picture_offsets,
    bool candidate_limit_reached, std::span<const FrameCandidate> frame_candidates,
    const ValidationObserver& observer, PrevalidatedPictures* prevalidated) {
  return validate_pictures(source, picture_offsets, candidate_limit_reached, frame_candidates,
                           &observer, prevalidated);
}

common::Result<FrameMarkers> find_frame_markers(const source::ReadAt& source, uint64_t chunk_size,
                                                uint64_t max_candidates) {
  if (chunk_size == 0) {
    return common::Error("chunk size must be greater than zero", common::ErrorKind::invalid_input);
  }
  FrameMarkers markers;
  std::vector<uint64_t>& offsets = markers.offsets;
  // With no candidate allowed no buffer is needed, so its size is not checked either.
  if (max_candidates == 0) return markers;
  constexpr uint64_t kCarry = 3;  // a marker may start in the last three bytes of a chunk
  if (!detail::checked_add(chunk_size, kCarry)) {
    return common::Error("buffer size overflow", common::ErrorKind::overflow);
  }

  const uint64_t source_len = source.len();
  // No read is ever longer than the source, so a chunk size beyond it buys nothing and the
  // buffer is sized by the smaller of the two.
  const uint64_t read_size = std::min(chunk_size, source_len);
  std::vector<uint8_t> buffer(read_size + kCarry);
  uint64_t position = 0;
  uint64_t carried = 0;
  static constexpr uint8_t kMarker[4] = {'b', 'm', 'd', 'f'};
  bool full = false;
  while (position < source_len && !full) {
    const uint64_t length = std::min(read_size, source_len - position);
    TRY(source.read_exact_at(position, std::span<uint8_t>(buffer.data() + carried, length)));
    const uint64_t filled = carried + length;
    for (uint64_t i = 0; i + 4 <= filled; ++i) {
      if (std::memcmp(buffer.data() + i, kMarker, 4) != 0) continue;
      offsets.push_back(position - carried + i);
      if (offsets.size() == max_candidates) {
        full = true;
        break;
      }
    }
    const uint64_t keep = std::min(kCarry, filled);
    std::memmove(buffer.data(), buffer.data() + filled - keep, keep);
    carried = keep;
    position += length;
  }
  markers.limit_reached = offsets.size() == max_candidates;
  return markers;
}

common::Result<FrameScanReport> scan_frames(const source::ReadAt& source, uint64_t chunk_size,
                                            uint64_t max_candidates) {
  const FrameMarkers markers = TRY(find_frame_markers(source, chunk_size, max_candidates));
  return validate_frame_markers(source, markers.offsets, markers.limit_reached);
}

namespace {

// One line, with its line feed, appended to `out` straight from the packed checks, in the
// lines' order of keys, without a tree. Each thread keeps one writer for its lines: a line is
// about two kilobytes, and a writer made for each (its buffer allocated, its sink wrapped)
// cost as much as a third of the line's own text. The writer holds a whole line and hands it on
// in one piece at its end.
void append_line(std::string& out, const CheckList& checks, uint64_t index, std::string_view kind,
                 std::string_view offset_key, uint64_t offset) {
  thread_local std::string* into = nullptr;
  thread_local std::optional<json::DocumentWriter> kept;
  if (!kept) {
    kept.emplace(
        [](std::string_view piece) {
          into->append(piece);
          return common::ok();
        },
        json::DocumentWriter::Layout::compact);
  }
  into = &out;
  json::DocumentWriter& w = *kept;
  try {
    w.begin_object();
    w.plain_key("checks");
    kCheckListLineForm.write(w, checks);
    w.plain_key("index");
    w.unsigned_integer(index);
    w.plain_key("kind");
    w.plain_string(kind);
    w.plain_key(offset_key);
    w.unsigned_integer(offset);
    w.end_object();
    (void)w.finish();  // the sink cannot fail; it ends the line with its line feed
  } catch (...) {
    kept.reset();  // a line cut short leaves the writer inside it
    throw;
  }
}

}  // namespace

void append_check_line(std::string& out, const FrameCandidate& candidate, uint64_t index) {
  append_line(out, candidate.checks, index, "frame", "marker_offset", candidate.bmdf_marker_offset);
}

void append_check_line(std::string& out, const PictureCandidate& candidate, uint64_t index) {
  append_line(out, candidate.checks, index, "picture", "picture_offset", candidate.picture_offset);
}

std::string frame_check_line(const FrameCandidate& candidate, uint64_t index) {
  std::string line;
  append_check_line(line, candidate, index);
  line.pop_back();  // the caller adds its own line feed
  return line;
}

std::string picture_check_line(const PictureCandidate& candidate, uint64_t index) {
  std::string line;
  append_check_line(line, candidate, index);
  line.pop_back();
  return line;
}

json::Value frame_scan_json(const FrameScanReport& report) { return json::to_json(report); }

json::Value picture_scan_json(const PictureScanReport& report) { return json::to_json(report); }

// A failed piece is reported by the writer's finish().
void write_json(json::DocumentWriter& writer, const FrameScanReport& report) { (void)json::write(writer, report); }

void write_json(json::DocumentWriter& writer, const PictureScanReport& report) { (void)json::write(writer, report); }

}  // namespace braw

JSON_RECORD_INSTANTIATE(braw::ValidationCheck)
JSON_RECORD_INSTANTIATE(braw::SensorRate)
JSON_RECORD_INSTANTIATE(braw::PictureCandidate)
JSON_RECORD_INSTANTIATE(braw::FrameCandidate)
JSON_RECORD_INSTANTIATE(braw::AdjacentValidatedOverlap)
JSON_RECORD_INSTANTIATE(braw::FrameScanReport)
JSON_RECORD_INSTANTIATE(braw::PictureScanReport)
