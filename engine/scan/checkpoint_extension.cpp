#include "engine/scan/checkpoint_extension.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/sha256.h"
#include "engine/scan/checkpoint.h"
#include "engine/scan/pattern_search.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/streamed_document.h"

namespace combined_scan {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr const char* kIncompatible = "incompatible completed checkpoint for candidate extension";
constexpr const char* kInvalidPattern = "invalid checkpoint pattern";
constexpr const char* kInvalidRetained = "invalid retained marker ordering or bounds";
constexpr const char* kTooManyBlocks = "too many checkpoint verification blocks";
constexpr const char* kInvalidProofs = "invalid recorded block proofs";
constexpr const char* kMismatch = "extension checkpoint does not match its parent or requested work";
constexpr const char* kShortSidecar = "extension sidecar is shorter than its committed length";
constexpr const char* kInvalidRecords = "extension checkpoint has invalid marker records";
constexpr const char* kInvalidFlag = "extension checkpoint has an invalid limit flag";
constexpr const char* kIncompletePrefix = "extension checkpoint verification prefix is incomplete";
constexpr const char* kUnexpectedProofs = "extension checkpoint has unexpected block proofs";
constexpr const char* kLostMarkers = "extension checkpoint lost retained markers";
constexpr const char* kProofMissing = "resume block proof missing";
constexpr const char* kBoundaryChanged = "source boundary block changed while resuming extension";
constexpr const char* kSourceChanged = "source SHA-256 changed; original checkpoint preserved";
constexpr const char* kInvalidProof = "invalid block proof";
// What a hexadecimal pair that does not parse reports, as the number conversion words it.
constexpr const char* kInvalidDigit = "invalid digit found in string";

uint64_t ceil_div(uint64_t value, uint64_t divisor) {
  return value / divisor + (value % divisor != 0 ? 1 : 0);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two characters at a time; a pair that is not two hexadecimal digits fails.
Result<std::vector<uint8_t>> decode_pairs(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = hex_value(text[i]);
    const int lo = hex_value(text[i + 1]);
    if (hi < 0 || lo < 0) return Error(kInvalidDigit, ErrorKind::invalid_data);
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

Result<std::vector<uint8_t>> decode_pattern(const std::string& text) {
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (text.empty() || text.size() % 2 != 0 || !ascii)
    return Error(kInvalidPattern, ErrorKind::invalid_data);
  return decode_pairs(text);
}

bool is_hex_digest(const std::string& text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return hex_value(c) >= 0; });
}

void put_le(uint8_t* at, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t get_le(const uint8_t* at, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
  return value;
}

std::string block_digest_hex(std::span<const uint8_t> bytes) {
  return common::to_hex(common::sha256(bytes.data(), bytes.size()));
}

// The exclusive advisory lock on the hits log that keeps a second run off the side files.
struct SideFileLock {
  platform::UniqueFd fd;
  bool created = false;  // the hits log did not exist before this run
};

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Result<SideFileLock> lock_side_files(const std::string& hits_path) {
  // A run that finishes removes the hits log while it still holds the lock; a run that was
  // waiting for it may then hold a lock on a removed file, so the lock is only trusted once
  // the path is seen to name the locked file, and taken again otherwise.
  for (int attempt = 0; attempt < 16; ++attempt) {
    SideFileLock lock;
    int fd = ::open(hits_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      lock.created = true;
    } else if (errno == EEXIST) {
      fd = ::open(hits_path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;
    }
    if (fd < 0) return Error::from_errno(errno);
    lock.fd = platform::UniqueFd(fd);
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      const int err = errno;
      if (err == EWOULDBLOCK)
        return Error("another extension of this checkpoint is running; its side files are locked: " +
                         hits_path,
                     ErrorKind::already_exists);
      return Error::from_errno(err);
    }
    struct stat mine {}, there {};
    if (::fstat(fd, &mine) != 0) return Error::from_errno(errno);
    if (::lstat(hits_path.c_str(), &there) != 0 || !same_file(mine, there)) continue;
    return lock;
  }
  return Error("extension side files keep changing under their lock: " + hits_path,
               ErrorKind::other);
}

// A side file must never be, or lead to, the parent checkpoint or the source: the logs are
// truncated and written. Links are refused where the logs are opened; a second name of the
// same file, or a link to one, is caught here.
Status check_side_file_identity(const std::string& path, const struct stat& parent,
                                const struct stat& source) {
  struct stat own {}, target {};
  const bool own_found = ::lstat(path.c_str(), &own) == 0;
  const bool target_found = ::stat(path.c_str(), &target) == 0;
  if ((own_found && (same_file(own, parent) || same_file(own, source))) ||
      (target_found && (same_file(target, parent) || same_file(target, source))))
    return Error("extension side file " + path +
                     " is the completed checkpoint or the source; original checkpoint preserved",
                 ErrorKind::invalid_input);
  return common::ok();
}

// Everything an extension works with, from the parent's checks to the new checkpoint.
struct Work {
  CombinedCheckpoint checkpoint;  // the parent, becoming the new checkpoint
  std::string parent_sha256;
  std::string parent_source_sha256;
  uint64_t length = 0;
  uint64_t chunk = 0;
  uint64_t target = 0;
  uint64_t overlap = 0;
  uint64_t start = 0;
  bool parent_has_proofs = false;
  std::vector<std::vector<uint8_t>> patterns;
  std::vector<bool> limited;
  std::vector<size_t> retained;  // positions each pattern had in the parent

  // The working state, saved at every commit.
  uint64_t next = 0;
  std::vector<bool> flags;
  resumable_sha256::ResumableSha256 hash;
  std::vector<std::string> new_proofs;
  uint64_t hit_records = 0;
  uint64_t proof_records = 0;
};

Result<CombinedCheckpoint> read_parent(const std::string& path, std::string& parent_sha256,
                                       struct stat& status) {
  source::OpenDocument parent = TRY(source::open_document(path, kParentCheckpointDocument));
  status = parent.status;
  // The digest is taken over the very bytes that were checked, so that a progress file can
  // only ever be matched with the parent content this run works from.
  Result<CombinedCheckpoint> parsed = read_combined_checkpoint(parent, &parent_sha256);
  if (!parsed.ok())
    return std::move(parsed).error().context("checkpoint is not valid combined-scan JSON");
  return parsed;
}

// Steps from the parent's compatibility to the search start.
Status check_parent(Work& work, const source::ReadAt& source) {
  const CombinedCheckpoint& p = work.checkpoint;
  const uint64_t length = source.len();
  const bool compatible =
      p.schema_version == kCheckpointSchemaVersion && p.completed &&
      p.source_size_bytes == length && p.next_offset == length &&
      p.hash_state.total_length_bytes == p.source_size_bytes && p.chunk_size_bytes >= 1 &&
      p.chunk_size_bytes <= kMaxExtensionChunkBytes &&
      p.patterns_hex.size() == p.pattern_hits.size() &&
      p.patterns_hex.size() == p.pattern_hit_limit_reached.size() &&
      work.target <= kMaxExtensionTarget && work.target > p.maximum_hits_per_pattern;
  if (!compatible) return Error(kIncompatible, ErrorKind::invalid_input);
  const std::string anchor = TRY(checkpoint::source_anchor_sha256(source));
  if (anchor != p.source_anchor_sha256) return Error(kIncompatible, ErrorKind::invalid_input);
  work.length = length;
  work.chunk = p.chunk_size_bytes;

  for (const std::string& text : p.patterns_hex) work.patterns.push_back(TRY(decode_pattern(text)));
  for (size_t i = 0; i < work.patterns.size(); ++i) {
    const std::vector<uint64_t>& list = p.pattern_hits[i];
    const uint64_t width = work.patterns[i].size();
    if (list.size() > p.maximum_hits_per_pattern)
      return Error(kInvalidRetained, ErrorKind::invalid_data);
    for (size_t k = 0; k < list.size(); ++k) {
      if (k > 0 && list[k] <= list[k - 1]) return Error(kInvalidRetained, ErrorKind::invalid_data);
      uint64_t end = 0;
      if (__builtin_add_overflow(list[k], width, &end) || end > length)
        return Error(kInvalidRetained, ErrorKind::invalid_data);
    }
  }

  const uint64_t blocks = ceil_div(length, work.chunk);
  if (blocks > kMaxVerificationBlocks) return Error(kTooManyBlocks, ErrorKind::invalid_data);
  work.parent_has_proofs = p.range_sha256.has_value();
  if (work.parent_has_proofs) {
    const auto& proofs = *p.range_sha256;
    if (proofs.size() != blocks || !std::all_of(proofs.begin(), proofs.end(), is_hex_digest))
      return Error(kInvalidProofs, ErrorKind::invalid_data);
  }

  for (const auto& pattern : work.patterns)
    work.overlap = std::max<uint64_t>(work.overlap, pattern.size() - 1);
  uint64_t earliest = length;
  for (size_t i = 0; i < work.patterns.size(); ++i) {
    work.limited.push_back(p.pattern_hit_limit_reached[i]);
    work.retained.push_back(p.pattern_hits[i].size());
    if (!work.limited[i]) continue;
    const auto& list = p.pattern_hits[i];
    const uint64_t restart =
        list.empty() || list.back() < work.overlap ? 0 : list.back() - work.overlap;
    earliest = std::min(earliest, restart);
  }
  work.start = work.parent_has_proofs ? work.chunk * (earliest / work.chunk) : 0;

  auto parent_hash = TRY(resumable_sha256::ResumableSha256::import_state(p.hash_state));
  work.parent_source_sha256 = parent_hash.finish_hex();
  return common::ok();
}

// The position and the hashed prefix a progress file claims must fit the work.
bool position_fits(const Work& work, uint64_t next) {
  return next >= work.start && next <= work.length && (next == work.length || next % work.chunk == 0);
}

// Appends `position` to the pattern's list as a replayed record would be, or refuses it.
bool replayable(const Work& work, uint64_t index, uint64_t position, uint64_t next_offset) {
  if (index >= work.patterns.size() || !work.limited[index]) return false;
  const auto& list = work.checkpoint.pattern_hits[index];
  if (list.size() >= work.target) return false;
  if (!list.empty() && position <= list.back()) return false;
  uint64_t end = 0;
  return !__builtin_add_overflow(position, static_cast<uint64_t>(work.patterns[index].size()), &end) &&
         end <= next_offset;
}

// A current flag is only ever set on a limited pattern whose list is full.
bool flags_valid(const Work& work, const std::vector<bool>& flags) {
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i] && (!work.limited[i] || work.checkpoint.pattern_hits[i].size() != work.target))
      return false;
  return true;
}

Status resume_from_header(Work& work, const ExtensionHeader& header, const ExtensionPaths& paths,
                          bool hits_log_was_missing) {
  if (header.format != kExtensionFormat || header.parent_sha256 != work.parent_sha256 ||
      header.target_limit != work.target || header.start_offset != work.start ||
      !position_fits(work, header.next_offset) ||
      header.limit_reached.size() != work.patterns.size())
    return Error(kMismatch, ErrorKind::invalid_input);

  uint64_t hit_bytes = 0;
  if (__builtin_mul_overflow(header.hit_records, kHitRecordBytes, &hit_bytes))
    return Error(kShortSidecar, ErrorKind::invalid_data);
  // The lock created the hits log this run; a header counting records in it means the log
  // was lost, which reads as the missing file it was.
  if (hits_log_was_missing && hit_bytes > 0) return Error::from_errno(ENOENT);
  const std::vector<uint8_t> records = TRY(read_extension_log(paths.hits, hit_bytes));
  for (uint64_t at = 0; at < records.size(); at += kHitRecordBytes) {
    const uint64_t index = get_le(records.data() + at, 4);
    const uint64_t position = get_le(records.data() + at + 4, 8);
    if (!replayable(work, index, position, header.next_offset))
      return Error(kInvalidRecords, ErrorKind::invalid_data);
    work.checkpoint.pattern_hits[index].push_back(position);
  }

  if (!flags_valid(work, header.limit_reached)) return Error(kInvalidFlag, ErrorKind::invalid_data);

  if (!work.parent_has_proofs) {
    if (header.proof_records != ceil_div(header.next_offset, work.chunk) ||
        header.hash_state.total_length_bytes != header.next_offset)
      return Error(kIncompletePrefix, ErrorKind::invalid_data);
    // At most one proof per block, and the block count is bounded, so this cannot overflow.
    const std::vector<uint8_t> proofs =
        TRY(read_extension_log(paths.proofs, header.proof_records * kProofRecordBytes));
    work.new_proofs.clear();
    for (uint64_t at = 0; at < proofs.size(); at += kProofRecordBytes)
      work.new_proofs.push_back(json::hex(proofs.data() + at, kProofRecordBytes));
  } else if (header.proof_records != 0) {
    return Error(kUnexpectedProofs, ErrorKind::invalid_data);
  }

  work.flags = header.limit_reached;
  work.hash = TRY(resumable_sha256::ResumableSha256::import_state(header.hash_state));
  work.next = header.next_offset;
  work.hit_records = header.hit_records;
  work.proof_records = header.proof_records;
  return common::ok();
}

Status resume_from_state(Work& work, ExtensionState state) {
  const CombinedCheckpoint& parent = work.checkpoint;
  const CombinedCheckpoint& embedded = state.checkpoint;
  bool matches =
      state.parent_sha256 == work.parent_sha256 && state.target_limit == work.target &&
      state.start_offset == work.start && position_fits(work, state.next_offset) &&
      embedded.maximum_hits_per_pattern == parent.maximum_hits_per_pattern &&
      embedded.patterns_hex == parent.patterns_hex && embedded.hash_state == parent.hash_state &&
      embedded.chunk_size_bytes == work.chunk && embedded.source_size_bytes == work.length &&
      embedded.range_sha256 == parent.range_sha256 &&
      embedded.pattern_hits.size() == parent.pattern_hits.size() &&
      embedded.pattern_hit_limit_reached.size() == work.patterns.size();
  for (size_t i = 0; matches && i < embedded.pattern_hits.size(); ++i) {
    const auto& list = embedded.pattern_hits[i];
    matches = list.size() <= work.target &&
              std::adjacent_find(list.begin(), list.end(), std::greater_equal<uint64_t>()) ==
                  list.end();
  }
  if (!matches) return Error(kMismatch, ErrorKind::invalid_input);

  for (size_t i = 0; i < embedded.pattern_hits.size(); ++i) {
    const auto& mine = embedded.pattern_hits[i];
    const auto& theirs = parent.pattern_hits[i];
    if (mine.size() < theirs.size() || !std::equal(theirs.begin(), theirs.end(), mine.begin()))
      return Error(kLostMarkers, ErrorKind::invalid_data);
  }

  if (!work.parent_has_proofs &&
      (state.hash_state.total_length_bytes != state.next_offset || !state.new_proofs ||
       state.new_proofs->size() != ceil_div(state.next_offset, work.chunk)))
    return Error(kIncompletePrefix, ErrorKind::invalid_data);

  // Only the positions found and the flags are taken from the older form; every other member
  // of the new checkpoint stays the parent's, as the new checkpoint is defined. The found
  // positions are replayed as records would be, so that a state whose positions a run could
  // not have found (past the position it claims, on a pattern not searched) is refused.
  std::vector<std::vector<uint64_t>> found = std::move(state.checkpoint.pattern_hits);
  for (size_t i = 0; i < found.size(); ++i) {
    for (size_t k = work.retained[i]; k < found[i].size(); ++k) {
      if (!replayable(work, i, found[i][k], state.next_offset))
        return Error(kInvalidRecords, ErrorKind::invalid_data);
      work.checkpoint.pattern_hits[i].push_back(found[i][k]);
    }
  }
  if (!flags_valid(work, state.checkpoint.pattern_hit_limit_reached))
    return Error(kInvalidFlag, ErrorKind::invalid_data);

  work.flags = state.checkpoint.pattern_hit_limit_reached;
  work.new_proofs = state.new_proofs ? std::move(*state.new_proofs) : std::vector<std::string>();
  work.hash = TRY(resumable_sha256::ResumableSha256::import_state(state.hash_state));
  work.next = state.next_offset;
  work.hit_records = 0;
  work.proof_records = 0;
  return common::ok();
}

enum class ResumedFrom { nothing, header, state };

Result<ResumedFrom> resume(Work& work, const ExtensionPaths& paths, bool hits_log_was_missing) {
  struct stat status {};
  if (::lstat(paths.progress.c_str(), &status) != 0) {
    const int err = errno;
    if (err == ENOENT) return ResumedFrom::nothing;
    return Error::from_errno(err, "cannot look up extension progress " + json::lossy_utf8(paths.progress));
  }
  // The older form holds a whole working checkpoint: the checkpoint's ceiling bounds it. Both
  // forms are read as streams; a file that is not the small header is read again from its
  // start as the older form, whose faults are then the ones reported.
  constexpr source::DocumentRules kRules{.role = "extension progress", .maximum_bytes = kMaxCheckpointBytes};
  const source::OpenDocument file = TRY(source::open_document(paths.progress, kRules));
  const uint64_t length = static_cast<uint64_t>(file.status.st_size);
  const auto read_as = [&](auto& record) -> Status {
    if (::lseek(file.fd.get(), 0, SEEK_SET) != 0)
      return Error::from_errno(errno, "cannot read extension progress " + json::lossy_utf8(paths.progress));
    Status read = source::read_streamed_document(file.fd.get(), length, kCheckpointReadBufferBytes,
                                                 [&](json::StreamReader& in) { return json::read(in, record); });
    if (!read.ok() && read.error().os_error != 0)
      return std::move(read).error().context("cannot read extension progress " + json::lossy_utf8(paths.progress));
    return read;
  };
  ExtensionHeader header;
  if (read_as(header).ok()) {
    TRY(resume_from_header(work, header, paths, hits_log_was_missing));
    return ResumedFrom::header;
  }
  ExtensionState state;
  TRY(read_as(state));
  TRY(resume_from_state(work, std::move(state)));
  return ResumedFrom::state;
}

// The overlap bytes before the resume point come from the block before it, which must still
// be the block whose proof was recorded.
Status load_boundary_block(const Work& work, const source::ReadAt& source,
                           std::vector<uint8_t>& buffer, uint64_t& carry) {
  carry = 0;
  if (!(work.next > work.start && work.next < work.length && work.overlap != 0))
    return common::ok();
  const uint64_t at = work.next - work.chunk;  // next is a multiple of chunk here
  std::vector<uint8_t> block(static_cast<size_t>(work.chunk));
  TRY(source.read_exact_at(at, block));
  const std::vector<std::string>* proofs =
      work.parent_has_proofs ? &*work.checkpoint.range_sha256 : &work.new_proofs;
  const uint64_t index = at / work.chunk;
  if (index >= proofs->size()) return Error(kProofMissing, ErrorKind::invalid_data);
  if (block_digest_hex(block) != (*proofs)[index])
    return Error(kBoundaryChanged, ErrorKind::invalid_data);
  carry = std::min(work.overlap, work.chunk);
  std::memcpy(buffer.data(), block.data() + (block.size() - carry), static_cast<size_t>(carry));
  return common::ok();
}

ExtensionHeader header_of(const Work& work) {
  ExtensionHeader header;
  header.format = kExtensionFormat;
  header.parent_sha256 = work.parent_sha256;
  header.target_limit = work.target;
  header.start_offset = work.start;
  header.next_offset = work.next;
  header.hash_state = work.hash.export_state();
  header.limit_reached = work.flags;
  header.hit_records = work.hit_records;
  header.proof_records = work.proof_records;
  return header;
}

Status append_hit(ExtensionLog& log, Work& work, size_t pattern, uint64_t position) {
  uint8_t record[kHitRecordBytes];
  put_le(record, pattern, 4);
  put_le(record + 4, position, 8);
  TRY(log.append(record));
  ++work.hit_records;
  return common::ok();
}

// Meets one occurrence of pattern `index` at `position`: positions already recorded (the
// carry and the restart point bring them back) are skipped, a full list sets the flag.
// Returns false once the pattern needs no more searching.
bool meet(Work& work, size_t index, uint64_t position) {
  auto& list = work.checkpoint.pattern_hits[index];
  if (!list.empty() && position <= list.back()) return true;
  if (list.size() >= work.target) {
    work.flags[index] = true;
    return false;
  }
  list.push_back(position);
  return true;
}

// Searches the window (whose first byte lies at `base`) for every limited pattern still open.
// Four-byte patterns are found together in one walk; any others one by one. The new positions
// go to the hits log pattern by pattern, each in increasing order.
Status search_window(Work& work, std::span<const uint8_t> window, uint64_t base,
                     ExtensionLog& hits_log) {
  std::vector<size_t> before(work.patterns.size());
  for (size_t i = 0; i < work.patterns.size(); ++i)
    before[i] = work.checkpoint.pattern_hits[i].size();

  pattern_search::PatternSet set;
  std::vector<size_t> set_index;  // pattern index of each member of the set
  std::vector<size_t> single;
  for (size_t i = 0; i < work.patterns.size(); ++i) {
    if (!work.limited[i] || work.flags[i]) continue;
    if (work.patterns[i].size() == 4 && set.count < set.patterns.size()) {
      std::copy(work.patterns[i].begin(), work.patterns[i].end(), set.patterns[set.count].begin());
      ++set.count;
      set_index.push_back(i);
    } else {
      single.push_back(i);
    }
  }

  uint32_t active = set.count == 0 ? 0 : (1u << set.count) - 1;
  size_t from = 0;
  while (active != 0) {
    const auto match = pattern_search::find_next(window, from, set, active);
    if (!match) break;
    // The walk names the first pattern that matches here; a repeated pattern matches too.
    for (size_t s = match->pattern; s < set.count; ++s) {
      if (!(active & (1u << s))) continue;
      if (std::memcmp(window.data() + match->position, set.patterns[s].data(), 4) != 0) continue;
      if (!meet(work, set_index[s], base + match->position)) active &= ~(1u << s);
    }
    from = match->position + 1;
  }

  for (size_t i : single) {
    const auto& pattern = work.patterns[i];
    const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
    auto at = window.begin();
    while (static_cast<uint64_t>(window.end() - at) >= pattern.size()) {
      const auto found = std::search(at, window.end(), searcher);
      if (found == window.end()) break;
      if (!meet(work, i, base + static_cast<uint64_t>(found - window.begin()))) break;
      at = found + 1;
    }
  }

  for (size_t i = 0; i < work.patterns.size(); ++i) {
    const auto& list = work.checkpoint.pattern_hits[i];
    for (size_t k = before[i]; k < list.size(); ++k) TRY(append_hit(hits_log, work, i, list[k]));
  }
  return common::ok();
}

// The extension's progress step: the parent check, then a throttled publication.
struct Reporter {
  std::optional<uint32_t> expected_parent;
  process_guard::ParentPidFn parent_pid;
  DeviceProgressWriter& progress;

  Status operator()(uint64_t done, uint64_t total, bool first) const {
    TRY(process_guard::ensure_expected_parent(expected_parent, parent_pid));
    if (first)
      progress.last_published = done;
    else if (!progress.byte_step_due(done, total))
      return common::ok();
    const uint64_t points = total == 0 ? 9000 : scaled_basis_points(done, total, 9000);
    return progress.publish(
        DeviceProgressWriter::record(scan_phase::extending_saved_scan, done, total, static_cast<uint16_t>(points)));
  }
};

void remove_side_files(const ExtensionPaths& paths) {
  ::unlink(paths.progress.c_str());
  ::unlink(paths.hits.c_str());
  ::unlink(paths.proofs.c_str());
}

}  // namespace

json::Value to_json(const ExtensionHeader& header) { return json::to_json(header); }

Result<ExtensionHeader> extension_header_from_json(const json::Value& value) {
  return json::from_json<ExtensionHeader>(value);
}

Result<ExtensionState> extension_state_from_json(const json::Value& value) {
  return json::from_json<ExtensionState>(value);
}

ExtensionPaths extension_paths(const std::string& new_checkpoint_path) {
  const size_t slash = new_checkpoint_path.rfind('/');
  const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = new_checkpoint_path.rfind('.');
  // A dot that leads the name (".b") starts a hidden name, not an extension.
  const bool has_extension = dot != std::string::npos && dot > name_at;
  const std::string stem =
      has_extension ? new_checkpoint_path.substr(0, dot + 1) : new_checkpoint_path + ".";
  return ExtensionPaths{stem + "extension-progress.json", stem + "extension-hits.bin",
                        stem + "extension-proofs.bin"};
}

Status ExtensionLog::append(std::span<const uint8_t> bytes) {
  return buffer.write(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Result<ExtensionLog> open_extension_log(const std::string& path, uint64_t committed_bytes) {
  // Never through a link: a log is truncated and written, and must not lead anywhere else.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Error::from_errno(errno);
  ExtensionLog log;
  log.path = path;
  log.fd = platform::UniqueFd(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Error::from_errno(errno);
  if (!S_ISREG(status.st_mode))
    return Error("extension sidecar is not a regular file: " + path, ErrorKind::invalid_input);
  if (static_cast<uint64_t>(status.st_size) < committed_bytes)
    return Error(kShortSidecar, ErrorKind::invalid_data);
  int rc;
  do rc = ::ftruncate(fd, static_cast<off_t>(committed_bytes));
  while (rc != 0 && errno == EINTR);
  if (rc != 0) return Error::from_errno(errno);
  if (::lseek(fd, static_cast<off_t>(committed_bytes), SEEK_SET) < 0) return Error::from_errno(errno);
  log.buffer = artifact::BufferedFile(fd, kExtensionLogBufferBytes);
  return log;
}

Result<std::vector<uint8_t>> read_extension_log(const std::string& path, uint64_t committed_bytes) {
  auto opened = source::open_document(
      path, {.role = "extension sidecar", .maximum_bytes = kMaxCheckpointBytes});
  if (!opened.ok()) {
    if (opened.error().os_error == ENOENT && committed_bytes == 0) return std::vector<uint8_t>();
    return std::move(opened).error();
  }
  const int fd = opened->fd.get();
  const struct stat& status = opened->status;
  if (static_cast<uint64_t>(status.st_size) < committed_bytes)
    return Error(kShortSidecar, ErrorKind::invalid_data);
  // Only the committed bytes are wanted; what lies beyond is a tail to be discarded. The size
  // was checked against the file, so the allocation is bounded by what is on disk.
  std::vector<uint8_t> out(static_cast<size_t>(committed_bytes));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    if (got == 0) return Error(kShortSidecar, ErrorKind::invalid_data);  // shrank meanwhile
    done += static_cast<size_t>(got);
  }
  return out;
}

Status commit_extension(ExtensionLog& hits, ExtensionLog* proofs, const ExtensionHeader& header,
                        const std::string& progress_path, platform::FileSystem& fs) {
  TRY(hits.buffer.flush());
  TRY(fs.full_flush(hits.fd.get()));
  if (proofs) {
    TRY(proofs->buffer.flush());
    TRY(fs.full_flush(proofs->fd.get()));
  }
  TRY(artifact::write_json_atomic_replace(progress_path, to_json(header), kExtensionProgressLabel,
                                          fs));
  return common::ok();
}

Result<std::array<uint8_t, 32>> decode_digest(const std::string& text) {
  if (text.size() != 64) return Error(kInvalidProof, ErrorKind::invalid_data);
  const std::vector<uint8_t> bytes = TRY_CTX(decode_pairs(text), kInvalidProof);
  std::array<uint8_t, 32> out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

Status extend_completed_checkpoint(const source::FileSource& source,
                                   const std::string& parent_checkpoint_path,
                                   const std::string& new_checkpoint_path, uint64_t target_limit,
                                   std::optional<uint32_t> expected_parent,
                                   DeviceProgressWriter& progress,
                                   const ExtensionSettings& settings) {
  platform::FileSystem& fs = *settings.file_system;
  const std::string new_path = TRY(artifact::ensure_new_path(new_checkpoint_path,
                                                             kExtendedCheckpointLabel));
  Work work;
  work.target = target_limit;
  struct stat parent_status {};
  work.checkpoint = TRY(read_parent(parent_checkpoint_path, work.parent_sha256, parent_status));
  TRY(check_parent(work, source));

  const ExtensionPaths paths = extension_paths(new_path);
  for (const std::string* side : {&paths.progress, &paths.hits, &paths.proofs})
    TRY(check_side_file_identity(*side, parent_status, source.status()));
  SideFileLock lock = TRY(lock_side_files(paths.hits));
  // A failure before the logs are opened leaves the side files as they were: a hits log that
  // only the lock created goes again.
  bool logs_opened = false;
  struct Cleanup {
    const SideFileLock& lock;
    const std::string& hits;
    const bool& logs_opened;
    ~Cleanup() {
      if (lock.created && !logs_opened) ::unlink(hits.c_str());
    }
  } cleanup{lock, paths.hits, logs_opened};

  std::vector<uint8_t> buffer(static_cast<size_t>(work.chunk + work.overlap));
  work.next = work.start;
  work.flags.assign(work.patterns.size(), false);
  const ResumedFrom resumed = TRY(resume(work, paths, lock.created));
  uint64_t carry = 0;
  TRY(load_boundary_block(work, source, buffer, carry));

  ExtensionLog hits_log = TRY(open_extension_log(paths.hits, work.hit_records * kHitRecordBytes));
  logs_opened = true;
  std::optional<ExtensionLog> proofs_log;
  if (!work.parent_has_proofs)
    proofs_log = TRY(open_extension_log(paths.proofs, work.proof_records * kProofRecordBytes));
  ExtensionLog* proofs = proofs_log ? &*proofs_log : nullptr;

  if (resumed == ResumedFrom::state) {
    for (size_t i = 0; i < work.patterns.size(); ++i) {
      const auto& list = work.checkpoint.pattern_hits[i];
      for (size_t k = work.retained[i]; k < list.size(); ++k)
        TRY(append_hit(hits_log, work, i, list[k]));
    }
    if (proofs) {
      for (const std::string& text : work.new_proofs) {
        const std::array<uint8_t, 32> digest = TRY(decode_digest(text));
        TRY(proofs->append(digest));
        ++work.proof_records;
      }
    }
  }
  if (resumed != ResumedFrom::header)
    TRY(commit_extension(hits_log, proofs, header_of(work), paths.progress, fs));
  uint64_t committed_next = work.next;

  const Reporter report{expected_parent, settings.parent_pid, progress};
  const uint64_t total = work.length - work.start;
  TRY(report(work.next - work.start, total, true));

  const uint64_t interval = std::max<uint64_t>(settings.commit_interval_bytes, 1);
  while (work.next < work.length) {
    const uint64_t n = std::min(work.chunk, work.length - work.next);
    std::span<uint8_t> fresh(buffer.data() + carry, static_cast<size_t>(n));
    TRY(source.read_exact_at(work.next, fresh));
    const common::Sha256Digest raw = common::sha256(fresh.data(), fresh.size());
    const std::string digest = common::to_hex(raw);
    if (proofs) {
      work.hash.update(fresh);
      work.new_proofs.push_back(digest);
      TRY(proofs->append(raw));
      ++work.proof_records;
    } else if (digest != (*work.checkpoint.range_sha256)[work.next / work.chunk]) {
      return Error("source block changed during extension at offset " + std::to_string(work.next),
                   ErrorKind::invalid_data);
    }

    const std::span<const uint8_t> window(buffer.data(), static_cast<size_t>(carry + n));
    TRY(search_window(work, window, work.next - carry, hits_log));

    work.next += n;
    if (work.next - committed_next >= interval || work.next == work.length) {
      TRY(commit_extension(hits_log, proofs, header_of(work), paths.progress, fs));
      committed_next = work.next;
    }
    TRY(report(work.next - work.start, total, false));

    const uint64_t kept = std::min(work.overlap, carry + n);
    std::memmove(buffer.data(), buffer.data() + (carry + n - kept), static_cast<size_t>(kept));
    carry = kept;
  }

  if (proofs) {
    if (work.hash.finish_hex() != work.parent_source_sha256)
      return Error(kSourceChanged, ErrorKind::invalid_data);
    work.checkpoint.range_sha256 = work.new_proofs;
  }
  for (size_t i = 0; i < work.patterns.size(); ++i)
    work.checkpoint.pattern_hit_limit_reached[i] = work.flags[i];
  work.checkpoint.maximum_hits_per_pattern = work.target;
  work.checkpoint.source_path = TRY(checkpoint::canonical_path_text(source.path()));
  TRY(artifact::write_new_json(new_path, to_json(work.checkpoint), kExtendedCheckpointLabel, fs));

  // The side files go while the lock is still held, so that no other run can take them over
  // half removed.
  hits_log.fd.reset();
  if (proofs_log) proofs_log->fd.reset();
  remove_side_files(paths);
  return common::ok();
}

}  // namespace combined_scan

JSON_RECORD_INSTANTIATE(combined_scan::ExtensionHeader)
JSON_RECORD_INSTANTIATE(combined_scan::ExtensionState)
