/*
 * Writes and parses the block headers that frame the media of a CRM recording, and words the
 * reasons for writing nothing. `block_again` builds the layout that `block_of` reads back: marker
 * and length, then tag, X and N, then the sizes from offset 20. `block_of` tests marker, length
 * and tag before it hands the size list to `block_entries`, which bounds the count by the bytes
 * given.
 */
#include "engine/rebuild/crm/crm_rebuild.h"

#include "common/bounded.h"
#include "engine/rebuild/camera_raw/built_bytes.h"

namespace crm_rebuild {

namespace out = rebuild_bytes;

std::string_view message(NothingToRebuild reason) {
  switch (reason) {
    case NothingToRebuild::no_frames:
      return "the source holds no frame of a Canon RAW recording that can be kept";
    case NothingToRebuild::needs_reference:
      return "the index of the recording is gone: a whole recording of the same camera is needed";
    case NothingToRebuild::unknown_tracks:
      return "the index names kinds of tracks that were not measured";
    case NothingToRebuild::whole:
      return "the recording is whole: nothing to rebuild";
  }
  return {};
}

RebuildOutcome outcome_of(NothingToRebuild reason) { return outcome_of_reason(reason); }

std::vector<uint8_t> block_again(std::string_view tag, uint32_t x, uint32_t n,
                                 std::span<const uint32_t> sizes) {
  out::require(tag.size() == 4 && sizes.size() <= kMaxBlockEntries);
  // The fields before the sizes take 20 bytes and the closing zeros 4, so two sizes give 24 + 8 =
  // 32. The `require` above keeps the sum inside the 24 bits that follow 0x83.
  const uint32_t length = static_cast<uint32_t>(24 + 4 * sizes.size());
  std::vector<uint8_t> b;
  b.reserve(length);
  out::text(b, "repi");
  b.push_back(0x83);
  out::be24(b, length);
  out::text(b, tag);
  out::be32(b, x);
  out::be32(b, n);
  for (uint32_t size : sizes) out::be32(b, size);
  out::be32(b, 0);
  return b;
}

std::optional<std::vector<uint32_t>> block_entries(std::span<const uint8_t> bytes, uint32_t count) {
  // 20 + 4 x count cannot overflow 64 bits; the bound is checked before the list is allocated.
  if (bytes.size() < 20 || (bytes.size() - 20) / 4 < count) return std::nullopt;
  std::vector<uint32_t> entries;
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) entries.push_back(bounded::be32(bytes, 20 + 4 * size_t{i}));
  return entries;
}

std::optional<Block> block_of(std::span<const uint8_t> bytes, uint64_t position) {
  if (bytes.size() < kMinBlockHeaderBytes) return std::nullopt;
  if (bytes[0] != 'r' || bytes[1] != 'e' || bytes[2] != 'p' || bytes[3] != 'i' || bytes[4] != 0x83)
    return std::nullopt;
  Block block;
  block.position = position;
  // The four bytes read here begin with 0x83; the mask drops it, so 0x83000020 gives a length of
  // 32.
  block.header_length = bounded::be32(bytes, 4) & 0xFF'FFFF;
  if (block.header_length < kMinBlockHeaderBytes || block.header_length > kMaxBlockHeaderBytes)
    return std::nullopt;
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t c = bytes[8 + i];
    if (c < 'a' || c > 'z') return std::nullopt;
    block.tag[i] = static_cast<char>(c);
  }
  block.x = bounded::be32(bytes, 12);
  block.n = bounded::be32(bytes, 16);
  if (block.n == 0) return std::nullopt;
  if (block.x == 0) {
    // The header must be long enough for its N sizes: L >= 20 + 4N, in 64 bits.
    if (uint64_t{block.header_length} < 20 + 4 * uint64_t{block.n}) return std::nullopt;
    // The header may be longer than the bytes handed in, so the list is checked against those as
    // well.
    auto sizes = block_entries(bytes, block.n);
    if (!sizes) return std::nullopt;
    block.sizes = std::move(*sizes);
  }
  return block;
}

}  // namespace crm_rebuild

JSON_RECORD_INSTANTIATE(crm_rebuild::RebuildSummary)
