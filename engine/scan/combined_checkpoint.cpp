/*
 * Turns the state of a running scan into a checkpoint file and back. Loading parses the file,
 * compares it with the present source and options, checks the recorded positions, re-reads the
 * source bytes an unfinished scan has already covered and only then builds the working ScanState;
 * when there is no file, a fresh record takes the same last step. Saving copies the working state
 * into the caller's CombinedCheckpoint and replaces the file through a temporary one. next_offset
 * ties the parts together: the hash length, the block digests and the recorded positions must all
 * agree with it.
 */
#include "engine/scan/combined_checkpoint.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <unistd.h>

#include <bit>
#include <chrono>

#include "common/sha256.h"
#include "engine/scan/signature_candidates.h"
#include "engine/sources/artifact.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/streamed_document.h"
#include "engine/sources/process_guard.h"

namespace combined_scan {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr const char* kMismatch =
    "checkpoint does not match the immutable source or current scan options";

// Doubles are stored as their 64-bit patterns, so a resumed scan continues from exactly the same
// value, with no rounding through decimal text. For example 1.0 is saved as 4607182418800017408.
uint64_t bits_of(double value) { return std::bit_cast<uint64_t>(value); }
double from_bits(uint64_t bits) { return std::bit_cast<double>(bits); }

// An absent point stays absent, so "no block measured yet" is kept apart from a measured value of
// zero.
std::optional<EntropyPoint> working_point(const std::optional<EntropyPointCheckpoint>& saved) {
  if (!saved) return std::nullopt;
  return EntropyPoint{saved->offset, saved->bytes, from_bits(saved->bits_per_byte_bits)};
}

std::optional<EntropyPointCheckpoint> saved_point(const std::optional<EntropyPoint>& point) {
  if (!point) return std::nullopt;
  return EntropyPointCheckpoint{point->offset, point->bytes, bits_of(point->bits_per_byte)};
}

// Rounds up without adding to `length` first, which could overflow near the top of the range. 10
// bytes in blocks of 4 give 2 + 1 = 3, and 8 bytes give 2. `block` must not be zero, so callers
// test that first.
uint64_t block_count_for(uint64_t length, uint64_t block) {
  return length / block + (length % block != 0 ? 1 : 0);
}

// Whether the checkpoint belongs to this source and these options, and its lists have the
// shape the scan relies on.
bool matches_current_run(const CombinedCheckpoint& c, uint64_t source_size,
                         const SourceIdentity& identity, const CombinedScanOptions& options) {
  // The list sizes are tested here because later code indexes the hit lists by pattern. A changed
  // option, such as another chunk size or hit limit, makes the checkpoint unusable for this run.
  // The last two tests keep next_offset inside the source and equal to the number of bytes the
  // saved hash has taken in.
  return c.schema_version == kCheckpointSchemaVersion && c.source_path == identity.canonical_path &&
         c.source_size_bytes == source_size && c.source_anchor_sha256 == identity.anchor_sha256 &&
         c.patterns_hex == marker_patterns_hex() && c.chunk_size_bytes == options.chunk_size_bytes &&
         c.entropy_block_size_bytes == options.entropy_block_size_bytes &&
         c.maximum_hits_per_pattern == options.maximum_hits_per_pattern &&
         c.collect_signature_candidates == options.collect_signature_candidates &&
         c.entropy.counts.size() == kEntropyCounters && c.pattern_hits.size() == 2 &&
         c.pattern_hit_limit_reached.size() == 2 && c.next_offset <= c.source_size_bytes &&
         c.next_offset == c.hash_state.total_length_bytes;
}

// The ordinary split of a path into its parent and its last component (empty components and
// "." dropped). No file name when nothing is left or the last component is "..".
struct SplitPath {
  std::string parent;
  std::string file_name;
};

// "/a//b/./c.json/" gives the parent "/a/b" and the name "c.json"; a bare "c.json" gives the
// parent "."; "/" gives nothing. A ".." before the last component is kept as written, because
// removing it as text could name another folder when a link is involved.
std::optional<SplitPath> split_path(const std::string& path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string> components;
  size_t at = 0;
  // Runs while `at` equals the size too, so the empty piece after a trailing slash is taken and
  // dropped; `at` then becomes size + 1 and the loop ends.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(at, slash - at);
    if (!part.empty() && part != ".") components.push_back(std::move(part));
    at = slash + 1;
  }
  if (components.empty() || components.back() == "..") return std::nullopt;
  SplitPath out;
  out.file_name = components.back();
  components.pop_back();
  out.parent = absolute ? "/" : "";
  for (size_t i = 0; i < components.size(); ++i) {
    // No separator goes before the first component: an absolute parent already starts with "/",
    // and a relative one must not gain one.
    if (i) out.parent += '/';
    out.parent += components[i];
  }
  if (out.parent.empty()) out.parent = ".";
  return out;
}

// `folder` must not be empty, since its last character is read. The root folder already ends in a
// slash, so "/" and "c.json" give "/c.json" and not "//c.json".
std::string joined(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The steady clock is used so that a change of the system time during the measurement cannot
// distort the result.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string encode_hex(std::span<const uint8_t> bytes) { return json::hex(bytes.data(), bytes.size()); }
std::string encode_hex(std::string_view bytes) { return json::hex(bytes); }

// The order is that of kMarkerPatterns, and matches_current_run compares the whole list. Adding,
// changing or reordering patterns therefore makes existing checkpoints be refused, which matters
// because hit lists are tied to patterns by index alone.
std::vector<std::string> marker_patterns_hex() {
  std::vector<std::string> out;
  for (std::string_view pattern : kMarkerPatterns) out.push_back(encode_hex(pattern));
  return out;
}

json::Value to_json(const SignatureCandidate& candidate) { return json::to_json(candidate); }

Result<SignatureCandidate> signature_candidate_from_json(const json::Value& value) {
  return json::from_json<SignatureCandidate>(value);
}

json::Value to_json(const CombinedCheckpoint& checkpoint) { return json::to_json(checkpoint); }

Result<CombinedCheckpoint> combined_checkpoint_from_json(const json::Value& value) {
  return json::from_json<CombinedCheckpoint>(value);
}

Result<CombinedCheckpoint> read_combined_checkpoint(const source::OpenDocument& file, std::string* sha256_hex) {
  // Streamed through the small buffer: a checkpoint of millions of hits is never held as text
  // or as a tree, only as the record it becomes.
  CombinedCheckpoint checkpoint;
  // A parse failure returns here, so a partly filled record never reaches the caller. The length
  // is the one recorded in `file.status`, not a new look-up.
  TRY(source::read_streamed_document(
      file.fd.get(), static_cast<uint64_t>(file.status.st_size), kCheckpointReadBufferBytes,
      [&](json::StreamReader& in) { return json::read(in, checkpoint); }, sha256_hex));
  return checkpoint;
}

// Holds the whole tree and then the whole text in memory, unlike save_checkpoint, which streams
// its output.
std::string checkpoint_text(const CombinedCheckpoint& checkpoint) {
  return json::write_compact(to_json(checkpoint));
}

// Builds a record that satisfies the same shape rules a loaded one must meet, so both can go
// through restore_scan_state.
CombinedCheckpoint fresh_checkpoint(const SourceIdentity& identity, uint64_t source_size_bytes,
                                    const CombinedScanOptions& options) {
  CombinedCheckpoint c;
  c.schema_version = kCheckpointSchemaVersion;
  c.source_path = identity.canonical_path;
  c.source_size_bytes = source_size_bytes;
  c.source_anchor_sha256 = identity.anchor_sha256;
  c.patterns_hex = marker_patterns_hex();
  c.chunk_size_bytes = options.chunk_size_bytes;
  c.entropy_block_size_bytes = options.entropy_block_size_bytes;
  c.maximum_hits_per_pattern = options.maximum_hits_per_pattern;
  c.collect_signature_candidates = options.collect_signature_candidates;
  // The exported state of a hash that has taken in nothing has length 0, which agrees with a
  // next_offset of 0.
  c.hash_state = resumable_sha256::ResumableSha256().export_state();
  // An empty list, not an absent one: verify_recorded_blocks refuses a checkpoint without the
  // list, so leaving it out would make the scan impossible to resume.
  c.range_sha256 = std::vector<std::string>();
  c.entropy.counts.assign(kEntropyCounters, 0);
  c.pattern_hits.assign(2, {});
  c.pattern_hit_limit_reached.assign(2, false);
  return c;
}

// Inverse of entropy_checkpoint. The partly filled block is carried over as well (its counters,
// offset and bytes used), so a scan may stop in the middle of an entropy block and continue there.
EntropyState entropy_state(const EntropyCheckpoint& saved) {
  EntropyState state;
  // Bounded by both sizes, so a saved list of another length cannot cause a read or write outside
  // either array. load_checkpoint has already refused such a list, but this function does not
  // depend on that.
  for (size_t i = 0; i < kEntropyCounters && i < saved.counts.size(); ++i)
    state.counts[i] = saved.counts[i];
  state.block_used = saved.block_used;
  state.block_offset = saved.block_offset;
  state.block_count = saved.block_count;
  state.weighted_sum = from_bits(saved.weighted_entropy_sum_bits);
  state.minimum = working_point(saved.minimum);
  state.maximum = working_point(saved.maximum);
  return state;
}

EntropyCheckpoint entropy_checkpoint(const EntropyState& state) {
  EntropyCheckpoint saved;
  saved.counts.assign(state.counts.begin(), state.counts.end());
  saved.block_used = state.block_used;
  saved.block_offset = state.block_offset;
  saved.block_count = state.block_count;
  saved.weighted_entropy_sum_bits = bits_of(state.weighted_sum);
  saved.minimum = saved_point(state.minimum);
  saved.maximum = saved_point(state.maximum);
  return saved;
}

// Joins the two parallel lists of the checkpoint by index. A pattern without a saved flag counts
// as not limited.
std::vector<analysis::PatternHits> pattern_hits(const CombinedCheckpoint& checkpoint) {
  std::vector<analysis::PatternHits> out;
  for (size_t i = 0; i < checkpoint.pattern_hits.size(); ++i) {
    analysis::PatternHits hits;
    hits.hits = checkpoint.pattern_hits[i];
    hits.limit_reached = i < checkpoint.pattern_hit_limit_reached.size() &&
                         checkpoint.pattern_hit_limit_reached[i];
    out.push_back(std::move(hits));
  }
  return out;
}

// Takes the record by value and leaves `loaded` false, so a fresh scan and a resumed one differ
// only in what load_checkpoint sets afterwards.
Result<ScanState> restore_scan_state(CombinedCheckpoint checkpoint) {
  auto hash = TRY(resumable_sha256::ResumableSha256::import_state(checkpoint.hash_state));
  // The hash must have taken in exactly the bytes before next_offset. Otherwise the scan would
  // feed it bytes twice or skip some, and the final digest would be wrong without any other sign.
  if (hash.export_state().total_length_bytes != checkpoint.next_offset)
    return Error("checkpointed hash length does not match the checkpointed scan offset",
                 ErrorKind::invalid_data);
  ScanState state{.checkpoint = {}, .loaded = false, .hash = std::move(hash)};
  state.entropy = entropy_state(checkpoint.entropy);
  state.pattern_hits = pattern_hits(checkpoint);
  state.signature_candidates = checkpoint.signature_candidates;
  state.signature_candidate_limit_reached = checkpoint.signature_candidate_limit_reached;
  state.next_candidate_offset = checkpoint.next_candidate_offset;
  state.next_offset = checkpoint.next_offset;
  // Moved last, because the lines above still read from the record.
  state.checkpoint = std::move(checkpoint);
  return state;
}

// Proves that the part of the source already scanned still holds the same bytes, by hashing it
// again block by block. It changes neither the checkpoint nor the source, and the first block that
// differs ends it.
Status verify_recorded_blocks(const CombinedCheckpoint& checkpoint, const source::ReadAt& source,
                              DeviceProgressWriter& progress,
                              const std::function<Status()>& check_parent) {
  if (!checkpoint.range_sha256)
    return Error("resume requires per-range evidence; start a new scan and preserve this checkpoint",
                 ErrorKind::invalid_data);
  const uint64_t chunk = checkpoint.chunk_size_bytes;
  const uint64_t end = checkpoint.next_offset;
  const auto& ranges = *checkpoint.range_sha256;
  // The zero test comes first because block_count_for divides by `chunk`. The digests must cover
  // the scanned part exactly: with next_offset 10 and chunks of 4 there must be 3 of them, since
  // fewer would leave bytes unproved and more would describe bytes not yet scanned.
  if (chunk == 0 || block_count_for(end, chunk) != ranges.size() ||
      ranges.size() > kMaxVerificationBlocks)
    return Error("checkpoint range evidence coverage is invalid", ErrorKind::invalid_data);
  const uint64_t length = source.len();
  std::vector<uint8_t> block;
  for (uint64_t i = 0; i < ranges.size(); ++i) {
    const uint64_t offset = i * chunk;  // below next_offset, so no overflow
    // Asked before every block, so a long verification can stop between two reads and need not run
    // to its end.
    if (check_parent) TRY(check_parent());
    if (progress.byte_step_due(offset, length))
      TRY(progress.publish(DeviceProgressWriter::record(scan_phase::single_pass, offset, length,
                                                        static_cast<uint16_t>(scaled_basis_points(offset, length, 9000)))));
    // Only the last block can be shorter: with next_offset 10 and chunks of 4, the block at offset
    // 8 has 2 bytes.
    block.resize(static_cast<size_t>(std::min(chunk, end - offset)));
    TRY(source.read_exact_at(offset, block));
    const std::string observed = common::to_hex(common::sha256(block.data(), block.size()));
    if (observed != ranges[i])
      return Error("resume source changed in recorded range at offset " + std::to_string(offset) +
                       "; checkpoint preserved",
                   ErrorKind::invalid_data);
  }
  return common::ok();
}

// Checks positions against the record's own limits without reading the source. It assumes that
// each hit list belongs to the marker pattern of the same index, and it names the first entry that
// breaks a rule.
Status check_recorded_positions(const CombinedCheckpoint& c) {
  const auto refused = [](std::string what) {
    return Error("checkpoint " + what + "; checkpoint preserved", ErrorKind::invalid_data);
  };
  const std::string end = std::to_string(c.next_offset);
  for (size_t p = 0; p < c.pattern_hits.size() && p < kMarkerPatterns.size(); ++p) {
    const std::vector<uint64_t>& hits = c.pattern_hits[p];
    const std::string field = "pattern_hits[" + std::to_string(p) + "]";
    if (hits.size() > c.maximum_hits_per_pattern)
      return refused(field + " holds " + std::to_string(hits.size()) + " entries, more than maximum_hits_per_pattern " +
                     std::to_string(c.maximum_hits_per_pattern));
    const uint64_t length = kMarkerPatterns[p].size();
    for (size_t k = 0; k < hits.size(); ++k) {
      // Strictly increasing, so a duplicate is refused as well as a step backwards.
      if (k > 0 && hits[k] <= hits[k - 1])
        return refused(field + " is not in increasing order at entry " + std::to_string(k));
      // A hit must lie wholly inside the scanned part. With next_offset 100 and a pattern of 8
      // bytes the last possible start is 92. The first test keeps the unsigned subtraction from
      // wrapping round when less than one pattern length has been scanned.
      if (c.next_offset < length || hits[k] > c.next_offset - length)
        return refused(field + " entry " + std::to_string(k) + " at offset " + std::to_string(hits[k]) +
                       " lies beyond next_offset " + end);
    }
  }
  if (c.signature_candidates.size() > kMaxSignatureCandidates)
    return refused("signature_candidates holds " + std::to_string(c.signature_candidates.size()) +
                   " entries, more than " + std::to_string(kMaxSignatureCandidates));
  // Only the start of a candidate must lie before next_offset; unlike a marker hit, its length is
  // not considered here.
  for (size_t k = 0; k < c.signature_candidates.size(); ++k)
    if (c.signature_candidates[k].offset >= c.next_offset)
      return refused("signature_candidates entry " + std::to_string(k) + " at offset " +
                     std::to_string(c.signature_candidates[k].offset) + " lies beyond next_offset " + end);
  // Equality with next_offset is allowed, which also admits 0 for a scan that has not started.
  if (c.next_candidate_offset % kSignatureAlignmentBytes != 0 || c.next_candidate_offset > c.next_offset)
    return refused("next_candidate_offset " + std::to_string(c.next_candidate_offset) +
                   " is not a multiple of 512 within next_offset " + end);
  return common::ok();
}

Result<ScanState> load_checkpoint(const source::ReadAt& source, const SourceIdentity& identity,
                                  const CombinedScanOptions& options,
                                  DeviceProgressWriter& progress,
                                  const std::function<Status()>& check_parent) {
  // Looked up where the saves write it: "c.json/" or "c.json/." name the file c.json, which a
  // look-up of the path as written misses (it is no folder), and the first save would replace.
  const std::optional<SplitPath> split = split_path(options.checkpoint_path);
  // A path that names no file, such as "/", is looked up as written; save_checkpoint refuses such
  // a path.
  const std::string path =
      split ? joined(split->parent, split->file_name) : options.checkpoint_path;
  const uint64_t length = source.len();
  struct stat status {};
  // Nothing there (or a folder on the way that does not exist) means that no checkpoint was
  // saved yet: the scan starts fresh, and a real problem with the path shows at the first
  // save. Any other failure of the look-up (permissions, an I/O error) may hide an existing
  // checkpoint that the first save would replace, so it stops the scan instead.
  if (::stat(path.c_str(), &status) != 0) {
    // Copied at once, since a later library call may change errno.
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return restore_scan_state(fresh_checkpoint(identity, length, options));
    return Error::from_errno(err);
  }

  source::OpenDocument file = TRY(source::open_document(path, kCheckpointDocument));
  Result<CombinedCheckpoint> parsed = read_combined_checkpoint(file);
  // Everything needed is now in memory, so the descriptor is not held open through the
  // verification, which may take long.
  file.fd.reset();
  if (!parsed.ok())
    return std::move(parsed).error().context("checkpoint is not valid combined-scan JSON");
  CombinedCheckpoint checkpoint = std::move(parsed).value();

  // Must come before check_recorded_positions and the block check: it establishes the list sizes,
  // the chunk size and the range of next_offset for this source.
  if (!matches_current_run(checkpoint, length, identity, options))
    return Error(kMismatch, ErrorKind::invalid_input);
  // matches_current_run only demands that next_offset is not past the end; a completed scan must
  // have reached it exactly.
  if (checkpoint.completed && checkpoint.next_offset != checkpoint.source_size_bytes)
    return Error("checkpoint claims completion without covering the whole source",
                 ErrorKind::invalid_data);
  TRY(check_recorded_positions(checkpoint));

  // Nothing scanned means no block evidence yet: digests recorded anyway would stand in front
  // of the ones the scan appends and leave the finished evidence unusable after the whole pass.
  if (!checkpoint.completed && checkpoint.next_offset == 0 && checkpoint.range_sha256 &&
      !checkpoint.range_sha256->empty())
    return Error("checkpoint range evidence coverage is invalid", ErrorKind::invalid_data);

  const auto started = std::chrono::steady_clock::now();
  // A completed checkpoint is returned without reading the source again, and one at offset 0 has
  // no bytes to prove.
  if (!checkpoint.completed && checkpoint.next_offset > 0)
    TRY(verify_recorded_blocks(checkpoint, source, progress, check_parent));
  const double verification_seconds = seconds_since(started);

  ScanState state = TRY(restore_scan_state(std::move(checkpoint)));
  state.loaded = true;
  state.resume_verification_seconds = verification_seconds;
  return state;
}

// Returns the size of the saved file. The block digests are not a parameter:
// `checkpoint.range_sha256` is written as it stands, so the caller must already have brought it up
// to `next_offset`, or a later resume will refuse the coverage.
Result<uint64_t> save_checkpoint(const std::string& path, CombinedCheckpoint& checkpoint,
                                 uint64_t next_offset,
                                 const resumable_sha256::ResumableSha256& hash,
                                 const EntropyState& entropy,
                                 std::span<const analysis::PatternHits> pattern_hits,
                                 const std::vector<SignatureCandidate>& signature_candidates,
                                 bool signature_candidate_limit_reached,
                                 uint64_t next_candidate_offset, bool completed,
                                 platform::FileSystem& fs) {
  // The caller's record is updated before anything is written, so after a failed save it already
  // describes the new position while the file on disk may still hold the previous one.
  checkpoint.next_offset = next_offset;
  checkpoint.hash_state = hash.export_state();
  checkpoint.entropy = entropy_checkpoint(entropy);
  checkpoint.pattern_hits.clear();
  checkpoint.pattern_hit_limit_reached.clear();
  for (const analysis::PatternHits& hits : pattern_hits) {
    checkpoint.pattern_hits.push_back(hits.hits);
    checkpoint.pattern_hit_limit_reached.push_back(hits.limit_reached);
  }
  checkpoint.signature_candidates = signature_candidates;
  checkpoint.signature_candidate_limit_reached = signature_candidate_limit_reached;
  checkpoint.next_candidate_offset = next_candidate_offset;
  checkpoint.completed = completed;

  std::optional<SplitPath> split = split_path(path);
  if (!split) return Error("checkpoint path must name a file", ErrorKind::invalid_input);
  // Only the parent is resolved, so it must exist. The last component is left alone; resolving it
  // would follow a link there and hide it from the lstat check below.
  char* canonical = ::realpath(split->parent.c_str(), nullptr);
  if (!canonical) return Error::from_errno(errno, "cannot resolve checkpoint parent directory");
  const std::string parent = canonical;
  ::free(canonical);
  const std::string final_path = joined(parent, split->file_name);
  // The conversion alters a name only when it is not valid UTF-8, so any difference means the name
  // is refused.
  if (json::lossy_utf8(split->file_name) != split->file_name)
    return Error("checkpoint filename is not valid UTF-8", ErrorKind::invalid_input);
  const std::string temporary = artifact::temporary_path_for(final_path);

  // A leftover of an earlier save of this process (a failed rename) is cleared first.
  ::unlink(temporary.c_str());
  const std::string where = "checkpoint temporary file " + json::lossy_utf8(temporary);
  platform::UniqueFd fd = TRY_CTX(artifact::create_locked_temporary(temporary, fs), "cannot create " + where);
  Status written = [&]() -> Status {
    artifact::BufferedFile file(fd.get(), kCheckpointWriteBufferBytes);
    // Written as it is produced: a checkpoint of millions of hits is never held as a tree or
    // as one text, only in the file's buffer.
    json::CompactWriter text([&](std::string_view piece) { return file.write(piece); });
    TRY(json::write(text, checkpoint));
    TRY(text.finish());
    TRY(file.flush());
    // Flushed before the rename: the old checkpoint must not be replaced by a file whose contents
    // have not yet reached the disk.
    TRY(fs.full_flush(fd.get()));
    // The result of close is checked because some file systems report a failed write only then.
    if (fd.close() != 0) return Error::from_errno(errno);
    return common::ok();
  }();
  if (!written.ok()) {
    // The previous checkpoint is still untouched at this point; only the temporary file is
    // dropped.
    fd.reset();
    ::unlink(temporary.c_str());
    return std::move(written).error().context("writing " + where);
  }
  // The rename replaces whatever has the name: only a checkpoint file (or nothing) may be
  // replaced, never a device node, a FIFO, a socket, a folder or a link given by mistake.
  struct stat there {};
  // lstat looks at the name itself, so a link to a regular file is refused too. When nothing has
  // the name the call fails and the rename goes ahead.
  if (::lstat(final_path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    ::unlink(temporary.c_str());
    return Error("refusing to replace checkpoint " + json::lossy_utf8(final_path) + ": it is " +
                     std::string(artifact::kind_of_file(there.st_mode)) + ", not a regular file",
                 ErrorKind::invalid_input);
  }
  TRY_CTX(fs.rename_replace(temporary, final_path), "cannot replace checkpoint " + json::lossy_utf8(final_path));
  struct stat status {};
  if (::stat(final_path.c_str(), &status) != 0)
    return Error::from_errno(errno, "cannot look up checkpoint " + json::lossy_utf8(final_path));
  return static_cast<uint64_t>(status.st_size);
}

}  // namespace combined_scan

JSON_RECORD_INSTANTIATE(combined_scan::EntropyPointCheckpoint)
JSON_RECORD_INSTANTIATE(combined_scan::EntropyCheckpoint)
JSON_RECORD_INSTANTIATE(combined_scan::CombinedCheckpoint)
JSON_RECORD_INSTANTIATE(combined_scan::EntropyPoint)
