// A read-only view of one stretch of a source that counts every byte asked of it, so that a
// pass over many files (the recording checks, the carve's and the frame sampler's looks inside
// files) can hold itself to a read budget whatever the files' structures claim.
#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"
#include "engine/sources/read_at.h"

namespace file_catalog {

class MeteredReads final : public source::ReadAt {
 public:
  // The view [base, base + length) of `source`, which must outlive it. `open` refuses a view
  // whose end overflows ("view end overflow") or passes the source's end
  // ("view [0x{}, 0x{}) exceeds source size 0x{}"); the constructor trusts its caller.
  static common::Result<MeteredReads> open(const source::ReadAt& source, uint64_t base_offset,
                                           uint64_t length_bytes);
  MeteredReads(const source::ReadAt& source, uint64_t base_offset, uint64_t length_bytes)
      : source_(&source), base_(base_offset), length_(length_bytes) {}

  // Counts the buffer's length first (saturating), also for a read that then fails, so a
  // budget is charged for what was asked, not for what succeeded. Offsets are within the view.
  // Refuses "read offset overflow" and "read [0x{}, 0x{}) exceeds view size 0x{}".
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override;
  uint64_t len() const override { return length_; }

  uint64_t base_offset() const { return base_; }
  // Bytes asked of the view so far, at most 2^64 - 1.
  uint64_t bytes_read() const { return bytes_read_; }

 private:
  const source::ReadAt* source_;
  uint64_t base_ = 0;
  uint64_t length_ = 0;
  // Reads are const, as for every source; the count is the view's own bookkeeping. A view is
  // used by one thread at a time.
  mutable uint64_t bytes_read_ = 0;
};

}  // namespace file_catalog
