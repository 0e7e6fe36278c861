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

uint64_t piece_length(const Piece& piece) {
  if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&piece)) return bytes->size();
  return std::get<SourceStretch>(piece).length;
}

void add_piece(std::vector<Piece>& plan, Piece piece) {
  if (piece_length(piece) == 0) return;
  if (const auto* stretch = std::get_if<SourceStretch>(&piece); stretch && !plan.empty()) {
    if (auto* last = std::get_if<SourceStretch>(&plan.back())) {
      uint64_t end = 0, merged = 0;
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

common::Status Hashing::write_all(std::span<const uint8_t> bytes) { return writer_.write(bytes); }

common::Status Hashing::write_all(std::string_view bytes) { return writer_.write(bytes); }

common::Status Hashing::piece(const source::ReadAt& source, const Piece& piece,
                              std::span<uint8_t> buffer) {
  if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&piece)) return write_all(*bytes);
  const SourceStretch& stretch = std::get<SourceStretch>(piece);
  return copy(source, stretch.offset, stretch.length, buffer);
}

common::Status Hashing::copy(const source::ReadAt& source, uint64_t offset, uint64_t length,
                             std::span<uint8_t> buffer) {
  return writer_.copy(source, offset, length, buffer);
}

common::Status Hashing::write_zeros(uint64_t length) { return writer_.write_zeros(length); }

common::Result<output::Written> Hashing::finish() { return writer_.finish(); }

}  // namespace crm_rebuild
