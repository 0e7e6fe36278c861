/*
 * Opens a regular file or a device read-only and serves positional reads that fill the caller's
 * buffer or fail. The opening calls check type and size on the open descriptor and fix the length
 * that later range checks use. read_exact_at does those checks, then picks a path: attached
 * evidence, direct, windowed or aligned. The last two fetch their bytes through the direct path,
 * which loops over SourceSystem::pread in read_fully. Windowed reads share one cached window,
 * changed under its lock.
 */
#include "engine/sources/source.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/json.h"

namespace source {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

// Built once, on first use, and shared by the sources that were given no system of their own.
const std::shared_ptr<const SourceSystem>& real_system() {
  static const std::shared_ptr<const SourceSystem> system = std::make_shared<SourceSystem>();
  return system;
}

std::string shown(const std::string& path) { return json::lossy_utf8(path); }

// Clearing the lowest set bit leaves nothing only for a power of two: 512 & 511 is 0, while 1536 &
// 1535 is 1024. Zero would pass that test too, so it is ruled out first.
bool is_power_of_two(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

// Sixty-four bits take at most 16 hexadecimal digits and the terminator, so the 24-byte array
// cannot truncate.
std::string hex_offset(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

Result<size_t> SourceSystem::pread(int fd, uint64_t offset, std::span<uint8_t> buffer) const {
  // off_t is signed: a larger offset would turn negative in the cast below.
  if (offset > static_cast<uint64_t>(INT64_MAX))
    return Error::from_errno(EINVAL);
  ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
  if (got < 0) return Error::from_errno(errno);
  return static_cast<size_t>(got);
}

std::optional<uint64_t> SourceSystem::device_size(int fd, const struct stat& status) const {
  uint64_t bytes = 0;
  // Only a block device is asked. A failed ioctl gives no size, just as a character device does,
  // and open_device then has nothing to compare the stated size with.
  if (S_ISBLK(status.st_mode) && ::ioctl(fd, BLKGETSIZE64, &bytes) == 0) return bytes;
  return std::nullopt;
}

bool SourceSystem::accepts_as_device(const struct stat& status) const {
  return S_ISBLK(status.st_mode) || S_ISCHR(status.st_mode);
}

// Opens without blocking, so that a named pipe given as a source is refused by its type
// instead of waiting for a writer, then reads in blocking mode as usual.
static int open_read_only(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fd;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

Result<FileSource> FileSource::open(const std::string& path) {
  int fd = open_read_only(path);
  if (fd < 0)
    return Error::from_errno(errno, "failed to open source read-only: " + shown(path));
  FileSource s;
  // The source owns the descriptor from here on, so the refusals below need not close it
  // themselves.
  s.fd_ = platform::UniqueFd(fd);
  if (::fstat(fd, &s.status_) != 0)
    return Error::from_errno(errno, "failed to stat source: " + shown(path));
  // The type comes from the open descriptor, not from the path, so what is checked is the very
  // file that will be read.
  if (!S_ISREG(s.status_.st_mode))
    return Error("the current MVP accepts regular files only; create a read-only forensic image "
                 "before analyzing " + shown(path), ErrorKind::unsupported);
  s.path_ = path;
  s.kind_ = SourceKind{SourceType::regular_file, 0};
  // The length is fixed here. A file that grows later is still read only up to this size;
  // current_len shows the change.
  s.length_bytes_ = static_cast<uint64_t>(s.status_.st_size);
  s.system_ = real_system();
  s.window_ = std::make_unique<Window>();
  return s;
}

Result<std::string> FileSource::canonical_path() const {
  // With a null buffer realpath allocates the result itself, so it is copied and then released
  // with free.
  char* resolved = ::realpath(path_.c_str(), nullptr);
  if (!resolved) return Error::from_errno(errno);
  std::string out(resolved);
  ::free(resolved);
  struct stat now {};
  if (::stat(out.c_str(), &now) != 0) return Error::from_errno(errno);
  // Device and inode number together identify a file. If the image was renamed and another put in
  // its place, the path still resolves but the inode differs, and the path is refused.
  if (now.st_dev != status_.st_dev || now.st_ino != status_.st_ino)
    return Error("source path " + shown(path_) + " no longer names the opened source", ErrorKind::invalid_input);
  return out;
}

Result<FileSource> FileSource::open_device(const std::string& path, uint64_t size_bytes,
                                           uint64_t sector_size_bytes) {
  return open_device(path, size_bytes, sector_size_bytes, real_system());
}

Result<FileSource> FileSource::open_device(const std::string& path, uint64_t size_bytes,
                                           uint64_t sector_size_bytes,
                                           std::shared_ptr<const SourceSystem> system) {
  if (size_bytes == 0)
    return Error("explicit device size must be greater than zero", ErrorKind::invalid_input);
  // The power-of-two test comes first because it also rejects zero, which the remainder would
  // divide by. With 512-byte sectors a size of 1,048,576 passes, while 1,000,000 leaves a partial
  // sector and is refused.
  if (!is_power_of_two(sector_size_bytes) || size_bytes % sector_size_bytes != 0)
    return Error("device size and alignment must describe complete power-of-two sectors",
                 ErrorKind::invalid_input);
  int fd = open_read_only(path);
  if (fd < 0)
    return Error::from_errno(errno, "failed to open device read-only: " + shown(path));
  FileSource s;
  s.fd_ = platform::UniqueFd(fd);
  if (::fstat(fd, &s.status_) != 0)
    return Error::from_errno(errno, "failed to stat device: " + shown(path));
  // A null system means the real one; it has to be settled before the type and size questions
  // below are put to it.
  if (!system) system = real_system();
  if (!system->accepts_as_device(s.status_))
    return Error("direct-device mode requires a block or character device, not " + shown(path),
                 ErrorKind::unsupported);
  // The stated size is the operator's word; where the device says how large it is, the two
  // must agree, or every offset and the catalog's or report's size would speak of another disk.
  const std::optional<uint64_t> real = system->device_size(fd, s.status_);
  if (real && *real != size_bytes)
    return Error("the stated device size of " + std::to_string(size_bytes) + " bytes is not the size of " +
                     shown(path) + ", which holds " + std::to_string(*real) + " bytes",
                 ErrorKind::invalid_input);
  s.path_ = path;
  s.kind_ = SourceKind{SourceType::device, sector_size_bytes};
  s.length_bytes_ = size_bytes;
  s.system_ = std::move(system);
  s.window_ = std::make_unique<Window>();
  return s;
}

Status FileSource::read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const {
  const uint64_t n = buffer.size();
  uint64_t end = 0;
  // Without this check an offset near the top of the 64-bit range would wrap to a small end and
  // pass the length check below.
  if (__builtin_add_overflow(offset, n, &end))
    return Error("read offset overflow", ErrorKind::overflow);
  if (end > length_bytes_)
    return Error("read [0x" + hex_offset(offset) + ", 0x" + hex_offset(end) +
                     ") exceeds source size 0x" + hex_offset(length_bytes_),
                 ErrorKind::invalid_input);
  // Evidence takes precedence over the kind of source and over the empty-read shortcut, so no read
  // slips past it once it is attached.
  if (verified_) return read_verified(offset, buffer);
  if (n == 0) return common::ok();
  if (kind_.type == SourceType::regular_file) return read_direct(offset, buffer);
  const uint64_t sector = kind_.sector_size_bytes;
  // A window holds whole sectors only if the sector size divides it: 4,096 does, 262,144 does not,
  // and such a device goes on to the paths below even for small reads.
  if (n < kWindowedReadLimitBytes && kWindowBytes % sector == 0)
    return read_windowed(offset, buffer);
  // With 512-byte sectors, 65,536 bytes at offset 4,096 go straight into the caller's buffer; the
  // same count at offset 100 has to be widened.
  if (offset % sector == 0 && n % sector == 0) return read_direct(offset, buffer);
  return read_aligned(offset, buffer);
}

// Fills the buffer with as many positional reads as it takes. A system failure passes on the
// system's own error untouched (callers add their context); a read that returns nothing names
// the first byte that could not be read.
Status read_fully(const SourceSystem& system, int fd, uint64_t offset, std::span<uint8_t> buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    const size_t ask =
        static_cast<size_t>(std::min<uint64_t>(buffer.size() - done, kMaxReadRequestBytes));
    const uint64_t at = offset + done;  // within len(), checked by the caller
    size_t got = TRY(system.pread(fd, at, buffer.subspan(done, ask)));
    // Ending here also keeps the loop from spinning, since a count of zero would never advance it.
    if (got == 0)
      return Error("unexpected EOF while reading at 0x" + hex_offset(at), ErrorKind::io);
    // A short read just moves the start of the next request. The cap keeps a substituted system
    // that reports more than was asked from pushing the position past the buffer.
    done += std::min(got, ask);
  }
  return common::ok();
}

Status FileSource::read_direct(uint64_t offset, std::span<uint8_t> buffer) const {
  return read_fully(*system_, fd_.get(), offset, buffer);
}

Status FileSource::read_aligned(uint64_t offset, std::span<uint8_t> buffer) const {
  const uint64_t sector = kind_.sector_size_bytes;
  const uint64_t end = offset + buffer.size();
  // With 512-byte sectors, 70,000 bytes at offset 1,000 end at 71,000. The start goes down to 512
  // and the end up to 71,168, so 70,656 bytes are read and the copy begins 488 bytes into them.
  const uint64_t aligned_start = offset - offset % sector;
  uint64_t aligned_end = end;
  if (end % sector != 0) {
    const uint64_t up = sector - end % sector;
    // open_device accepts only lengths of whole sectors, so rounding up an end within the length
    // stays within it; this check holds the rule here as well.
    if (__builtin_add_overflow(end, up, &aligned_end) || aligned_end > length_bytes_)
      return Error("aligned device read would exceed the declared device size",
                   ErrorKind::invalid_input);
  }
  std::vector<uint8_t> temporary(aligned_end - aligned_start, 0);
  TRY(read_direct(aligned_start, temporary));
  std::memcpy(buffer.data(), temporary.data() + (offset - aligned_start), buffer.size());
  return common::ok();
}

// Serves a small read from the cached 128 KiB window, reading whole windows as needed. Every
// window starts on a 128 KiB boundary and ends there or at the declared length, so it covers
// whole sectors. A window replaces the cached one only once it was read completely.
Status FileSource::read_windowed(uint64_t offset, std::span<uint8_t> buffer) const {
  std::lock_guard<std::mutex> guard(window_->lock);
  size_t done = 0;
  while (done < buffer.size()) {
    const uint64_t p = offset + done;
    // A read may cross a window boundary: 1,000 bytes at offset 131,000 take 72 from the window at
    // 0 and 928 from the one at 131,072. Reads sent here are shorter than a window, so they touch
    // two at most.
    const uint64_t start = p - p % kWindowBytes;
    if (window_->bytes.empty() || window_->start_bytes != start) {
      // The last window stops at the declared length: on a device of 204,800 bytes the second one
      // holds 73,728. The caller's range check keeps the start below the length, so the
      // subtraction cannot wrap.
      std::vector<uint8_t> fresh(std::min(kWindowBytes, length_bytes_ - start), 0);
      TRY(read_direct(start, fresh));
      window_->bytes = std::move(fresh);
      window_->start_bytes = start;
    }
    const uint64_t within = p - start;
    const size_t take = static_cast<size_t>(
        std::min<uint64_t>(buffer.size() - done, window_->bytes.size() - within));
    std::memcpy(buffer.data() + done, window_->bytes.data() + within, take);
    done += take;
  }
  return common::ok();
}

// Asks the retained descriptor, so a file that has since replaced this one at the same path does
// not affect the answer.
Result<uint64_t> FileSource::current_len() const {
  struct stat now {};
  if (::fstat(fd_.get(), &now) != 0)
    return Error::from_errno(errno, "failed to restat retained read-only source handle");
  return static_cast<uint64_t>(now.st_size);
}

}  // namespace source
