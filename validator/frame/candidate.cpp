#include "validator/frame/candidate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

#include "common/bounded.h"
#include "platform/unique_fd.h"

namespace frameverify {
namespace {

// Offsets past the largest signed file offset cannot be read.
constexpr uint64_t kMaxReadableOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());

// A source of candidate bytes: its length, and whole reads at an offset.
struct Bytes {
  uint64_t length = 0;
  std::function<bool(uint64_t offset, uint8_t* out, size_t size)> read;
};

std::variant<CandidatePicture, CandidateError> read_from(const Bytes& source, uint64_t sample_offset) {
  const auto fail = [](const char* message) { return CandidateError{message}; };
  uint8_t header[8];
  if (sample_offset >= kMaxReadableOffset || !bounded::fits(sample_offset, 8, source.length) ||
      !source.read(sample_offset, header, 8)) {
    return fail(kCandidateMetadataHeader);
  }
  CandidatePicture candidate;
  candidate.metadata_size = bounded::be32(header, 0);
  if (candidate.metadata_size < 8 || std::memcmp(header + 4, "bmdf", 4) != 0) return fail(kCandidateNoBmdf);
  const auto picture_offset = bounded::checked_add(sample_offset, candidate.metadata_size);
  if (!picture_offset) return fail(kCandidateOffsetOverflow);
  if (*picture_offset >= kMaxReadableOffset || !bounded::fits(*picture_offset, 8, source.length) ||
      !source.read(*picture_offset, header, 8)) {
    return fail(kCandidatePictureHeader);
  }
  if (std::memcmp(header, "braw", 4) != 0) return fail(kCandidateNoBraw);
  candidate.picture_size = bounded::be32(header, 4);
  if (candidate.picture_size < kMinCandidatePictureBytes) return fail(kCandidateTooSmall);
  // The size comes from the damaged file: it is held against the file's length before the
  // picture's buffer (up to 4 GiB) is allocated.
  if (!bounded::fits(*picture_offset, candidate.picture_size, source.length)) return fail(kCandidateBeyondSource);
  candidate.bytes.resize(candidate.picture_size);
  if (!source.read(*picture_offset, candidate.bytes.data(), candidate.bytes.size())) {
    return fail(kCandidateBeyondSource);
  }
  const std::span<const uint8_t> picture(candidate.bytes);
  candidate.slice_columns = picture[10];
  candidate.slice_rows = picture[11];
  candidate.raw_width = bounded::be16(picture, 12);
  candidate.raw_height = bounded::be16(picture, 14);
  candidate.slice_height = bounded::be16(picture, 16);
  return candidate;
}

// Reads exactly `size` bytes at `offset`, repeating interrupted and partial reads.
bool read_whole(int fd, uint64_t offset, uint8_t* out, size_t size) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    offset += static_cast<uint64_t>(got);
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

std::variant<CandidatePicture, CandidateError> read_candidate(const std::string& path, uint64_t sample_offset) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return CandidateError{kCandidateOpen};
  // The length a read can reach: a file's size, or a device's end.
  const off_t end = ::lseek(fd.get(), 0, SEEK_END);
  Bytes source;
  source.length = end < 0 ? 0 : static_cast<uint64_t>(end);
  source.read = [&](uint64_t offset, uint8_t* out, size_t size) { return read_whole(fd.get(), offset, out, size); };
  return read_from(source, sample_offset);
}

std::variant<CandidatePicture, CandidateError> read_candidate(std::span<const uint8_t> bytes, uint64_t sample_offset) {
  Bytes source;
  source.length = bytes.size();
  source.read = [&](uint64_t offset, uint8_t* out, size_t size) {
    if (!bounded::fits(offset, size, bytes.size())) return false;
    std::memcpy(out, bytes.data() + offset, size);
    return true;
  };
  return read_from(source, sample_offset);
}

}  // namespace frameverify
