#include "engine/scan/combined_scan.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/scan/checkpoint.h"
#include "engine/scan/pattern_search.h"
#include "engine/scan/signature_candidates.h"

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

// A hashing thread that cannot start or that fails is a fault of the engine itself, not of the
// source: the process stops at once rather than report a digest it did not compute.
[[noreturn]] void internal_fault(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  std::abort();
}

struct SourceHashJob {
  resumable_sha256::ResumableSha256* hash = nullptr;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  double seconds = 0;
};

struct BlockHashJob {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  bool wanted = false;
  std::array<char, 64> hex{};
  double seconds = 0;
};

void* run_source_hash(void* argument) {
  auto* job = static_cast<SourceHashJob*>(argument);
  try {
    const auto started = Clock::now();
    job->hash->update(job->bytes, job->size);
    job->seconds = seconds_since(started);
  } catch (...) {
    internal_fault("the hash of the source");
  }
  return nullptr;
}

void* run_block_hash(void* argument) {
  auto* job = static_cast<BlockHashJob*>(argument);
  try {
    const auto started = Clock::now();
    if (job->wanted) {
      static constexpr char kDigits[] = "0123456789abcdef";
      const common::Sha256Digest digest = common::sha256(job->bytes, job->size);
      for (size_t i = 0; i < digest.size(); ++i) {
        job->hex[2 * i] = kDigits[digest[i] >> 4];
        job->hex[2 * i + 1] = kDigits[digest[i] & 0xf];
      }
    }
    job->seconds = seconds_since(started);
  } catch (...) {
    internal_fault("the hash of the chunk");
  }
  return nullptr;
}

pthread_t spawn(void* (*body)(void*), void* job) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) internal_fault("failed to spawn thread");
  pthread_attr_setstacksize(&attributes, kHashThreadStackBytes);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attributes, body, job);
  pthread_attr_destroy(&attributes);
  if (rc != 0) internal_fault("failed to spawn thread");
  return thread;
}

// The hashing threads usually end within a few milliseconds of the main thread's counting. A
// join that goes to sleep at once adds the wake-up of an idle processor to every chunk, so
// the main thread first polls for a short while, then sleeps in an ordinary join.
constexpr auto kJoinPollTime = std::chrono::milliseconds(20);

void join(pthread_t thread, const char* fault) {
  const auto deadline = Clock::now() + kJoinPollTime;
  for (;;) {
    const int rc = pthread_tryjoin_np(thread, nullptr);
    if (rc == 0) return;
    if (rc != EBUSY) internal_fault(fault);
    if (Clock::now() > deadline) break;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  if (pthread_join(thread, nullptr) != 0) internal_fault(fault);
}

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
    for (; i + 8 <= piece; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      ++tables[0][word & 0xff];
      ++tables[1][(word >> 8) & 0xff];
      ++tables[2][(word >> 16) & 0xff];
      ++tables[3][(word >> 24) & 0xff];
      ++tables[0][(word >> 32) & 0xff];
      ++tables[1][(word >> 40) & 0xff];
      ++tables[2][(word >> 48) & 0xff];
      ++tables[3][word >> 56];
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
  return progress.publish(DeviceProgressWriter::record(scan_phase::single_pass, offset, length,
                                                       static_cast<uint16_t>(points)));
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

// Records the hits of both markers in the buffer in one walk over its bytes. A hit already
// recorded from the carried bytes is not recorded again; a pattern whose list is full stops
// being searched.
void search_markers(std::span<const uint8_t> data, uint64_t base_offset, uint64_t maximum_hits,
                    std::vector<analysis::PatternHits>& hits) {
  static const pattern_search::PatternSet markers = pattern_search::pattern_set(kMarkerPatterns);
  if (data.size() <= 3) return;
  uint32_t active = 0;
  for (size_t i = 0; i < hits.size() && i < markers.count; ++i)
    if (!hits[i].limit_reached) active |= 1u << i;
  size_t from = 0;
  while (active != 0) {
    const auto match = pattern_search::find_next(data, from, markers, active);
    if (!match) break;
    from = match->position + 1;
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

Result<analysis::MultiPatternStreamAnalysis> combined_scan_with_progress(
    const source::FileSource& source, const CombinedScanOptions& options,
    std::optional<uint32_t> expected_parent, DeviceProgressWriter& progress,
    process_guard::ParentPidFn parent_pid) {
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

  const auto parent_ok = [&]() -> Status { return check_parent(expected_parent, parent_pid); };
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
  // Allocated once; never larger than the source needs.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(chunk_size, length) + overlap), 0);
  size_t carried = static_cast<size_t>(std::min(offset, overlap));
  if (carried > 0) TRY(source.read_exact_at(offset - carried, std::span(buffer.data(), carried)));

  TRY(parent_ok());
  TRY(publish_position(progress, offset, length));

  advise_sequential(source);
  uint64_t dropped_until = offset;
  uint64_t since_save = 0;
  const bool block_evidence = state.checkpoint.range_sha256.has_value();

  const auto save = [&](bool completed) -> Status {
    const auto started = Clock::now();
    const uint64_t size = TRY(save_checkpoint(
        options.checkpoint_path, state.checkpoint, offset, state.hash, state.entropy,
        state.pattern_hits, candidates.candidates, candidates.limit_reached,
        candidates.next_candidate_offset, completed));
    result.checkpoint_seconds += seconds_since(started);
    result.checkpoint_bytes_written += size;
    result.checkpoint_saves += 1;
    return common::ok();
  };

  while (offset < length) {
    const size_t chunk_length = static_cast<size_t>(std::min(chunk_size, length - offset));
    const std::span<uint8_t> chunk(buffer.data() + carried, chunk_length);
    const auto read_started = Clock::now();
    TRY(source.read_exact_at(offset, chunk));
    result.read_seconds += seconds_since(read_started);

    // The buffer and the running hash belong to the threads until both are joined.
    SourceHashJob source_job{&state.hash, chunk.data(), chunk.size()};
    BlockHashJob block_job{chunk.data(), chunk.size(), block_evidence};
    const auto threads_started = Clock::now();
    const pthread_t source_thread = spawn(run_source_hash, &source_job);
    const pthread_t block_thread = spawn(run_block_hash, &block_job);
    // The main thread waits for the whole-source hash anyway; dropping the pages of the
    // chunks already hashed fits in that wait.
    drop_behind(source, dropped_until, offset);
    dropped_until = offset;
    count_entropy(state.entropy, chunk, options.entropy_block_size_bytes);
    result.entropy_seconds += seconds_since(threads_started);
    // The searches only read the buffer, as the hashing threads do, and their results do not
    // depend on the hashes: running them inside the hashing window instead of after the join
    // takes them off the critical path (the whole-source hash is serial) with the same results.
    const std::span<const uint8_t> data(buffer.data(), carried + chunk_length);
    const uint64_t base_offset = offset - carried;
    const auto search_started = Clock::now();
    search_markers(data, base_offset, options.maximum_hits_per_pattern, state.pattern_hits);
    const auto search_ended = Clock::now();
    result.marker_search_seconds += seconds_between(search_started, search_ended);
    if (options.collect_signature_candidates && !candidates.limit_reached)
      candidate_step(ScanBufferView{data, base_offset, carried}, offset, chunk_length, length,
                     candidates);
    result.signature_seconds += seconds_since(search_ended);

    join(source_thread, "the hash of the source");
    join(block_thread, "the hash of the chunk");
    result.source_hash_seconds += source_job.seconds;
    result.block_hash_seconds += block_job.seconds;
    if (block_evidence)
      state.checkpoint.range_sha256->emplace_back(block_job.hex.data(), block_job.hex.size());

    TRY(parent_ok());
    offset += chunk_length;
    TRY(publish_position(progress, offset, length));

    const size_t keep = static_cast<size_t>(std::min<uint64_t>(data.size(), overlap));
    std::memmove(buffer.data(), buffer.data() + data.size() - keep, keep);
    carried = keep;

    result.bytes_read += chunk_length;
    since_save += chunk_length;
    if (since_save >= options.checkpoint_interval_bytes && offset < length) {
      TRY(save(false));
      since_save = 0;
    }
  }

  finish_entropy(state.entropy);
  const uint64_t hashed = state.hash.export_state().total_length_bytes;
  if (hashed != length)
    return Error("source length changed or became unreadable during the combined scan: expected " +
                     std::to_string(length) + " bytes, hashed " + std::to_string(hashed),
                 ErrorKind::io);
  TRY(save(true));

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
