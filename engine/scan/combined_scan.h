// The single pass of the device scan: the whole device read once, from its first byte to its
// last, in large chunks. During that pass the engine computes the SHA-256 of the whole source
// and of every chunk-sized verification block, records the positions of the BRAW markers
// "bmdf" and "braw", measures byte entropy in fixed blocks and, when asked, collects the
// signature candidates of the file carver. It publishes progress, watches its supervising
// parent and saves a checkpoint every 256 MiB, from which an interrupted pass resumes.
//
// Threads: the pass is a pipeline of long-lived threads over a small ring of chunk buffers
// (engine/sources/chunk_pipeline.h): one reader keeps the buffers full ahead of the work, one
// thread extends the whole-source SHA-256 and digests each verification block in the same walk
// over its bytes (common/sha256_blocks.h), and one counts byte values, while the calling thread
// searches the markers and the patterns of the signature candidates in one walk over the
// bytes, takes the signature candidates, validates the frames and pictures that lie
// within the chunks in memory (with up to three helper threads where a chunk holds many), and
// then, chunk by chunk and in order, checks the parent, publishes progress and saves
// checkpoints. Where the process has fewer processors than threads (fewer than two for the
// hashes, four for the byte count) that work goes into the calling thread's walk over each
// chunk instead, a piece at a time, so that each piece comes from the memory once for the
// search, the count and the hashes together. Every stage sees every chunk in source order,
// so the results are the same whatever the number of threads; a checkpoint is saved from each
// stage's state at the end of the same chunk.
//
// Checkpoint saves are spaced by their own cost: after the interval of bytes a save is made
// only once the time since the last save is at least kSaveSpacingFactor times that save's
// duration, so saving never takes more than a small share of the run however large the
// checkpoint grows. A stop request (see `CombinedScanOptions::stop_requested`) saves at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/braw/braw.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/scan/device_progress.h"
#include "engine/sources/analysis.h"
#include "engine/sources/process_guard.h"
#include "engine/sources/source.h"

namespace analysis {

// The single pass's result. Durations are in seconds, summed over this run only.
struct MultiPatternStreamAnalysis {
  std::optional<combined_scan::EntropyPoint> entropy_minimum;
  std::optional<combined_scan::EntropyPoint> entropy_maximum;
  uint64_t entropy_block_size_bytes = 0;
  uint64_t entropy_block_count = 0;  // the last partial block included
  double weighted_mean_bits_per_byte = 0;
  std::string sha256;  // of the whole source, 64 lower-case hexadecimal digits
  uint64_t bytes_hashed = 0;
  std::vector<PatternHits> pattern_hits;  // "bmdf", then "braw"
  std::vector<combined_scan::SignatureCandidate> signature_candidates;
  uint64_t resumed_from_offset = 0;
  uint64_t final_offset = 0;
  double resume_verification_seconds = 0;
  double read_seconds = 0;
  double source_hash_seconds = 0;
  double block_hash_seconds = 0;
  double entropy_seconds = 0;
  double marker_search_seconds = 0;
  double signature_seconds = 0;
  double checkpoint_seconds = 0;
  uint64_t checkpoint_saves = 0;
  uint64_t checkpoint_bytes_written = 0;
  uint64_t bytes_read = 0;  // by the chunk loop of this run
  double total_seconds = 0;
  bool signature_candidate_limit_reached = false;
  // Frames ("bmdf" hits) and pictures ("braw" hits) validated during the pass from the chunks
  // in memory, by hit index; the others are read again by the validations.
  braw::PrevalidatedFrames prevalidated_frames;
  braw::PrevalidatedPictures prevalidated_pictures;
  // By "bmdf" hit index: the frames validated during the pass that, from the same chunks,
  // start no container (image_scan::may_start_container); false where not known.
  std::vector<bool> frames_starting_no_container;
};

}  // namespace analysis

namespace combined_scan {

inline constexpr uint64_t kMinChunkBytes = 65'536;
inline constexpr uint64_t kChunkAlignmentBytes = 512;
// Bytes of one chunk kept in front of the next, so that a structure straddling the boundary
// is seen whole: the ProRes header window and the signature window fit in 160 bytes; a
// four-byte marker has at most 3 bytes in the earlier chunk.
inline constexpr uint64_t kCandidateOverlapBytes = 160;
inline constexpr uint64_t kMarkerOverlapBytes = 3;
// Threads of a pass, the caller's included: the reader, the hashes (the whole source's and the
// blocks') and the byte counting each get one of their own.
inline constexpr uint32_t kPassThreads = 4;
// A checkpoint is saved only once the time since the last save is this many times as long as
// that save took: saving then costs at most about 1/(1 + 20) of the pass.
inline constexpr uint32_t kSaveSpacingFactor = 20;
// Buffers of the ring for chunks up to kRingChunkBytes, and for larger ones: the caller holds
// two chunks (a frame may cross a chunk's end), the reader fills the others ahead.
inline constexpr size_t kRingBuffers = 4;
inline constexpr size_t kLargeChunkRingBuffers = 3;
inline constexpr uint64_t kRingChunkBytes = 16'777'216;

// How a pass is run; none of it changes its results.
struct PassSettings {
  // 1: everything on the calling thread, in order. Each further thread takes one more of the
  // reader, the hashes and the byte counting, in that order, where the process has the
  // processors for it (see above).
  uint32_t threads = kPassThreads;
  // Set (from a signal handler) when the supervisor asks the scan to stop: the pass saves a
  // checkpoint after the chunk under way and ends with kStopRequestedMessage.
  const std::atomic<bool>* stop_requested = nullptr;
  // Scales kSaveSpacingFactor; tests set 0 to save after every interval of bytes.
  uint32_t save_spacing_factor = kSaveSpacingFactor;
};

inline constexpr std::string_view kStopRequestedMessage =
    "the scan was asked to stop; its checkpoint was saved for a later resumption";

// The whole pass over `source` (a device opened by the command). Reads the source and writes
// only the checkpoint at `options.checkpoint_path` and, through `progress`, the progress file.
// A completed checkpoint that matches is turned into the result without a new pass. When
// `expected_parent` is given, the pass stops with the parent-gone message as soon as the
// process's parent (as `parent_pid` reports it) is another; the checkpoint then stays as last
// saved.
common::Result<analysis::MultiPatternStreamAnalysis> combined_scan_with_progress(
    const source::FileSource& source, const CombinedScanOptions& options,
    std::optional<uint32_t> expected_parent, DeviceProgressWriter& progress,
    process_guard::ParentPidFn parent_pid = process_guard::system_parent_pid,
    const PassSettings& settings = {});

// The entropy measurement of the pass, usable on its own: counts bytes into blocks of
// `block_size_bytes`, measuring every block that fills.
void count_entropy(EntropyState& state, std::span<const uint8_t> bytes, uint64_t block_size_bytes);
// Measures the partial block at the end of a pass (nothing when it is empty) and leaves the
// state as the completed checkpoint stores it: block used 0, counters and offset kept.
void finish_entropy(EntropyState& state);
// H = sum of -(c/n) log2(c/n) over the counters above 0.
double block_entropy_bits_per_byte(const std::array<uint64_t, kEntropyCounters>& counts,
                                   uint64_t block_bytes);

}  // namespace combined_scan
