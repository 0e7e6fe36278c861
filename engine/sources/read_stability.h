// The read check: a sample of a device is read twice and the two readings compared, because a
// failing disk or a loose connection can return different bytes for the same sectors, and then
// every hash and report built on the reads is worthless. The check only informs; it never
// stops a command by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/sources/read_at.h"
#include "engine/sources/source.h"

namespace read_stability {

struct ReadStability {
  uint32_t schema_version = 1;
  uint64_t stretches = 0;
  uint64_t bytes_read_twice = 0;
  uint64_t blocks_compared = 0;
  uint64_t blocks_differing = 0;

  friend bool operator==(const ReadStability&, const ReadStability&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReadStability>) {
  using R = json::declared<ReadStability, N>;
  return json::record<R>("ReadStability", json::required("schema_version", &R::schema_version),
                         json::required("stretches", &R::stretches),
                         json::required("bytes_read_twice", &R::bytes_read_twice),
                         json::required("blocks_compared", &R::blocks_compared),
                         json::required("blocks_differing", &R::blocks_differing));
}

json::Value to_json(const ReadStability& result);

struct Stretch {
  uint64_t offset_bytes = 0;
  uint64_t length_bytes = 0;

  friend bool operator==(const Stretch&, const Stretch&) = default;
};

// Stretch length: 4 MiB rounded down to whole alignment units (at least one unit).
inline constexpr uint64_t kStretchTargetBytes = 4'194'304;
inline constexpr uint64_t kMaxStretches = 32;
// Pieces are max(64 KiB, alignment) bytes, each hashed and compared.
inline constexpr uint64_t kPieceBytes = 65'536;
// Threads that hash the pieces of a chunk of a stretch while the next chunk is read.
inline constexpr size_t kHashLanes = 4;

// The stretches for a source of `source_length` bytes: whole alignment units only (the
// unaligned tail is never read), at most 32 stretches of about 4 MiB spread evenly from the
// start to the end, in ascending order. An alignment of 0 yields none.
std::vector<Stretch> stretch_offsets(uint64_t source_length, uint64_t alignment);

// Sum of the stretch lengths: what each of the two readings reads.
uint64_t stretch_bytes(const std::vector<Stretch>& stretches);

// Called after every piece of either reading with its length; a failure it returns ends the
// check with that failure (the scan stops here when its supervising parent is gone).
using PieceSink = std::function<common::Status(uint64_t piece_bytes)>;

// Reads the stretches of `first.len()` through `first`, then again through `second`, hashing
// each piece, and counts the pieces whose two digests differ. `second` must read the same
// bytes as `first` would (the same source, through a path that cannot return the first
// reading from a cache).
common::Result<ReadStability> read_twice(const source::ReadAt& first,
                                         const source::ReadAt& second, uint64_t alignment,
                                         const PieceSink& after_piece = nullptr);

// A second reader of the same open file that bypasses the page cache: the retained
// descriptor reopened through /proc/self/fd with O_DIRECT and read into aligned buffers, so
// that the second reading reaches the medium instead of the cache filled by the first. Where
// the file system refuses direct I/O (tmpfs) the reader drops the cached pages of each range
// before reading it instead.
common::Result<std::unique_ptr<source::ReadAt>> open_uncached(const source::FileSource& source);

// The read-twice procedure on an open source with its sector size as the alignment: the first
// reading through the source, the second through `open_uncached`.
common::Result<ReadStability> check_source(const source::FileSource& source, uint64_t alignment,
                                           const PieceSink& after_piece = nullptr);

}  // namespace read_stability

JSON_RECORD_EXTERN(read_stability::ReadStability)
