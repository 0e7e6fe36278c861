#include "engine/scan/combined_scan.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/scan/checkpoint.h"
#include "engine/scan/continuity.h"
#include "engine/scan/pattern_search.h"
#include "engine/scan/signature_candidates.h"
#include "engine/sources/chunk_pipeline.h"
#include "platform/processors.h"
#include "platform/unique_fd.h"

namespace combined_scan {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

double seconds_since(Clock::time_point start) { return seconds_between(start, Clock::now()); }

// The validation of the hits within a chunk takes up to this many threads, the calling one
// included (more only crowd the pass's reader and hashing threads), and one more share only
// for every so many hits: a share smaller is not worth its hand-over. A chunk's hits are cut
// into up to four shares a thread, taken by whichever thread is free, so that a thread the
// system holds back does not hold up the chunk.
constexpr size_t kValidationThreads = 4;
constexpr size_t kHitsPerValidationThread = 256;
constexpr size_t kSharesPerValidationThread = 4;

// Counts bytes into `counts` through four interleaved tables, so that runs of one byte value
// do not serialise on a single counter; the main thread must keep up with SHA-256.
void histogram(const uint8_t* bytes, size_t size, std::array<uint64_t, kEntropyCounters>& counts) {
  if (size < 4096) {
    for (size_t i = 0; i < size; ++i) ++counts[bytes[i]];
    return;
  }
  // Pieces small enough for 32-bit table entries.
  constexpr size_t kPieceBytes = size_t{1} << 30;
  while (size > 0) {
    const size_t piece = std::min(size, kPieceBytes);
    uint32_t tables[4][kEntropyCounters] = {};
    size_t i = 0;
    // Sixteen bytes a step, from two loads.
    for (; i + 16 <= piece; i += 16) {
      uint64_t words[2];
      std::memcpy(words, bytes + i, sizeof words);
      for (const uint64_t word : words) {
        ++tables[0][word & 0xff];
        ++tables[1][(word >> 8) & 0xff];
        ++tables[2][(word >> 16) & 0xff];
        ++tables[3][(word >> 24) & 0xff];
        ++tables[0][(word >> 32) & 0xff];
        ++tables[1][(word >> 40) & 0xff];
        ++tables[2][(word >> 48) & 0xff];
        ++tables[3][word >> 56];
      }
    }
    for (; i < piece; ++i) ++tables[0][bytes[i]];
    for (size_t v = 0; v < kEntropyCounters; ++v)
      counts[v] += uint64_t{tables[0][v]} + tables[1][v] + tables[2][v] + tables[3][v];
    bytes += piece;
    size -= piece;
  }
}

// Takes the measured block into the extremes (the earlier block stays on a tie) and the sums.
void measure_block(EntropyState& state, uint64_t block_bytes) {
  const double h = block_entropy_bits_per_byte(state.counts, block_bytes);
  const EntropyPoint point{state.block_offset, block_bytes, h};
  if (!state.minimum || h < state.minimum->bits_per_byte) state.minimum = point;
  if (!state.maximum || h > state.maximum->bits_per_byte) state.maximum = point;
  state.weighted_sum += h * static_cast<double>(block_bytes);
  state.block_count += 1;
}

Status check_parent(std::optional<uint32_t> expected, process_guard::ParentPidFn parent_pid) {
  return process_guard::ensure_expected_parent(expected, parent_pid);
}

Status publish_position(DeviceProgressWriter& progress, uint64_t offset, uint64_t length) {
  if (!progress.byte_step_due(offset, length)) return common::ok();
  const uint64_t points = length == 0 ? 9000 : scaled_basis_points(offset, length, 9000);
  return progress.publish(
      DeviceProgressWriter::record(scan_phase::single_pass, offset, length, static_cast<uint16_t>(points)));
}

// Whole-device reads pass through the page cache once: reading ahead helps, keeping what was
// read only pushes out what other programs need. Advice is a hint; its failure changes nothing.
void advise_sequential(const source::FileSource& source) {
  ::posix_fadvise(source.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

void drop_behind(const source::FileSource& source, uint64_t from, uint64_t to) {
  if (to <= from || to > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return;
  ::posix_fadvise(source.descriptor(), static_cast<off_t>(from), static_cast<off_t>(to - from),
                  POSIX_FADV_DONTNEED);
}

// The same source opened again to be read past the page cache: the pass reads every byte once
// and keeps none, so the cache's copy of each chunk only costs a copy and pushes out what other
// programs need. The reopening goes through the open descriptor, so it is the same device
// whatever its path names now. Invalid where the file system or the device does not allow it;
// the pass then reads through the cache.
platform::UniqueFd open_direct(const source::FileSource& source) {
  const std::string self = "/proc/self/fd/" + std::to_string(source.descriptor());
  return platform::UniqueFd(::open(self.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC | O_NOCTTY));
}

Result<SourceIdentity> source_identity(const source::FileSource& source) {
  char* canonical = ::realpath(source.path().c_str(), nullptr);
  if (!canonical) return Error::from_errno(errno);
  SourceIdentity identity;
  identity.canonical_path = json::lossy_utf8(canonical);
  ::free(canonical);
  identity.anchor_sha256 = TRY(checkpoint::source_anchor_sha256(source));
  return identity;
}

uint64_t blocks_for(uint64_t length, uint64_t block) {
  return length / block + (length % block != 0 ? 1 : 0);
}

// Records the hits of both markers in `data` (the chunk's bytes from `data_at` on) in one walk
// over its bytes, and with `found` the positions of the candidate step's patterns too (as
// indices into the chunk's bytes). A hit already recorded from the carried bytes is not
// recorded again; a marker whose list is full stops being searched.
void search_markers(std::span<const uint8_t> data, size_t data_at, uint64_t base_offset, uint64_t maximum_hits,
                    std::vector<analysis::PatternHits>& hits, CandidatePatternPositions* found) {
  static constexpr std::array<std::string_view, 4> kPatterns = {kMarkerPatterns[0], kMarkerPatterns[1],
                                                                kCandidatePatterns[0], kCandidatePatterns[1]};
  static const pattern_search::PatternSet markers = pattern_search::pattern_set(kPatterns);
  constexpr size_t kFirstCandidatePattern = kMarkerPatterns.size();
  if (data.size() <= 3) return;
  uint32_t active = 0;
  for (size_t i = 0; i < hits.size() && i < kFirstCandidatePattern; ++i)
    if (!hits[i].limit_reached) active |= 1u << i;
  if (found) active |= 0b11u << kFirstCandidatePattern;
  size_t from = 0;
  while (active != 0) {
    const auto match = pattern_search::find_next(data, from, markers, active);
    if (!match) break;
    from = match->position + 1;
    if (match->pattern >= kFirstCandidatePattern) {
      (match->pattern == kFirstCandidatePattern ? found->movie_index : found->frame_markers)
          .push_back(data_at + match->position);
      continue;
    }
    analysis::PatternHits& list = hits[match->pattern];
    const uint64_t offset = base_offset + match->position;
    if (!list.hits.empty() && list.hits.back() >= offset) continue;
    // >= rather than ==: a list restored from a damaged checkpoint never grows past the limit.
    if (list.hits.size() >= maximum_hits) {
      list.limit_reached = true;
      active &= ~(1u << match->pattern);
      continue;
    }
    list.hits.push_back(offset);
  }
}

}  // namespace

double block_entropy_bits_per_byte(const std::array<uint64_t, kEntropyCounters>& counts,
                                   uint64_t block_bytes) {
  if (block_bytes == 0) return 0;
  const double n = static_cast<double>(block_bytes);
  double h = 0;
  for (uint64_t c : counts) {
    if (c == 0) continue;
    const double p = static_cast<double>(c) / n;
    h += -p * std::log2(p);
  }
  return h;
}

void count_entropy(EntropyState& state, std::span<const uint8_t> bytes, uint64_t block_size_bytes) {
  while (!bytes.empty()) {
    const uint64_t room = block_size_bytes > state.block_used ? block_size_bytes - state.block_used : 0;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(room, bytes.size()));
    histogram(bytes.data(), take, state.counts);
    state.block_used += take;
    bytes = bytes.subspan(take);
    if (state.block_used >= block_size_bytes) {
      measure_block(state, block_size_bytes);
      state.block_offset += block_size_bytes;
      state.counts.fill(0);
      state.block_used = 0;
    }
  }
}

void finish_entropy(EntropyState& state) {
  if (state.block_used == 0) return;
  measure_block(state, state.block_used);
  state.block_used = 0;
}

namespace {

// Reads served from chunks in memory: the chunk before and the current one, which meet or
// overlap (the current one starts with bytes carried from the one before). A read outside them
// fails, and the validation that made it is done again from the source later. The length is
// the source's, so every bounds check sees what it sees on the source.
class ChunkWindow : public source::ReadAt {
 public:
  ChunkWindow(uint64_t source_length, const chunk_pipeline::Chunk* before, const chunk_pipeline::Chunk& current)
      : length_(source_length), before_(before), current_(current) {}

  Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    uint64_t at = offset;
    size_t done = 0;
    // At most two pieces: the part in the earlier chunk, then the rest in the current one.
    for (const chunk_pipeline::Chunk* chunk : {before_, &current_}) {
      if (!chunk || done == buffer.size()) continue;
      const uint64_t base = chunk->base_offset();
      const uint64_t end = base + chunk->data().size();
      if (at < base || at >= end) continue;
      const size_t n = static_cast<size_t>(std::min<uint64_t>(end - at, buffer.size() - done));
      std::memcpy(buffer.data() + done, chunk->data().data() + (at - base), n);
      done += n;
      at += n;
    }
    if (done != buffer.size()) return Error("not in the chunks in memory", ErrorKind::other);
    return common::ok();
  }
  uint64_t len() const override { return length_; }

 private:
  uint64_t length_;
  const chunk_pipeline::Chunk* before_;
  const chunk_pipeline::Chunk& current_;
};

// The threads that validate a chunk's hits beside the pass's own thread, started once for the
// whole pass: a card dense with small frames has a chunk every few milliseconds, and threads
// started and joined for each of them cost about as much as the validation they did.
class ValidationCrew {
 public:
  explicit ValidationCrew(size_t threads) {
    for (size_t t = 1; t < threads; ++t) {
      try {
        helpers_.emplace_back([this] { help(); });
      } catch (const std::system_error&) {
        break;  // fewer helpers; with none the pass's thread validates alone
      }
    }
  }
  ~ValidationCrew() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& h : helpers_) h.join();
  }
  ValidationCrew(const ValidationCrew&) = delete;
  ValidationCrew& operator=(const ValidationCrew&) = delete;

  size_t threads() const { return helpers_.size() + 1; }

  // Runs share(0) ... share(shares - 1), each once, on the helpers and the calling thread, and
  // returns when all are done; a fault of any is thrown here, once all are done.
  void run(size_t shares, const std::function<void(size_t)>& share) {
    if (helpers_.empty() || shares <= 1) {
      for (size_t i = 0; i < shares; ++i) share(i);
      return;
    }
    std::unique_lock lock(mutex_);
    share_ = &share;
    shares_ = shares;
    next_ = 0;
    done_ = 0;
    fault_ = nullptr;
    ++round_;
    lock.unlock();
    started_.notify_all();
    lock.lock();
    take_shares(lock);
    finished_.wait(lock, [&] { return done_ == shares_; });
    share_ = nullptr;
    if (fault_) std::rethrow_exception(std::exchange(fault_, nullptr));
  }

 private:
  // Under the lock: takes shares of the current round until none is left.
  void take_shares(std::unique_lock<std::mutex>& lock) {
    while (share_ && next_ < shares_) {
      const size_t i = next_++;
      const std::function<void(size_t)>& share = *share_;
      lock.unlock();
      std::exception_ptr fault;
      try {
        share(i);
      } catch (...) {
        fault = std::current_exception();
      }
      lock.lock();
      if (fault && !fault_) fault_ = fault;
      if (++done_ == shares_) finished_.notify_one();
    }
  }

  void help() {
    std::unique_lock lock(mutex_);
    uint64_t seen = 0;
    for (;;) {
      started_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
      take_shares(lock);
    }
  }

  std::mutex mutex_;
  std::condition_variable started_;   // a round begins, or the crew stops
  std::condition_variable finished_;  // the round's last share is done
  const std::function<void(size_t)>* share_ = nullptr;
  size_t shares_ = 0;
  size_t next_ = 0;
  size_t done_ = 0;
  uint64_t round_ = 0;
  bool stopping_ = false;
  std::exception_ptr fault_;
  std::vector<std::thread> helpers_;
};

// Validates the marker hits of the pass from the chunks in memory. A hit whose structure runs
// past the current chunk's end waits for the next chunk; one that is not whole in two
// neighbouring chunks is left to the validation after the pass.
class InMemoryValidation {
 public:
  InMemoryValidation(uint64_t source_length, size_t frames_from, size_t pictures_from)
      : length_(source_length), frames_from_(frames_from), pictures_from_(pictures_from), crew_(validation_threads()) {}

  // After the marker search of `current`: first the hits that waited for it, then the new ones.
  void step(const chunk_pipeline::Chunk* before, const chunk_pipeline::Chunk& current,
            const std::vector<analysis::PatternHits>& hits, analysis::MultiPatternStreamAnalysis& out) {
    const ChunkWindow window(length_, before, current);
    const std::vector<uint64_t> waiting_frames = std::exchange(waiting_frames_, {});
    const std::vector<uint64_t> waiting_pictures = std::exchange(waiting_pictures_, {});
    for (uint64_t index : waiting_frames) try_frame(window, hits[0].hits, index, false, out);
    for (uint64_t index : waiting_pictures) try_picture(window, hits[1].hits, index, false, out);
    validate_new(crew_, window, hits[0].hits, frames_from_, braw::validate_candidate, out.prevalidated_frames,
                 waiting_frames_, &out.frames_starting_no_container);
    frames_from_ = hits[0].hits.size();
    validate_new(crew_, window, hits[1].hits, pictures_from_, braw::validate_picture_candidate,
                 out.prevalidated_pictures, waiting_pictures_, nullptr);
    pictures_from_ = hits[1].hits.size();
  }

  // Once the last chunk is done: the results in index order.
  void finish(analysis::MultiPatternStreamAnalysis& out) {
    merge_late(out.prevalidated_frames, late_frames_);
    merge_late(out.prevalidated_pictures, late_pictures_);
  }

 private:
  // The new hits [from, end) of the chunk: validated on the crew's threads, each taking shares
  // of them, every result put straight into its place at the end of `out` (each new hit comes
  // after every index there), then the hits the window could not show taken out of the run in
  // order on this thread, exactly as one thread would have placed them: they are the last few
  // of a chunk, so the moves that close their gaps are few. Moving each result from a list of
  // its own into `out` on this thread took about as long as validating it on four.
  // A frame's container test reads the bytes just before it, which are in the window as its
  // own bytes are: done here, with the validation, they need not be read from the source again
  // (`no_container` gathers the frames found to start none).
  template <typename Prevalidated, typename Validate>
  static void validate_new(ValidationCrew& crew, const ChunkWindow& window, const std::vector<uint64_t>& offsets,
                           size_t from, Validate validate, Prevalidated& out, std::vector<uint64_t>& waiting,
                           std::vector<bool>* no_container) {
    if (from >= offsets.size()) return;
    const size_t n = offsets.size() - from;
    const size_t base = out.candidates.size();
    grow_as_one_by_one(out.indices, base + n);
    grow_as_one_by_one(out.candidates, base + n);
    out.indices.resize(base + n);
    out.candidates.resize(base + n);
    enum : uint8_t { not_shown = 0, validated = 1, validated_starting_none = 2 };
    std::vector<uint8_t> outcome(n, not_shown);
    const size_t shares = std::clamp<size_t>(n / kHitsPerValidationThread, 1,
                                             crew.threads() * kSharesPerValidationThread);
    const size_t per = (n + shares - 1) / shares;
    crew.run(shares, [&](size_t share) {
      const size_t end = std::min(n, (share + 1) * per);
      for (size_t k = share * per; k < end; ++k) {
        auto candidate = validate(window, offsets[from + k]);
        if (!candidate.ok()) continue;
        outcome[k] = no_container && starts_no_container(window, *candidate) ? validated_starting_none : validated;
        out.indices[base + k] = from + k;
        out.candidates[base + k] = std::move(*candidate);
      }
    });
    size_t kept = base;
    for (size_t k = 0; k < n; ++k) {
      if (outcome[k] == not_shown) {
        waiting.push_back(from + k);
        continue;
      }
      if (outcome[k] == validated_starting_none) mark(*no_container, from + k);
      if (kept != base + k) {
        out.indices[kept] = out.indices[base + k];
        out.candidates[kept] = std::move(out.candidates[base + k]);
      }
      ++kept;
    }
    out.indices.resize(kept);
    out.candidates.resize(kept);
  }

  // Room for `size` elements, grown as appending them one by one would grow it (doubling the
  // room), not by resize()'s own rule, which doubles the size asked for: a list grown a chunk
  // at a time that way ended up to a third larger than its elements, tens of megabytes on a
  // full card.
  template <typename List>
  static void grow_as_one_by_one(List& list, size_t size) {
    if (list.capacity() >= size) return;
    size_t room = std::max<size_t>(list.capacity(), 1);
    while (room < size) room *= 2;
    list.reserve(room);
  }

  // True only where the window shows the bytes the test reads and they hold no "mdat" header.
  template <typename Candidate>
  static bool starts_no_container(const ChunkWindow& window, const Candidate& candidate) {
    if constexpr (std::is_same_v<Candidate, braw::FrameCandidate>) {
      const common::Result<bool> starts = image_scan::may_start_container(window, candidate);
      return starts.ok() && !*starts;
    } else {
      return false;
    }
  }

  static void mark(std::vector<bool>& bits, uint64_t index) {
    if (index >= bits.size()) bits.resize(index + 1);
    bits[index] = true;
  }

  // The processors this process may run on, not the machine's: a scan held to a few of them
  // would otherwise crowd them with threads that only wait their turn.
  static size_t validation_threads() {
    static const size_t threads =
        std::clamp<size_t>(static_cast<size_t>(platform::processor_count()), 1, kValidationThreads);
    return threads;
  }

  // A hit that waited for this chunk belongs before the later hits of the chunk before, which
  // were validated at once. Putting it there at once would move every candidate behind it, on
  // the pass's own thread, for each such hit; it is set aside instead and merged in once, at
  // the end (merge_late), so that each candidate is moved about once.
  template <typename Prevalidated, typename Candidate>
  static void insert(Prevalidated& out, Prevalidated& late, uint64_t index, Candidate&& candidate) {
    Prevalidated& to = out.indices.empty() || out.indices.back() < index ? out : late;
    to.indices.push_back(index);
    to.candidates.push_back(std::forward<Candidate>(candidate));
  }

  // Merges the hits set aside into `out`, which then lists every result in index order, as if
  // each had been put in its place when it was validated. The merge runs from the back, in the
  // room of `out` grown by exactly the hits set aside: nothing else of that size is allocated.
  template <typename Prevalidated>
  static void merge_late(Prevalidated& out, Prevalidated& late) {
    const size_t k = late.indices.size();
    if (k == 0) return;
    // In index order (they are as they were set aside, chunk after chunk; sorted if not).
    std::vector<size_t> order(k);
    for (size_t i = 0; i < k; ++i) order[i] = i;
    if (!std::is_sorted(late.indices.begin(), late.indices.end()))
      std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return late.indices[a] < late.indices[b]; });
    const size_t n = out.indices.size();
    // reserve() takes exactly what is asked; resize() alone might double the room.
    out.indices.reserve(n + k);
    out.candidates.reserve(n + k);
    out.indices.resize(n + k);
    out.candidates.resize(n + k);
    size_t i = n;  // out's own results not yet placed: [0, i)
    size_t j = k;  // late results not yet placed: order[0, j)
    for (size_t w = n + k; w-- > 0;) {
      const bool from_late = j > 0 && (i == 0 || late.indices[order[j - 1]] > out.indices[i - 1]);
      if (from_late) {
        --j;
        out.indices[w] = late.indices[order[j]];
        out.candidates[w] = std::move(late.candidates[order[j]]);
      } else {
        --i;
        if (w == i) break;  // the rest is already in place
        out.indices[w] = out.indices[i];
        out.candidates[w] = std::move(out.candidates[i]);
      }
    }
    late.indices = decltype(late.indices)();
    late.candidates = decltype(late.candidates)();
  }

  // Validates hit `index` from the window; a hit that the window cannot show waits for the
  // next chunk once (`may_wait`), and is otherwise left to the validation from the source.
  template <typename Prevalidated, typename Validate>
  static void attempt(const ChunkWindow& window, const std::vector<uint64_t>& offsets, uint64_t index, bool may_wait,
                      Validate validate, Prevalidated& out, Prevalidated& late, std::vector<uint64_t>& waiting,
                      std::vector<bool>* no_container) {
    auto candidate = validate(window, offsets[index]);
    if (candidate.ok()) {
      if (no_container && starts_no_container(window, *candidate)) mark(*no_container, index);
      insert(out, late, index, std::move(*candidate));
    } else if (may_wait) {
      waiting.push_back(index);
    }
  }
  void try_frame(const ChunkWindow& window, const std::vector<uint64_t>& offsets, uint64_t index, bool may_wait,
                 analysis::MultiPatternStreamAnalysis& out) {
    attempt(window, offsets, index, may_wait, braw::validate_candidate, out.prevalidated_frames, late_frames_,
            waiting_frames_, &out.frames_starting_no_container);
  }
  void try_picture(const ChunkWindow& window, const std::vector<uint64_t>& offsets, uint64_t index, bool may_wait,
                   analysis::MultiPatternStreamAnalysis& out) {
    attempt(window, offsets, index, may_wait, braw::validate_picture_candidate, out.prevalidated_pictures,
            late_pictures_, waiting_pictures_, nullptr);
  }

  uint64_t length_;
  size_t frames_from_;
  size_t pictures_from_;
  std::vector<uint64_t> waiting_frames_;
  std::vector<uint64_t> waiting_pictures_;
  braw::PrevalidatedFrames late_frames_;
  braw::PrevalidatedPictures late_pictures_;
  ValidationCrew crew_;
};

// What each stage leaves for the chunk in a buffer, read by the caller after finish_stages and
// before the buffer is released.
struct StageResults {
  resumable_sha256::ResumableSha256 hash;  // the whole-source hash after the chunk
  double source_hash_seconds = 0;
  std::array<char, 64> block_hex{};
  double block_hash_seconds = 0;
  EntropyState entropy;  // after the chunk
  double entropy_seconds = 0;
};

void to_hex(const common::Sha256Digest& digest, std::array<char, 64>& hex) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < digest.size(); ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 0xf];
  }
}

// Bytes of a chunk the fused walk takes at a time: small enough to stay in the core's own
// cache from the marker search to the byte count.
constexpr size_t kWalkPieceBytes = 65'536;

// What the calling thread's walk over each chunk does besides the marker search.
struct Walk {
  bool hashes = false;  // the whole-source hash and the block digest
  bool count = false;   // the byte count
  bool block_evidence = false;
};

// Extends the whole-source hash by `bytes` and, with block evidence, digests them alone too.
void hash_chunk(resumable_sha256::ResumableSha256& hash, std::span<const uint8_t> bytes, bool block_evidence,
                StageResults& out) {
  if (block_evidence) {
    to_hex(hash.update_and_digest(bytes), out.block_hex);
  } else {
    hash.update(bytes);
  }
  out.hash = hash;
}

// The marker search over the chunk's bytes (with the candidate step's patterns where `found`
// is given) and what else the walk does over its new ones, piece by piece: the search of a piece reaches 3 bytes into the next, so every position is
// searched once, with the same hits in the same order as one search over the whole chunk. The
// block digest goes piece by piece as the source hash does, beside it.
void walk_chunk(const Walk& walk, const chunk_pipeline::Chunk& chunk, const CombinedScanOptions& options,
                ScanState& state, StageResults& out, CandidatePatternPositions* found,
                analysis::MultiPatternStreamAnalysis& result) {
  const std::span<const uint8_t> data = chunk.data();
  constexpr size_t kReach = 3;  // a four-byte marker's bytes after its first
  resumable_sha256::ResumableSha256 block;
  double hash_seconds = 0, search_seconds = 0, count_seconds = 0;
  size_t start = 0;
  for (size_t done = 0; done < chunk.length;) {
    const size_t piece = std::min(kWalkPieceBytes, chunk.length - done);
    const std::span<const uint8_t> fresh = data.subspan(chunk.carried + done, piece);
    const size_t end = chunk.carried + done + piece;
    const auto started = Clock::now();
    if (walk.hashes) {
      if (walk.block_evidence) {
        resumable_sha256::ResumableSha256::update_both(state.hash, block, fresh);
      } else {
        state.hash.update(fresh);
      }
    }
    const auto hashed = Clock::now();
    const size_t reach = std::min(end + kReach, data.size());
    search_markers(data.subspan(start, reach - start), start, chunk.base_offset() + start,
                   options.maximum_hits_per_pattern, state.pattern_hits, found);
    const auto searched = Clock::now();
    if (walk.count) count_entropy(state.entropy, fresh, options.entropy_block_size_bytes);
    hash_seconds += seconds_between(started, hashed);
    search_seconds += seconds_between(hashed, searched);
    count_seconds += seconds_since(searched);
    done += piece;
    start = end;
  }
  result.marker_search_seconds += search_seconds;
  if (walk.hashes) {
    if (walk.block_evidence) to_hex(block.finish(), out.block_hex);
    out.hash = state.hash;
    out.source_hash_seconds = hash_seconds;
    out.block_hash_seconds = walk.block_evidence ? hash_seconds : 0;
  }
  if (walk.count) {
    out.entropy = state.entropy;
    out.entropy_seconds = count_seconds;
  }
}

// Spaces the saves after the interval of bytes by their own cost.
struct SaveSpacing {
  uint32_t factor = kSaveSpacingFactor;
  std::optional<Clock::time_point> last_end;
  Clock::duration last_duration{};

  bool due() const {
    if (!last_end || factor == 0) return true;
    return Clock::now() - *last_end >= last_duration * factor;
  }
};

}  // namespace

Result<analysis::MultiPatternStreamAnalysis> combined_scan_with_progress(
    const source::FileSource& source, const CombinedScanOptions& options,
    std::optional<uint32_t> expected_parent, DeviceProgressWriter& progress,
    process_guard::ParentPidFn parent_pid, const PassSettings& settings) {
  if (options.entropy_block_size_bytes == 0)
    return Error("entropy block size must be greater than zero", ErrorKind::invalid_input);
  const uint64_t chunk_size = options.chunk_size_bytes;
  if (chunk_size < kMinChunkBytes || chunk_size % kChunkAlignmentBytes != 0)
    return Error("combined scan chunk size must be at least 64 KiB and sector aligned",
                 ErrorKind::invalid_input);
  const auto run_started = Clock::now();
  const uint64_t length = source.len();
  const SourceIdentity identity = TRY(source_identity(source));
  const uint64_t overlap =
      options.collect_signature_candidates ? kCandidateOverlapBytes : kMarkerOverlapBytes;
  const uint64_t block_total = blocks_for(length, chunk_size);
  if (block_total > kMaxVerificationBlocks)
    return Error("source requires too many verification blocks; choose a larger scan chunk before "
                 "scanning",
                 ErrorKind::invalid_input);

  // Before the chunk loop a stop request needs no save: the checkpoint holds all there is.
  const auto parent_ok = [&]() -> Status {
    TRY(check_parent(expected_parent, parent_pid));
    if (settings.stop_requested && settings.stop_requested->load())
      return Error(std::string(kStopRequestedMessage), ErrorKind::interrupted);
    return common::ok();
  };
  ScanState state = TRY(load_checkpoint(source, identity, options, progress, parent_ok));

  analysis::MultiPatternStreamAnalysis result;
  result.entropy_block_size_bytes = options.entropy_block_size_bytes;
  result.resume_verification_seconds = state.resume_verification_seconds;
  result.resumed_from_offset = state.next_offset;

  CandidateState candidates;
  candidates.candidates = std::move(state.signature_candidates);
  candidates.limit_reached = state.signature_candidate_limit_reached;
  candidates.next_candidate_offset = state.next_candidate_offset;
  candidates.prores_frame_floor = initial_prores_frame_floor(state.next_offset);
  if (state.checkpoint.range_sha256) state.checkpoint.range_sha256->reserve(block_total);

  uint64_t offset = state.next_offset;
  std::vector<uint8_t> first_carry(static_cast<size_t>(std::min(offset, overlap)), 0);
  if (!first_carry.empty()) TRY(source.read_exact_at(offset - first_carry.size(), first_carry));

  TRY(parent_ok());
  TRY(publish_position(progress, offset, length));

  const bool block_evidence = state.checkpoint.range_sha256.has_value();
  const size_t buffers = chunk_size <= kRingChunkBytes ? kRingBuffers : kLargeChunkRingBuffers;
  std::vector<StageResults> stage_results(buffers);
  const uint32_t threads = std::max<uint32_t>(settings.threads, 1);

  // Where each part of the work runs; none of it changes a result. The hashes get a thread of
  // their own, and the byte count too, only where there is a processor for it to run on: on
  // fewer they go into the walk of the calling thread over each piece of the chunk, which then
  // reads every byte from the memory once for all of them.
  const int processors = platform::processor_count();
  Walk walk;
  walk.hashes = !(threads >= 3 && processors >= 2);
  walk.count = !(threads >= 4 && processors >= 4);
  walk.block_evidence = block_evidence;

  std::vector<chunk_pipeline::Stage> stages;
  // The whole-source hash is the one serial step of the pass: its thread does nothing else but
  // the block digest, which goes over the same blocks in the same walk and costs little more
  // than the source hash alone (common/sha256_blocks.h).
  if (!walk.hashes)
    stages.push_back({[&](const chunk_pipeline::Chunk& chunk) {
                        const auto started = Clock::now();
                        StageResults& out = stage_results[chunk.sequence % buffers];
                        hash_chunk(state.hash, chunk.fresh(), block_evidence, out);
                        out.source_hash_seconds = seconds_since(started);
                        out.block_hash_seconds = block_evidence ? out.source_hash_seconds : 0;
                      },
                      "the hashes of the source and the chunk"});
  if (!walk.count)
    stages.push_back({[&](const chunk_pipeline::Chunk& chunk) {
                        const auto started = Clock::now();
                        count_entropy(state.entropy, chunk.fresh(), options.entropy_block_size_bytes);
                        StageResults& out = stage_results[chunk.sequence % buffers];
                        out.entropy = state.entropy;
                        out.entropy_seconds = seconds_since(started);
                      },
                      "the count of byte values"});

  advise_sequential(source);
  chunk_pipeline::Settings pipeline_settings;
  if (offset < length) pipeline_settings.segments.push_back({offset, length - offset});
  pipeline_settings.chunk_bytes = chunk_size;
  pipeline_settings.carry_bytes = static_cast<size_t>(overlap);
  pipeline_settings.first_carry = first_carry;
  pipeline_settings.buffers = buffers;
  pipeline_settings.threaded_reader = threads >= 2;
  // The chunk is in our buffer now: its pages in the cache only push out what others need.
  pipeline_settings.after_read = [&source](uint64_t at, uint64_t n) { drop_behind(source, at, at + n); };
  const platform::UniqueFd direct = open_direct(source);
  pipeline_settings.direct_descriptor = direct.valid() ? direct.get() : -1;

  uint64_t since_save = 0;
  SaveSpacing spacing;
  spacing.factor = settings.save_spacing_factor;
  InMemoryValidation in_memory(length, state.pattern_hits[0].hits.size(), state.pattern_hits[1].hits.size());

  // Saves the state at the end of the chunk whose stage results are `at`.
  const auto save = [&](bool completed, const resumable_sha256::ResumableSha256& hash,
                        const EntropyState& entropy) -> Status {
    const auto started = Clock::now();
    const uint64_t size = TRY(save_checkpoint(
        options.checkpoint_path, state.checkpoint, offset, hash, entropy, state.pattern_hits,
        candidates.candidates, candidates.limit_reached, candidates.next_candidate_offset, completed));
    const auto ended = Clock::now();
    result.checkpoint_seconds += seconds_between(started, ended);
    result.checkpoint_bytes_written += size;
    result.checkpoint_saves += 1;
    spacing.last_end = ended;
    spacing.last_duration = ended - started;
    return common::ok();
  };

  {
    chunk_pipeline::Pipeline pipeline(source, std::move(pipeline_settings), std::move(stages));
    const chunk_pipeline::Chunk* before = nullptr;
    CandidatePatternPositions found;  // kept from chunk to chunk for its room
    while (const chunk_pipeline::Chunk* chunk = pipeline.next()) {
      if (!chunk->read_status.ok()) return Error(chunk->read_status.error());
      result.read_seconds += chunk->read_seconds;

      // The walk and the searches only read the chunk, as the stages do, and do not depend on
      // their results.
      const std::span<const uint8_t> data = chunk->data();
      const bool collecting = options.collect_signature_candidates && !candidates.limit_reached;
      found.movie_index.clear();
      found.frame_markers.clear();
      walk_chunk(walk, *chunk, options, state, stage_results[chunk->sequence % buffers], collecting ? &found : nullptr,
                 result);
      const auto search_ended = Clock::now();
      if (collecting)
        candidate_step(ScanBufferView{data, chunk->base_offset(), chunk->carried}, chunk->offset,
                       chunk->length, length, found, candidates);
      result.signature_seconds += seconds_since(search_ended);
      in_memory.step(before, *chunk, state.pattern_hits, result);

      pipeline.finish_stages(*chunk);
      const StageResults& at = stage_results[chunk->sequence % buffers];
      result.source_hash_seconds += at.source_hash_seconds;
      result.block_hash_seconds += at.block_hash_seconds;
      result.entropy_seconds += at.entropy_seconds;
      if (block_evidence) state.checkpoint.range_sha256->emplace_back(at.block_hex.data(), at.block_hex.size());

      TRY(check_parent(expected_parent, parent_pid));
      offset += chunk->length;
      TRY(publish_position(progress, offset, length));
      if (before) pipeline.release(*before);
      before = chunk;

      result.bytes_read += chunk->length;
      since_save += chunk->length;
      // At the source's end the final save follows anyway, so a stop request there is moot.
      const bool stop = offset < length && settings.stop_requested && settings.stop_requested->load();
      if (offset < length && (stop || (since_save >= options.checkpoint_interval_bytes && spacing.due()))) {
        TRY(save(false, at.hash, at.entropy));
        since_save = 0;
      }
      if (stop) return Error(std::string(kStopRequestedMessage), ErrorKind::interrupted);
    }
  }

  in_memory.finish(result);
  finish_entropy(state.entropy);
  const uint64_t hashed = state.hash.export_state().total_length_bytes;
  if (hashed != length)
    return Error("source length changed or became unreadable during the combined scan: expected " +
                     std::to_string(length) + " bytes, hashed " + std::to_string(hashed),
                 ErrorKind::io);
  TRY(save(true, state.hash, state.entropy));

  result.sha256 = state.hash.finish_hex();
  result.entropy_minimum = state.entropy.minimum;
  result.entropy_maximum = state.entropy.maximum;
  result.entropy_block_count = state.entropy.block_count;
  result.weighted_mean_bits_per_byte =
      length == 0 ? 0 : state.entropy.weighted_sum / static_cast<double>(length);
  result.bytes_hashed = length;
  result.final_offset = length;
  result.pattern_hits = std::move(state.pattern_hits);
  result.signature_candidates = std::move(candidates.candidates);
  result.signature_candidate_limit_reached = candidates.limit_reached;
  result.total_seconds = seconds_since(run_started);
  return result;
}

}  // namespace combined_scan
