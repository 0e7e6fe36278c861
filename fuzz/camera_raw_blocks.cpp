// The readers of the camera-RAW rebuilds' building blocks: a CRM block header and its entries,
// and the check that a RED2 frame's first bytes may take a reference's first chunk.
//
// The first input byte picks the reader: 0 a block header over the rest, 1 the entries reader
// with a count from the next four bytes, 2 the reference check with the next 16 bytes as the
// reference chunk, the 8 after them as width and height, and the rest as the frame's first
// bytes. Beyond crashes the target checks what each reader promises: a block's fields within
// their bounds and a header written again from them that reads back the same; entries that
// the bytes hold; a notes record within the frame's bytes.
#include <algorithm>
#include <vector>

#include "common/bounded.h"
#include "engine/rebuild/crm/crm_rebuild.h"
#include "engine/rebuild/r3d/r3d_rebuild.h"
#include "fuzz/support/fuzz_target.h"

namespace {

using Bytes = std::vector<uint8_t>;

void check_block(std::span<const uint8_t> bytes) {
  const auto block = crm_rebuild::block_of(bytes, 7);
  if (!block) return;
  if (block->header_length < 20 || block->header_length > 65'536 || block->n == 0 || block->position != 7)
    fuzz::fail("a block outside the header's bounds");
  if (!std::all_of(block->tag.begin(), block->tag.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    fuzz::fail("a tag that is not four lower-case letters");
  if (block->x == 0 && (block->sizes.size() != block->n || 20 + 4 * uint64_t{block->n} > bytes.size()))
    fuzz::fail("sizes that the bytes do not hold");
  if (block->x != 0 && !block->sizes.empty()) fuzz::fail("sizes of a block that carries none");
  // The header written again from what was read reads back the same.
  const std::string_view tag(block->tag.data(), 4);
  const Bytes again = crm_rebuild::block_again(tag, block->x, block->n, block->sizes);
  const auto back = crm_rebuild::block_of(again, 7);
  if (!back || back->x != block->x || back->n != block->n || back->sizes != block->sizes ||
      back->tag != block->tag)
    fuzz::fail("a block written again does not read back");
}

void check_entries(std::span<const uint8_t> rest) {
  if (rest.size() < 4) return;
  const uint32_t count = bounded::be32(rest, 0);
  const auto entries = crm_rebuild::block_entries(rest.subspan(4), count);
  if (entries && (entries->size() != count || 20 + 4 * uint64_t{count} > rest.size() - 4))
    fuzz::fail("entries the bytes do not hold");
}

void check_reference(std::span<const uint8_t> rest) {
  if (rest.size() < 24) return;
  const auto reference = rest.first(16);
  const uint32_t width = bounded::be32(rest, 16), height = bounded::be32(rest, 20);
  const auto frame = rest.subspan(24);
  const auto notes = r3d_rebuild::frame_fits_reference(frame, reference, width, height);
  if (notes && (notes->start != 94 || notes->end < 96 || notes->end > frame.size()))
    fuzz::fail("a notes record outside the frame's bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: check_block(rest); break;
    case 1: check_entries(rest); break;
    default: check_reference(rest); break;
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  auto with = [](uint8_t selector, Bytes bytes) {
    bytes.insert(bytes.begin(), selector);
    return bytes;
  };
  const uint32_t sizes[] = {4096, 4100, 4090};
  seeds.add("picture_block.bin", with(0, crm_rebuild::block_again("vide", 0, 3, sizes)));
  seeds.add("sound_block.bin", with(0, crm_rebuild::block_again("lpcm", 1, 8000, {})));
  seeds.add("notes_block.bin", with(0, crm_rebuild::block_again("tdmt", 0, 1, std::span(sizes).first(1))));
  Bytes entries = {0, 0, 0, 3};
  const Bytes block = crm_rebuild::block_again("vide", 0, 3, sizes);
  entries.insert(entries.end(), block.begin(), block.end());
  seeds.add("entries.bin", with(1, entries));
  Bytes frame(128, 0);
  frame[86] = 0x20, frame[90] = 0x10;  // 8192 x 4096, the width and height given below
  frame[95] = 8;                       // a notes record of 8 bytes
  Bytes check(16, 0);
  check.insert(check.end(), {0, 0, 0x20, 0, 0, 0, 0x10, 0});
  check.insert(check.end(), frame.begin(), frame.end());
  seeds.add("reference_check.bin", with(2, check));
}
