// The RED (R3D) rebuild: its layouts and outcomes, the byte builders of the chunks and tables a
// rebuilt R3D file is made of, and the check that a frame may take a reference's first chunk.
// It shares the outcome, header basis and summary records of the CRM rebuild, and its builders
// follow the same rules (crm_rebuild.h). Integers are big-endian unless said otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "engine/rebuild/crm_rebuild.h"

namespace r3d_rebuild {

// The two layouts RED cameras write: RED1 (chunks aligned to 512 bytes, tables of offsets and
// sizes) and RED2 (chunks padded to 4 KiB, an index chunk, a closing notes chunk).
enum class Layout : uint8_t { red1, red2 };
inline constexpr auto kLayouts = json::enum_table<Layout>({
    {Layout::red1, "red1", "Red1"},
    {Layout::red2, "red2", "Red2"},
});
constexpr auto json_form(json::tag<Layout>) { return kLayouts; }

// Why an R3D rebuild wrote nothing; each becomes the crm_rebuild::RebuildOutcome of its name.
enum class NothingToRebuild : uint8_t { no_frames, needs_reference, unknown_tracks, whole };
inline constexpr auto kNothingToRebuild = crm_rebuild::reason_table<NothingToRebuild>();
constexpr auto json_form(json::tag<NothingToRebuild>) { return kNothingToRebuild; }
std::string_view message(NothingToRebuild reason);
crm_rebuild::RebuildOutcome outcome_of(NothingToRebuild reason);

// The most entries a RED1 table's 32-bit size (8 + 4 per entry, rounded up to 512) can state.
inline constexpr uint64_t kMaxRed1TableEntries = (0xFFFF'FE00ull - 8) / 4;

// One RED1 table chunk ("RDVO", "RDVS", "RDAO", "RDAS"): the size (8 + 4 per value rounded up
// to a multiple of 512, never below 512), the 4 type bytes, the values, zeros up to the size.
// Preconditions: `type` is 4 bytes; values.size() <= kMaxRed1TableEntries.
std::vector<uint8_t> table_of_red1(std::string_view type, std::span<const uint32_t> values);

// A RED2 chunk's fixed part: size, type, bytes 8 to 63 of the first chunk, the number.
inline constexpr size_t kRed2ChunkHeadBytes = 68;
// The most data a RED2 chunk's 32-bit size can describe.
inline constexpr uint64_t kMaxRed2ChunkDataBytes = 0xFFFF'FFFFull - kRed2ChunkHeadBytes;

// One RED2 chunk: the size (68 + data), the 4 type bytes unchanged, bytes 8 to 63 of the first
// chunk, `number` as a 32-bit little-endian value (one byte and three zero bytes for the
// numbers 0, 1 and 2 in use), the data. Preconditions: first_chunk.size() >= 64; `type` is 4
// bytes; data.size() <= kMaxRed2ChunkDataBytes.
std::vector<uint8_t> chunk_of_red2(std::span<const uint8_t> first_chunk, std::string_view type,
                                   uint32_t number, std::span<const uint8_t> data);

// The closing notes chunk made anew for a RED2 file whose own was not kept: a chunk of type
// "RDX\x01", number 0, and 28 data bytes: 8 zero bytes, the first chunk's 16-bit value at 48 as
// a 32-bit value, the 12-byte rdx record, 4 zero bytes; 96 bytes in all. Precondition:
// first_chunk.size() >= 64.
inline constexpr size_t kClosingNotesChunkBytes = 96;
std::vector<uint8_t> closing_notes_chunk(std::span<const uint8_t> first_chunk,
                                         uint16_t value_at_48,
                                         const std::array<uint8_t, 12>& rdx_record);

// Where a RED2 frame's notes record lies among its first bytes: [start, end).
struct NotesRecord {
  size_t start = 0;
  size_t end = 0;
};

// Where a RED2 frame's notes record starts: behind the frame's picture width (84) and height
// (88) and two further bytes.
inline constexpr size_t kFrameNotesOffset = 94;

// The check before a RED2 recording takes the first chunk of a reference recording: the first
// bytes read of its first kept frame (`frame_start`, up to 65,536) must hold at least 96 bytes
// with a notes record at 94 (a 16-bit length of at least 2, counting its own two bytes) that
// lies within them, the picture width and height at 84 and 88 must equal the reference's
// (`width`, `height`), and bytes 8 to 15 must equal the reference chunk's (which holds at least
// 16 bytes). Gives where the frame's notes record lies, which the lent first chunk carries; or
// absent when the frame may not take the reference's first chunk.
std::optional<NotesRecord> frame_fits_reference(std::span<const uint8_t> frame_start,
                                                std::span<const uint8_t> reference_chunk,
                                                uint32_t width, uint32_t height);

}  // namespace r3d_rebuild
