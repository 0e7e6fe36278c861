#include "engine/rebuild/r3d_rebuild.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t be32_at(const Bytes& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// A first chunk whose bytes count up from 0, so that copied stretches show where they came from.
Bytes first_chunk(size_t size = 128) {
  Bytes b(size);
  std::iota(b.begin(), b.end(), uint8_t{0});
  return b;
}

TEST(R3dRebuild, Red1TablesAreRoundedTo512) {
  struct Case {
    size_t entries;
    uint32_t size;
  };
  for (const Case c : {Case{0, 512}, Case{1, 512}, Case{126, 512}, Case{127, 1024}, Case{254, 1024},
                       Case{255, 1536}}) {
    SCOPED_TRACE(c.entries);
    std::vector<uint32_t> values(c.entries);
    std::iota(values.begin(), values.end(), 0x0100'0000u);
    const Bytes t = r3d_rebuild::table_of_red1("RDVS", values);
    ASSERT_EQ(t.size(), c.size);
    EXPECT_EQ(be32_at(t, 0), c.size);
    EXPECT_EQ(std::string(t.begin() + 4, t.begin() + 8), "RDVS");
    for (size_t i = 0; i < c.entries; ++i) ASSERT_EQ(be32_at(t, 8 + 4 * i), values[i]);
    EXPECT_TRUE(std::all_of(t.begin() + 8 + 4 * c.entries, t.end(), [](uint8_t v) { return v == 0; }));
  }
}

TEST(R3dRebuild, Red2ChunksCarryTheFirstChunksBytesAndALittleEndianNumber) {
  const Bytes first = first_chunk();
  const uint8_t data[] = {0xAA, 0xBB, 0xCC};
  const Bytes c = r3d_rebuild::chunk_of_red2(first, std::string_view("RII\x01", 4), 2, data);
  ASSERT_EQ(c.size(), 68u + 3);
  EXPECT_EQ(be32_at(c, 0), 71u);
  EXPECT_EQ(Bytes(c.begin() + 4, c.begin() + 8), (Bytes{'R', 'I', 'I', 0x01}));
  EXPECT_EQ(Bytes(c.begin() + 8, c.begin() + 64), Bytes(first.begin() + 8, first.begin() + 64));
  EXPECT_EQ(Bytes(c.begin() + 64, c.begin() + 68), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(Bytes(c.begin() + 68, c.end()), (Bytes{0xAA, 0xBB, 0xCC}));
  // A template of exactly 64 bytes is enough; the number is a full little-endian word.
  const Bytes end = r3d_rebuild::chunk_of_red2(first_chunk(64), "REOB", 0x0403'0201, {});
  EXPECT_EQ(end.size(), 68u);
  EXPECT_EQ(Bytes(end.begin() + 64, end.end()), (Bytes{1, 2, 3, 4}));
}

TEST(R3dRebuild, TheClosingNotesChunkIs96Bytes) {
  const Bytes first = first_chunk();
  const std::array<uint8_t, 12> rdx = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,
                                       0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB};
  const Bytes c = r3d_rebuild::closing_notes_chunk(first, 0x1234, rdx);
  ASSERT_EQ(c.size(), r3d_rebuild::kClosingNotesChunkBytes);
  EXPECT_EQ(be32_at(c, 0), 96u);
  EXPECT_EQ(Bytes(c.begin() + 4, c.begin() + 8), (Bytes{'R', 'D', 'X', 0x01}));
  EXPECT_EQ(Bytes(c.begin() + 8, c.begin() + 64), Bytes(first.begin() + 8, first.begin() + 64));
  Bytes data(c.begin() + 64, c.end());
  Bytes expected = {0, 0, 0, 0,                                  // number 0
                    0, 0, 0, 0, 0, 0, 0, 0,                      // 8 zero bytes
                    0, 0, 0x12, 0x34};                           // the value at 48, 32-bit
  expected.insert(expected.end(), rdx.begin(), rdx.end());
  expected.insert(expected.end(), {0, 0, 0, 0});
  EXPECT_EQ(data, expected);
}

TEST(R3dRebuildDeathTest, BuildersAbortPastTheirBounds) {
  EXPECT_DEATH(r3d_rebuild::chunk_of_red2(first_chunk(63), "RIX\x01", 1, {}), "");
  static const uint32_t one[1] = {};
  EXPECT_DEATH(r3d_rebuild::table_of_red1(
                   "RDVO", std::span<const uint32_t>(one, r3d_rebuild::kMaxRed1TableEntries + 1)),
               "");
}

// A frame takes the reference's first chunk only when its first bytes hold a whole notes record
// at 94 and agree with the reference's picture size and bytes 8 to 15.
TEST(R3dRebuild, TheReferenceCheckNeedsAWholeNotesRecord) {
  const uint32_t width = 8192, height = 4320;
  const Bytes reference = first_chunk(200);
  auto frame = [&](size_t size, uint16_t notes_length) {
    Bytes f(size, 0x55);
    std::copy(reference.begin() + 8, reference.begin() + 16, f.begin() + 8);
    for (int i = 0; i < 4; ++i) {
      f[84 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
      f[88 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    if (size >= 96) f[94] = static_cast<uint8_t>(notes_length >> 8), f[95] = static_cast<uint8_t>(notes_length);
    return f;
  };
  struct Case {
    const char* name;
    Bytes frame_start;
    size_t reference_size;
    std::optional<size_t> notes_end;
  };
  Bytes other_identity = frame(96, 2);
  other_identity[15] ^= 1;
  Bytes other_width = frame(96, 2);
  other_width[87] ^= 1;
  Bytes other_height = frame(120, 20);
  other_height[88] ^= 0x80;
  const Case cases[] = {
      {"shortest", frame(96, 2), 200, 96},
      {"notes within", frame(200, 100), 200, 194},
      {"notes to the last byte", frame(97, 3), 200, 97},
      {"92 bytes", frame(92, 0), 200, std::nullopt},
      {"95 bytes", frame(95, 0), 200, std::nullopt},
      {"notes past the bytes", frame(96, 3), 200, std::nullopt},
      {"notes length 1", frame(96, 1), 200, std::nullopt},
      {"notes length 0", frame(96, 0), 200, std::nullopt},
      {"notes length 65535", frame(1000, 0xFFFF), 200, std::nullopt},
      {"another camera", other_identity, 200, std::nullopt},
      {"another width", other_width, 200, std::nullopt},
      {"another height", other_height, 200, std::nullopt},
      {"reference of 15 bytes", frame(96, 2), 15, std::nullopt},
      {"reference of 16 bytes", frame(96, 2), 16, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto notes = r3d_rebuild::frame_fits_reference(
        c.frame_start, std::span(reference).first(c.reference_size), width, height);
    ASSERT_EQ(notes.has_value(), c.notes_end.has_value());
    if (notes) {
      EXPECT_EQ(notes->start, 94u);
      EXPECT_EQ(notes->end, *c.notes_end);
    }
  }
}

}  // namespace
