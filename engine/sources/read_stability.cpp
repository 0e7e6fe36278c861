#include "engine/sources/read_stability.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>

#include "common/sha256.h"
#include "common/sha256_blocks.h"
#include "engine/sources/chunk_pipeline.h"
#include "platform/unique_fd.h"

namespace read_stability {

namespace {

// Bytes of a stretch read at a time (rounded down to whole pieces, at least one): a whole
// stretch of the usual size. Every chunk is handed to the hash lanes and back, and on a virtual
// machine each of those wake-ups costs about as much as hashing a piece: at a mebibyte a chunk
// the hand-overs, not the reads or the hashing, took most of the check's half second.
constexpr uint64_t kReadChunkBytes = kStretchTargetBytes;

}  // namespace

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

json::Value to_json(const ReadStability& result) { return json::to_json(result); }

std::vector<Stretch> stretch_offsets(uint64_t length, uint64_t alignment) {
  std::vector<Stretch> out;
  if (alignment == 0 || length < alignment) return out;
  const uint64_t stretch = std::max(kStretchTargetBytes / alignment * alignment, alignment);
  const uint64_t aligned_length = length / alignment * alignment;
  if (aligned_length <= stretch) {
    out.push_back({0, aligned_length});
    return out;
  }
  const uint64_t k = aligned_length / stretch;
  const uint64_t n = std::min<uint64_t>(k, kMaxStretches);
  if (k == 1) {
    out.push_back({0, stretch});
    return out;
  }
  const uint64_t span = aligned_length - stretch;
  for (uint64_t i = 0; i < n; ++i) {
    const auto product = static_cast<unsigned __int128>(i) * span;
    uint64_t start = static_cast<uint64_t>(product / (n - 1));
    start -= start % alignment;
    if (!out.empty() && out.back().offset_bytes == start) continue;
    out.push_back({start, stretch});
  }
  return out;
}

uint64_t stretch_bytes(const std::vector<Stretch>& stretches) {
  uint64_t sum = 0;
  for (const Stretch& s : stretches) sum += s.length_bytes;  // at most 32 x 4 MiB (or 32 units)
  return sum;
}

Result<ReadStability> read_twice(const source::ReadAt& first, const source::ReadAt& second,
                                 uint64_t alignment, const PieceSink& after_piece) {
  if (alignment == 0 || (alignment & (alignment - 1)) != 0)
    return Error("read check alignment must be a power of two", ErrorKind::invalid_input);
  const std::vector<Stretch> stretches = stretch_offsets(first.len(), alignment);
  const uint64_t piece = std::max(kPieceBytes, alignment);

  ReadStability result;
  result.stretches = stretches.size();
  result.bytes_read_twice = stretch_bytes(stretches);

  // The stretches are read in chunks of whole pieces, one chunk ahead of the hashing, and the
  // pieces of a chunk are hashed on several threads; the digests, the comparison and the calls
  // after each piece are those of reading and hashing piece by piece.
  const uint64_t chunk_bytes = std::max(kReadChunkBytes / piece * piece, piece);
  std::vector<chunk_pipeline::Segment> segments;
  std::vector<size_t> first_piece;  // of each stretch
  size_t pieces = 0;
  for (const Stretch& s : stretches) {
    segments.push_back({s.offset_bytes, s.length_bytes});
    first_piece.push_back(pieces);
    pieces += static_cast<size_t>((s.length_bytes + piece - 1) / piece);
  }
  std::array<std::vector<common::Sha256Digest>, 2> digests;
  std::vector<std::vector<uint8_t>> buffers;  // the first reading's, filled again by the second
  for (int pass = 0; pass < 2 && !segments.empty(); ++pass) {
    std::vector<common::Sha256Digest>& out = digests[pass];
    out.assign(pieces, {});
    std::vector<chunk_pipeline::Stage> stages;
    for (size_t lane = 0; lane < kHashLanes; ++lane) {
      stages.push_back({[&, lane](const chunk_pipeline::Chunk& chunk) {
                          const auto bytes = chunk.fresh();
                          const size_t count = static_cast<size_t>((bytes.size() + piece - 1) / piece);
                          const size_t base = first_piece[chunk.segment] + static_cast<size_t>(
                              (chunk.offset - segments[chunk.segment].offset) / piece);
                          // Two pieces at a time, whose hashes go side by side through
                          // the processor's SHA instructions.
                          const auto piece_at = [&](size_t j) {
                            const size_t at = static_cast<size_t>(j * piece);
                            return bytes.subspan(at, static_cast<size_t>(std::min<uint64_t>(piece, bytes.size() - at)));
                          };
                          size_t j = lane;
                          for (; j + kHashLanes < count; j += 2 * kHashLanes) {
                            const auto two = common::sha256_two(piece_at(j), piece_at(j + kHashLanes));
                            out[base + j] = two[0];
                            out[base + j + kHashLanes] = two[1];
                          }
                          if (j < count) {
                            const auto last = piece_at(j);
                            out[base + j] = common::sha256(last.data(), last.size());
                          }
                        },
                        "the hash of a read check piece"});
    }
    chunk_pipeline::Settings settings;
    settings.segments = segments;
    settings.chunk_bytes = chunk_bytes;
    settings.buffers = 2;
    settings.spare_buffers = &buffers;
    chunk_pipeline::Pipeline pipeline(pass == 0 ? first : second, std::move(settings), std::move(stages));
    while (const chunk_pipeline::Chunk* chunk = pipeline.next()) {
      if (!chunk->read_status.ok()) return Error(chunk->read_status.error());
      pipeline.finish_stages(*chunk);
      for (uint64_t done = 0; done < chunk->length; done += piece)
        if (after_piece) TRY(after_piece(std::min<uint64_t>(piece, chunk->length - done)));
      pipeline.release(*chunk);
    }
  }
  for (size_t i = 0; i < pieces; ++i)
    if (digests[0][i] != digests[1][i]) ++result.blocks_differing;
  result.blocks_compared = pieces;
  return result;
}

namespace {

// Memory aligned for direct I/O.
struct AlignedBuffer {
  void* data = nullptr;
  size_t size = 0;
  AlignedBuffer() = default;
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
  ~AlignedBuffer() { free(data); }
  bool allocate(size_t alignment, size_t bytes) {
    free(data);
    data = nullptr;
    size = 0;
    if (posix_memalign(&data, alignment, bytes) != 0) {
      data = nullptr;
      return false;
    }
    size = bytes;
    return true;
  }
};

// Alignment of buffers, offsets and lengths that direct I/O accepts on every Linux block
// device: the largest logical block size in use.
constexpr uint64_t kDirectAlignment = 4096;

class UncachedReader final : public source::ReadAt {
 public:
  UncachedReader(platform::UniqueFd fd, bool direct, uint64_t length)
      : fd_(std::move(fd)), direct_(direct), length_(length) {}

  uint64_t len() const override { return length_; }

  Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    uint64_t end = 0;
    if (__builtin_add_overflow(offset, buffer.size(), &end))
      return Error("read offset overflow", ErrorKind::overflow);
    if (end > length_)
      return Error("read [0x" + source::hex_offset(offset) + ", 0x" + source::hex_offset(end) +
                       ") exceeds source size 0x" + source::hex_offset(length_),
                   ErrorKind::invalid_input);
    if (buffer.empty()) return common::ok();
    if (direct_) {
      auto direct = read_direct(offset, buffer);
      // A file system or device that refuses direct I/O for this range (EINVAL) is read
      // through the cache after its pages were dropped.
      if (direct.ok() || direct.error().os_error != EINVAL) return direct;
    }
    ::posix_fadvise(fd_.get(), static_cast<off_t>(offset), static_cast<off_t>(buffer.size()),
                    POSIX_FADV_DONTNEED);
    return read_loop(fd_.get(), offset, buffer.data(), buffer.size());
  }

 private:
  static Status read_loop(int fd, uint64_t offset, uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
      const size_t ask = std::min<size_t>(n - done, source::kMaxReadRequestBytes);
      ssize_t got = ::pread(fd, out + done, ask, static_cast<off_t>(offset + done));
      if (got < 0) return Error::from_errno(errno);
      if (got == 0)
        return Error("unexpected EOF while reading at 0x" + source::hex_offset(offset + done),
                     ErrorKind::io);
      done += static_cast<size_t>(got);
    }
    return common::ok();
  }

  // Widens the range to the direct-I/O alignment, reads it into an aligned buffer and copies
  // the part asked for. The widened end stays within the length when the length is a whole
  // number of alignment units; otherwise the last unit is read short and the copy is bounded
  // by what was read.
  Status read_direct(uint64_t offset, std::span<uint8_t> buffer) const {
    const uint64_t start = offset - offset % kDirectAlignment;
    const uint64_t end = offset + buffer.size();
    const uint64_t aligned_end = end + (kDirectAlignment - end % kDirectAlignment) % kDirectAlignment;
    // One buffer serves every read, grown to the largest: fresh pages for each read cost a
    // fault per page on the direct read and again on the copy, several times the read itself.
    const std::lock_guard lock(aligned_mutex_);
    if (aligned_.size < aligned_end - start &&
        !aligned_.allocate(kDirectAlignment, static_cast<size_t>(aligned_end - start)))
      return Error::from_errno(ENOMEM);
    auto* bytes = static_cast<uint8_t*>(aligned_.data);
    size_t done = 0;
    const size_t want = static_cast<size_t>(end - start);
    while (done < want) {
      const size_t ask = static_cast<size_t>(aligned_end - start) - done;
      ssize_t got = ::pread(fd_.get(), bytes + done, ask, static_cast<off_t>(start + done));
      if (got < 0) return Error::from_errno(errno);
      if (got == 0)
        return Error("unexpected EOF while reading at 0x" + source::hex_offset(start + done),
                     ErrorKind::io);
      done += static_cast<size_t>(got);
      // A direct read that ends short of an alignment unit has reached the end of the file;
      // another request there would be unaligned.
      if (done < want && done % kDirectAlignment != 0)
        return Error("unexpected EOF while reading at 0x" + source::hex_offset(start + done),
                     ErrorKind::io);
    }
    std::memcpy(buffer.data(), bytes + (offset - start), buffer.size());
    return common::ok();
  }

  platform::UniqueFd fd_;
  bool direct_ = false;
  uint64_t length_ = 0;
  mutable std::mutex aligned_mutex_;
  mutable AlignedBuffer aligned_;
};

}  // namespace

Result<std::unique_ptr<source::ReadAt>> open_uncached(const source::FileSource& source) {
  // Reopening through the retained descriptor reaches the very file that was opened, even when
  // the path now names something else.
  const std::string self = "/proc/self/fd/" + std::to_string(source.descriptor());
  int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECT);
  bool direct = true;
  if (fd < 0 && errno == EINVAL) {
    fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    direct = false;
  }
  if (fd < 0)
    return Error::from_errno(errno, "failed to reopen source for an uncached reading");
  std::unique_ptr<source::ReadAt> reader =
      std::make_unique<UncachedReader>(platform::UniqueFd(fd), direct, source.len());
  return reader;
}

Result<ReadStability> check_source(const source::FileSource& source, uint64_t alignment,
                                   const PieceSink& after_piece) {
  if (alignment == 0 || (alignment & (alignment - 1)) != 0)
    return Error("read check alignment must be a power of two", ErrorKind::invalid_input);
  auto second = TRY(open_uncached(source));
  return read_twice(source, *second, alignment, after_piece);
}

}  // namespace read_stability

JSON_RECORD_INSTANTIATE(read_stability::ReadStability)
