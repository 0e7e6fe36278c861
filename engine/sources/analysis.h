// SHA-256 of a whole source, the proof of what the engine read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

namespace analysis {

// The recorded positions of one marker pattern in a scan: offsets of the pattern's first byte,
// strictly increasing, at most the scan's limit; `limit_reached` once a further hit was found
// after the list was full.
struct PatternHits {
  std::vector<uint64_t> hits;
  bool limit_reached = false;

  friend bool operator==(const PatternHits&, const PatternHits&) = default;
};

// Bytes read and hashed per step; one buffer of this size is reused for the whole source.
inline constexpr uint64_t kHashChunkBytes = 8'388'608;

// Called after every chunk with the bytes hashed so far and the source's length. A failure it
// returns stops hashing and is passed on unchanged (a paused or cancelled job stops this way).
using HashProgressSink = std::function<common::Status(uint64_t hashed_bytes, uint64_t total_bytes)>;

// The SHA-256 of bytes 0 to len() of the source, as 64 lower-case hexadecimal digits.
// A read failure is returned under "failed while hashing source".
common::Result<std::string> sha256(const source::ReadAt& source);
common::Result<std::string> sha256_with_progress(const source::ReadAt& source,
                                                 const HashProgressSink& sink);

}  // namespace analysis
