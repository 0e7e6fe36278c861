// The read-only source: the one way the engine reads the medium a command works on, a regular
// file (a disk image or a single recording) or a raw block or character device. It is opened
// read-only and offers no write call; every read fills the whole buffer or fails.
//
// Device reads always cover whole sectors: reads below 64 KiB are served from one cached
// 128 KiB window, other unaligned reads are widened to whole sectors through a temporary
// buffer, and aligned reads go straight into the caller's buffer.
//
// Once scan evidence is attached (verify_reads_against_scan), every read, of any kind, is
// instead served from whole scan blocks checked against the scan's recorded digests
// (verified_reads.h).
//
// Thread safety: one source may be read from several threads at once. Positional reads share
// no file position; the window has a lock of its own, held across its I/O, so small device
// reads are serialised. Attached evidence has its own two locks (verified_reads.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"
#include "engine/sources/verified_reads.h"
#include "platform/unique_fd.h"

namespace source {

enum class SourceType { regular_file, device };

struct SourceKind {
  SourceType type = SourceType::regular_file;
  uint64_t sector_size_bytes = 0;  // devices only: the logical sector size
};

// The system calls a source makes. The default makes the real calls; a test substitutes one
// that counts or fails reads, or that lets a regular file stand in for a device so that the
// windowed and aligned paths run over a file it controls.
class SourceSystem {
 public:
  virtual ~SourceSystem() = default;
  // One positional read of up to `buffer.size()` bytes: the count read (0 at the end of the
  // file) or the system's error.
  virtual common::Result<size_t> pread(int fd, uint64_t offset, std::span<uint8_t> buffer) const;
  // Whether the file status taken at open names a device that `open_device` accepts.
  virtual bool accepts_as_device(const struct stat& status) const;
  // The size the device itself gives (a block device's), none where it gives none: a stated
  // device size must equal it.
  virtual std::optional<uint64_t> device_size(int fd, const struct stat& status) const;
};

// Largest number of bytes asked of the system in one read: int-sized counts.
inline constexpr uint64_t kMaxReadRequestBytes = 2'147'483'647;
// The small-read window of device sources.
inline constexpr uint64_t kWindowBytes = 131'072;
// Device reads below this size go through the window (when the sector size divides it).
inline constexpr uint64_t kWindowedReadLimitBytes = 65'536;

class FileSource final : public ReadAt {
 public:
  // Opens a regular file read-only (links followed, close-on-exec). Anything else is refused.
  static common::Result<FileSource> open(const std::string& path);

  // Opens a raw block or character device read-only with a declared size and logical sector
  // size. The size and sector size are checked before the path is touched; the size the
  // system reports for the node is never consulted.
  static common::Result<FileSource> open_device(const std::string& path, uint64_t size_bytes,
                                                uint64_t sector_size_bytes);
  static common::Result<FileSource> open_device(const std::string& path, uint64_t size_bytes,
                                                uint64_t sector_size_bytes,
                                                std::shared_ptr<const SourceSystem> system);

  FileSource(FileSource&&) noexcept = default;
  FileSource& operator=(FileSource&&) noexcept = default;

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override;
  uint64_t len() const override { return length_bytes_; }

  // The size the system reports now for the retained handle. Meaningful for regular files
  // only: callers compare it with len() to notice an image that changed size.
  common::Result<uint64_t> current_len() const;

  // The path exactly as the caller passed it.
  const std::string& path() const { return path_; }
  // The path resolved now (every link, "." and ".." resolved), refused unless it still names
  // the very file this source holds open ("source path {path} no longer names the opened
  // source"), so that a record of it leads a later run back to the same bytes. A failure to
  // resolve is the system error alone.
  common::Result<std::string> canonical_path() const;
  const SourceKind& kind() const { return kind_; }
  bool is_device() const { return kind_.type == SourceType::device; }
  // Whether the file status taken at open says regular file.
  bool is_regular_file() const { return S_ISREG(status_.st_mode); }
  // The file status taken at open.
  const struct stat& status() const { return status_; }
  // The retained read-only descriptor, valid for the life of the source (for advice calls
  // and for reopening the same file through /proc/self/fd).
  int descriptor() const { return fd_.get(); }

  // Takes the source and returns it with the scan evidence of the completed checkpoint at
  // `checkpoint_path` attached, replacing any attached before; on failure the source is
  // closed. Use as std::move(source).verify_reads_against_scan(path).
  common::Result<FileSource> verify_reads_against_scan(const std::string& checkpoint_path) &&;
  // The blocks proved so far; nothing when no evidence is attached.
  std::optional<ScanBlockVerification> scan_block_verification() const;
  // The stretches the coming reads will take, in ascending order. With evidence attached, the
  // blocks they cover are read and hashed ahead of those reads, a few runs of blocks at a time
  // on threads of their own (a run too short to be worth a thread is left to the reads that
  // come to it); a block is still compared, counted and its difference reported
  // only when a read takes bytes of it, so what the reads return and prove is the same as
  // without. Replaces an earlier plan (its runs under way are waited for); without evidence it
  // does nothing.
  void read_ahead(std::span<const ByteRange> ranges) const;
  // The attached evidence (its recorded source path, checkpoint digest and scan source
  // digest), or nullptr. Valid while the source lives and no other evidence is attached.
  const VerifiedReads* verified_reads() const { return verified_.get(); }

 private:
  struct Window {
    std::mutex lock;
    uint64_t start_bytes = 0;
    std::vector<uint8_t> bytes;  // empty: no window cached
  };

  FileSource() = default;
  common::Status read_direct(uint64_t offset, std::span<uint8_t> buffer) const;
  common::Status read_aligned(uint64_t offset, std::span<uint8_t> buffer) const;
  common::Status read_windowed(uint64_t offset, std::span<uint8_t> buffer) const;
  // The verified block path; defined with the evidence in verified_reads.cpp.
  common::Status read_verified(uint64_t offset, std::span<uint8_t> buffer) const;

  std::string path_;
  SourceKind kind_;
  platform::UniqueFd fd_;
  struct stat status_ {};
  uint64_t length_bytes_ = 0;
  std::shared_ptr<const SourceSystem> system_;
  std::unique_ptr<Window> window_;  // behind a pointer so that the source stays movable
  std::unique_ptr<VerifiedReads> verified_;  // absent: reads go to the file or device
};

// Fills `buffer` from `offset` of `fd` with as many positional reads of `system` as it takes
// (FileSource's direct reads, and the read-ahead threads of its verified reads, which hold no
// source).
common::Status read_fully(const SourceSystem& system, int fd, uint64_t offset, std::span<uint8_t> buffer);

// Lower-case hexadecimal without leading zeros, as offsets are written in messages.
std::string hex_offset(uint64_t value);

}  // namespace source
