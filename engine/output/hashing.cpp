/*
 * Turns a plan of new bytes and source stretches into one hashed output. add_piece builds the
 * plan, and check_ceiling tests its total before a Hashing is made. Hashing sends everything
 * through a single output::Writer but holds queued copies back in a list, so each direct write and
 * finish empties that list first; otherwise bytes would land out of order and the digest would
 * cover the wrong sequence.
 */
#include "engine/output/hashing.h"

#include <utility>

namespace crm_rebuild {

namespace {

output::Options options_for(uint64_t planned_bytes) {
  output::Options options;
  options.planned_bytes = planned_bytes;
  options.read_context = "reading the source at 0x{}";
  options.write_context = "writing the rebuilt recording";
  return options;
}

}  // namespace

// Relies on Piece having just two alternatives: with a third, std::get would throw here.
uint64_t piece_length(const Piece& piece) {
  if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&piece)) return bytes->size();
  return std::get<SourceStretch>(piece).length;
}

// Only the last piece is compared, so the order of the plan never changes. A stretch at 100 of
// length 50 followed by one at 150 of length 30 becomes 100 with length 80; new bytes between them
// keep them apart.
void add_piece(std::vector<Piece>& plan, Piece piece) {
  if (piece_length(piece) == 0) return;
  if (const auto* stretch = std::get_if<SourceStretch>(&piece); stretch && !plan.empty()) {
    if (auto* last = std::get_if<SourceStretch>(&plan.back())) {
      uint64_t end = 0, merged = 0;
      // A wrapped end could match a small offset by chance, so a sum that overflows means no merge
      // and the stretch is added separately.
      if (!__builtin_add_overflow(last->offset, last->length, &end) && end == stretch->offset &&
          !__builtin_add_overflow(last->length, stretch->length, &merged)) {
        last->length = merged;
        return;
      }
    }
  }
  plan.push_back(std::move(piece));
}

common::Status check_ceiling(uint64_t planned_bytes, std::optional<uint64_t> ceiling_bytes) {
  return output::check_planned_size(planned_bytes, ceiling_bytes, "rebuilt recording");
}

Hashing::Hashing(output::Sink& sink, uint64_t planned_bytes)
    : writer_(sink, options_for(planned_bytes)) {}

common::Status Hashing::write_all(std::span<const uint8_t> bytes) {
  TRY(flush_queued());
  return writer_.write(bytes);
}

common::Status Hashing::write_all(std::string_view bytes) {
  TRY(flush_queued());
  return writer_.write(bytes);
}

common::Status Hashing::piece(const source::ReadAt& source, const Piece& piece,
                              std::span<uint8_t> buffer) {
  if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&piece)) return write_all(*bytes);
  const SourceStretch& stretch = std::get<SourceStretch>(piece);
  return copy(source, stretch.offset, stretch.length, buffer);
}

common::Status Hashing::copy(const source::ReadAt& source, uint64_t offset, uint64_t length,
                             std::span<uint8_t> buffer) {
  TRY(flush_queued());
  return writer_.copy(source, offset, length, buffer);
}

// Keeps only the address of `source`, which therefore has to stay alive until the queue has been
// flushed.
common::Status Hashing::queue_copy(const source::ReadAt& source, uint64_t offset, uint64_t length) {
  if (length == 0) return common::ok();
  // The queued entries do not record their source, so one queue can serve only one. On the first
  // call the pointer is null, but the queue is empty and the flush does nothing.
  if (queued_source_ != &source) TRY(flush_queued());
  queued_source_ = &source;
  uint64_t end = 0, merged = 0;
  if (!queued_.empty() && !__builtin_add_overflow(queued_.back().offset, queued_.back().length, &end) &&
      end == offset && !__builtin_add_overflow(queued_.back().length, length, &merged)) {
    queued_.back().length = merged;
  } else {
    queued_.push_back({offset, length});
  }
  // On overflow the count is pinned to the maximum, which is above the threshold and so forces a
  // flush just below.
  if (__builtin_add_overflow(queued_bytes_, length, &queued_bytes_)) queued_bytes_ = UINT64_MAX;
  return queued_bytes_ >= kQueuedCopyBytes ? flush_queued() : common::ok();
}

common::Status Hashing::flush_queued() {
  if (queued_.empty()) return common::ok();
  // In the rebuilds' own steps, so that a failed read names the step it failed in, as `copy` does.
  common::Status copied = writer_.copy_stretches(*queued_source_, queued_, {}, kCopyBufferBytes);
  // The queue is emptied even when the copy failed, so a later call does not try the same
  // stretches again; the failure is kept in `copied` and returned.
  queued_.clear();
  queued_bytes_ = 0;
  return copied;
}

common::Status Hashing::write_zeros(uint64_t length) {
  TRY(flush_queued());
  return writer_.write_zeros(length);
}

// If the last queued copy fails, this returns before the writer is finished, so no count or digest
// is given.
common::Result<output::Written> Hashing::finish() {
  TRY(flush_queued());
  return writer_.finish();
}

}  // namespace crm_rebuild
