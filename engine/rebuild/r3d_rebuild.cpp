/*
 * Builds in memory the byte sequences of a rebuilt R3D file and checks whether a frame may go with
 * another recording's first chunk. The builders share no state: each checks its input, fills a new
 * vector and returns it. closing_notes_chunk only lays out its data and leaves the head to
 * chunk_of_red2. The fit check copies nothing and answers with offsets into the frame's bytes.
 */
#include "engine/rebuild/r3d_rebuild.h"

#include <algorithm>

#include "common/bounded.h"
#include "engine/rebuild/built_bytes.h"

namespace r3d_rebuild {

namespace out = rebuild_bytes;

std::string_view message(NothingToRebuild reason) {
  switch (reason) {
    case NothingToRebuild::no_frames:
      return "the source holds no frame of a RED recording that can be kept";
    case NothingToRebuild::needs_reference:
      return "the first chunk of the recording is gone: a whole recording of the same camera is "
             "needed";
    case NothingToRebuild::unknown_tracks:
      return "the recording holds kinds of chunks that were not measured";
    case NothingToRebuild::whole:
      return "the recording is whole: nothing to rebuild";
  }
  return {};
}

crm_rebuild::RebuildOutcome outcome_of(NothingToRebuild reason) {
  return crm_rebuild::outcome_of_reason(reason);
}

std::vector<uint8_t> table_of_red1(std::string_view type, std::span<const uint32_t> values) {
  out::require(type.size() == 4 && values.size() <= kMaxRed1TableEntries);
  const uint64_t used = 8 + 4 * uint64_t{values.size()};
  // No values use 8 bytes and 126 values use exactly 512, so both give 512; 127 values use 516 and
  // give 1024.
  const uint32_t size = static_cast<uint32_t>(std::max<uint64_t>(512, (used + 511) / 512 * 512));
  std::vector<uint8_t> b;
  b.reserve(size);
  out::be32(b, size);
  out::text(b, type);
  for (uint32_t v : values) out::be32(b, v);
  b.resize(size, 0);
  return b;
}

std::vector<uint8_t> chunk_of_red2(std::span<const uint8_t> first_chunk, std::string_view type,
                                   uint32_t number, std::span<const uint8_t> data) {
  out::require(first_chunk.size() >= 64 && type.size() == 4 && data.size() <= kMaxRed2ChunkDataBytes);
  std::vector<uint8_t> b;
  b.reserve(kRed2ChunkHeadBytes + data.size());
  out::be32(b, static_cast<uint32_t>(kRed2ChunkHeadBytes + data.size()));
  out::text(b, type);
  // With 4 size and 4 type bytes before them, these 56 bytes end at 64, so the number lands at 64
  // and the data at 68.
  out::bytes(b, first_chunk.subspan(8, 56));
  out::le32(b, number);
  out::bytes(b, data);
  return b;
}

std::vector<uint8_t> closing_notes_chunk(std::span<const uint8_t> first_chunk,
                                         uint16_t value_at_48,
                                         const std::array<uint8_t, 12>& rdx_record) {
  std::vector<uint8_t> data(8, 0);
  out::be32(data, value_at_48);
  out::bytes(data, rdx_record);
  out::be32(data, 0);
  return chunk_of_red2(first_chunk, std::string_view("RDX\x01", 4), 0, data);
}

std::optional<NotesRecord> frame_fits_reference(std::span<const uint8_t> frame_start,
                                                std::span<const uint8_t> reference_chunk,
                                                uint32_t width, uint32_t height) {
  if (frame_start.size() < 96 || reference_chunk.size() < 16) return std::nullopt;
  const size_t length = bounded::be16(frame_start, kFrameNotesOffset);
  // At least 96 bytes are present by now, so the subtraction cannot wrap. With exactly 96, only a
  // length of 2 passes and gives [94, 96).
  if (length < 2 || length > frame_start.size() - kFrameNotesOffset) return std::nullopt;
  if (bounded::be32(frame_start, 84) != width || bounded::be32(frame_start, 88) != height)
    return std::nullopt;
  if (!std::equal(frame_start.begin() + 8, frame_start.begin() + 16, reference_chunk.begin() + 8))
    return std::nullopt;
  return NotesRecord{kFrameNotesOffset, kFrameNotesOffset + length};
}

}  // namespace r3d_rebuild
