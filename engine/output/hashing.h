// The writer every rebuilt recording goes through (ProRes and the other QuickTime rebuilds,
// CRM, NEV, R3D): the engine's hashed output writer (output::Writer) with the rebuilds' own
// wording and their planned-size protocol.
//
// The protocol every rebuild follows:
//  1. build the whole plan first and add up its exact total size;
//  2. `check_ceiling` refuses a total above the caller's byte ceiling before the output exists
//     ("the rebuilt recording would be {total} bytes: more than the limit allows"; a total
//     equal to the ceiling passes);
//  3. a `Hashing` over the output (a fresh SHA-256 state, a count of 0) writes the plan piece
//     by piece, in order; the first failure ends the rebuild;
//  4. `finish` flushes the output fully and refuses a count that differs from the plan
//     ("wrote {count} bytes where {planned} were planned"), then gives the count and the
//     digest. The caller removes its partial file on any failure, so a file whose size does not
//     match its own index is never published.
//
// Failures: a refused write reads "writing the rebuilt recording" over the output's own error,
// whose system text ("No space left on device (os error 28)") stays the last link; a failed
// read of a copied stretch reads "reading the source at 0x{position}" (the failing chunk's
// source position) over the read error. A write that would take the output past its plan is
// refused before any of its bytes reach the output ("would write {total} bytes where
// {planned} were planned"), so a miscounted plan can never pass the ceiling it was checked
// against. After a failure the writer takes nothing more.
//
// Thread safety: none; one writer per rebuild, used by one thread from start to finish.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "engine/output/writer.h"
#include "engine/sources/read_at.h"

namespace crm_rebuild {

// The copy buffer of the rebuilds: one zero-filled buffer of this size for a whole file.
inline constexpr size_t kCopyBufferBytes = 1'048'576;
// Queued stretches are copied out once they hold this many bytes: a few passes for a
// recording of gigabytes, and a caller's progress never more than this far behind.
inline constexpr uint64_t kQueuedCopyBytes = 67'108'864;

// A stretch of the source, copied when its piece is written.
struct SourceStretch {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// One piece of a planned file: bytes made anew (a header, an index, a block) or a stretch of
// the source.
using Piece = std::variant<std::vector<uint8_t>, SourceStretch>;

uint64_t piece_length(const Piece& piece);

// Appends `piece` to `plan`, merging a stretch into the stretch before it when it starts
// exactly where that one ends, so that adjacent stretches are read as one. Empty pieces are
// dropped.
void add_piece(std::vector<Piece>& plan, Piece piece);

// Step 2 of the protocol.
common::Status check_ceiling(uint64_t planned_bytes, std::optional<uint64_t> ceiling_bytes);

class Hashing {
 public:
  // Borrows `sink` (the caller's partial file, normally behind a 1 MiB buffer) for the
  // writer's life; `planned_bytes` is the plan's exact total.
  Hashing(output::Sink& sink, uint64_t planned_bytes);

  // Writes the whole block; an empty block changes nothing.
  common::Status write_all(std::span<const uint8_t> bytes);
  common::Status write_all(std::string_view bytes);
  // Writes one piece: bytes with `write_all`, a stretch copied in chunks of
  // min(buffer size, bytes left) read into `buffer` (the caller's, reused). A failed read
  // writes nothing of its chunk. A stretch of length 0 reads nothing.
  common::Status piece(const source::ReadAt& source, const Piece& piece, std::span<uint8_t> buffer);
  common::Status copy(const source::ReadAt& source, uint64_t offset, uint64_t length,
                      std::span<uint8_t> buffer);
  // Queues a stretch of `source` to be copied together with the stretches queued before it, in
  // one pass of long-lived threads (output::Writer::copy_stretches), where reading ahead,
  // hashing and writing overlap instead of taking turns on the caller's thread; a stretch that
  // continues the one before joins it. The queue is copied out before any other write, once it
  // holds kQueuedCopyBytes, before a stretch of another source, and by `flush_queued` and
  // `finish`; a failed read or a refused size is reported by the call that copies it out.
  common::Status queue_copy(const source::ReadAt& source, uint64_t offset, uint64_t length);
  common::Status flush_queued();
  // `length` zero bytes, from a shared block of zeros in steps of at most 1 MiB.
  common::Status write_zeros(uint64_t length);

  // Step 4 of the protocol. Call once.
  common::Result<output::Written> finish();

  // Bytes written so far, and those queued to be copied.
  uint64_t written() const { return writer_.written(); }
  uint64_t queued() const { return queued_bytes_; }

 private:
  output::Writer writer_;
  const source::ReadAt* queued_source_ = nullptr;
  std::vector<output::Writer::Stretch> queued_;
  uint64_t queued_bytes_ = 0;
};

}  // namespace crm_rebuild
