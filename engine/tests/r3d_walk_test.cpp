// Reading RED recordings: first chunks, judging frames, and the walk through damaged stretches.
#include <gtest/gtest.h>

#include "engine/rebuild/r3d/r3d_rebuild.h"
#include "engine/sources/source.h"
#include "support/memory_source.h"
#include "support/r3d_builder.h"

namespace {
namespace r3d_walk_cases {

using test_support::MemorySource;
using namespace test_support::r3d;
using r3d_rebuild::Layout;
using r3d_rebuild::NothingToRebuild;
// The basis passed in comes back unchanged in Head::basis, as the RED2 half of the first test
// checks with the other value, reference.
constexpr auto kOwn = crm_rebuild::HeaderBasis::own;

// Wraps the reason so that it can be compared with the optional a case table holds; an absent
// reason and a given one are then told apart by a single EXPECT_EQ.
std::optional<NothingToRebuild> reason_of(const r3d_rebuild::Failure& f) { return f.reason; }

// header_of answers on two levels: a failed result is a refusal, while a good result with an empty
// optional means the bytes are no header. The tests check the outer level before they dereference
// the inner one.
TEST(R3dHeader, FirstChunksOfBothLayouts) {
  // RED1: 59 bytes are no header; 60 to 65 a header without a frame rate; 66 with one.
  for (size_t size : {59u, 60u, 65u, 66u, 324u}) {
    SCOPED_TRACE(size);
    const auto head = r3d_rebuild::header_of(red1_first_chunk({.major = 3, .minor = 1, .size = size}), kOwn);
    ASSERT_TRUE(head.ok());
    ASSERT_EQ(head->has_value(), size >= 60);
    // At 59 bytes the inner optional is empty, so the double dereference below must not be
    // reached.
    if (size < 60) continue;
    const r3d_rebuild::Head& h = **head;
    EXPECT_EQ(h.layout, Layout::red1);
    EXPECT_EQ(h.width, 4096u);
    EXPECT_EQ(h.height, 2160u);
    EXPECT_EQ(h.frame_rate_present, size >= 66);
    EXPECT_EQ(r3d_rebuild::version_text(h), "3.1");
  }
  // RED2, with and without its rdx record.
  for (bool rdx : {true, false}) {
    const Bytes chunk = red2_first_chunk({.rdx = rdx});
    const auto head = r3d_rebuild::header_of(chunk, crm_rebuild::HeaderBasis::reference);
    ASSERT_TRUE(head.ok() && head->has_value());
    const r3d_rebuild::Head& h = **head;
    EXPECT_EQ(h.layout, Layout::red2);
    EXPECT_EQ(h.basis, crm_rebuild::HeaderBasis::reference);
    EXPECT_EQ(h.rdx_present, rdx);
    // The rdx record takes 16 bytes from 92 on, so the notes record moves from 92 to 108 when it
    // is there.
    EXPECT_EQ(h.notes_start, rdx ? 108u : 92u);
    EXPECT_EQ(h.notes_end, h.notes_start + 7);
    EXPECT_EQ(h.numerator, 24000u);
    EXPECT_EQ(h.denominator, 1001u);
    EXPECT_EQ(h.value_at_48(), 0x1234);
    EXPECT_EQ(r3d_rebuild::version_text(h), "1.0a");
    if (rdx) {
      EXPECT_EQ(h.rdx[0], 0xA0);
    }
  }
}

// Each table case changes one byte of a good chunk, which pins the outcome on that byte. Wrong
// track bytes give a failure with a reason; a notes record that does not fit gives a good result
// without a header.
TEST(R3dHeader, DamagedRed2FirstChunks) {
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
    std::optional<NothingToRebuild> refused;  // absent: no header
    // Looked at when refused is absent; the two cases that still expect a header set it to true.
    bool header = false;
  };
  const Bytes good = red2_first_chunk({});
  // The offsets assume a chunk with its rdx record: 93 lies inside that record, and 109 is the low
  // byte of the notes record's size. That size counts from 108, so good.size() - 108 ends exactly
  // on the last byte and is still accepted.
  const Case cases[] = {
      {"byte 64 not 1", 64, 2, NothingToRebuild::unknown_tracks},
      {"byte 65 not 0", 65, 1, NothingToRebuild::unknown_tracks},
      {"byte 66 is 2", 66, 2, NothingToRebuild::unknown_tracks},
      {"no rdi", 70, 'x', NothingToRebuild::unknown_tracks},
      {"no rdx behind byte 66", 93, 'x', NothingToRebuild::unknown_tracks},
      {"notes record past the chunk", 109, 200, std::nullopt},
      {"notes record of 1 byte", 109, 1, std::nullopt},
      {"notes record to the last byte", 109, static_cast<uint8_t>(good.size() - 108), std::nullopt, true},
      {"byte 67 is not looked at", 67, 0xEE, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = good;
    b[c.at] = c.value;
    const auto head = r3d_rebuild::header_of(b, kOwn);
    if (c.refused) {
      ASSERT_FALSE(head.ok());
      EXPECT_EQ(reason_of(head.error()), c.refused);
    } else {
      ASSERT_TRUE(head.ok());
      EXPECT_EQ(head->has_value(), c.header);
    }
  }
  // Too short for the rdx record it announces, or for any RED2 header; another type.
  Bytes short_rdx = good;
  // 100 bytes end inside the rdx record, which runs from 92 to 107, although byte 66 still
  // announces it.
  short_rdx.resize(100);
  Bytes other = good;
  other[7] = '3';
  for (Bytes b : {short_rdx, Bytes(good.begin(), good.begin() + 91), other, Bytes(7, 'R')}) {
    // The big-endian size field is brought in line with the new length, so that a stale size
    // cannot be what turns the chunk down. For 100 bytes it becomes 00 00 00 64.
    if (b.size() >= 4) b[0] = 0, b[1] = 0, b[2] = static_cast<uint8_t>(b.size() >> 8), b[3] = static_cast<uint8_t>(b.size());
    const auto head = r3d_rebuild::header_of(b, kOwn);
    ASSERT_TRUE(head.ok());
    EXPECT_FALSE(head->has_value());
  }
}

// plausible_head sees the eight bytes of size and type, plus where the chunk stands and where the
// stretch ends. A chunk may end exactly at the end: 10 + 80 = 90 passes, 1 + 1000 = 1001 against
// 1000 does not.
TEST(R3dHeader, PlausibleChunkHeads) {
  struct Case {
    const char* name;
    uint32_t size;
    const char* type;
    uint64_t position, end;
    bool plausible;
  };
  // The last case guards the subtraction: with unsigned numbers, 10 - 20 wraps to a huge value and
  // would seem to leave room for 8 bytes. The 256 MiB limit is inclusive, and its two cases use an
  // end of 1 << 40 so that the stretch is not what decides.
  const Case cases[] = {
      {"frame", 1000, "REDV", 0, 1000, true},
      {"RED2 frame", 80, "RDI\x01", 10, 90, true},
      {"digit", 8, "RDA0", 0, 8, true},
      {"size 7", 7, "REDV", 0, 100, false},
      {"past the stretch", 1000, "REDV", 1, 1000, false},
      {"256 MiB", 268435456, "REDV", 0, 1ull << 40, true},
      {"over 256 MiB", 268435457, "REDV", 0, 1ull << 40, false},
      {"lower case", 100, "REdV", 0, 100, false},
      {"not R", 100, "XEDV", 0, 100, false},
      {"position past the end", 8, "REDV", 20, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes head(8);
    // The size is written with its high byte first: 1000 becomes 00 00 03 E8.
    for (int k = 0; k < 4; ++k) head[k] = static_cast<uint8_t>(c.size >> (24 - 8 * k));
    std::copy(c.type, c.type + 4, head.begin() + 4);
    EXPECT_EQ(r3d_rebuild::plausible_head(head, c.position, c.end), c.plausible);
  }
}

// The limit is 64 zeros in a row, wherever the run starts. The starts lie around multiples of 32
// because alignment must not matter: 63 zeros from 1 fill the whole block 32 to 63 and still are
// too few, while 64 zeros from 33 must be found.
TEST(R3dJudge, ZeroRuns) {
  for (size_t run : {63u, 64u, 65u, 200u}) {
    for (size_t at : {0u, 1u, 31u, 32u, 33u, 100u}) {
      // 400 bytes leave image data behind the longest run, which ends at 100 + 200 = 300. The
      // 63-byte cases also need non-zero neighbours, or the run would grow to 64.
      Bytes b = image_data(400, 3);
      std::fill(b.begin() + at, b.begin() + at + run, 0);
      EXPECT_EQ(r3d_rebuild::holds_zeros(b), run >= 64) << run << " at " << at;
    }
  }
  EXPECT_FALSE(r3d_rebuild::holds_zeros(Bytes(63, 0)));
  EXPECT_TRUE(r3d_rebuild::holds_zeros(Bytes(64, 0)));
  EXPECT_FALSE(r3d_rebuild::holds_zeros({}));
}

// judge_redv takes the frame, an optional version to match and an optional picture size to match.
// An absent one is not compared, which is why a width of 1920 fails against 4096 x 2160 but holds
// when no size is given.
TEST(R3dJudge, Red1Frames) {
  struct Case {
    const char* name;
    Red1Frame frame;
    std::optional<std::array<uint8_t, 2>> version;
    bool own_header;
    bool holds;
  };
  const Bytes ff_a0 = {0xFF, 0xA0};
  // The rules depend on the major version. Version 3 refuses an inserted FF A0 outright, while
  // version 4 goes by the number of markers: the plain frame has three, one more makes four and
  // holds, two more make five and do not. The 500 trailing zeros are far over the limit of 64 yet
  // do no harm, because they are cut off first.
  const Case cases[] = {
      {"version 4", {.number = 1}, std::nullopt, true, true},
      {"version 3", {.major = 3, .minor = 2}, std::nullopt, false, true},
      {"FF A0 in version 3", {.major = 3, .inserted = ff_a0}, std::nullopt, false, false},
      {"FF A0 in version 4: four markers", {.inserted = ff_a0}, std::nullopt, true, true},
      {"five markers in version 4", {.inserted = {0xFF, 0xA0, 0xFF, 0xB0}}, std::nullopt, true, false},
      {"63 zeros", {.major = 3, .inserted = Bytes(63, 0)}, std::nullopt, false, true},
      {"64 zeros", {.major = 3, .inserted = Bytes(64, 0)}, std::nullopt, false, false},
      {"64 zeros in version 4", {.inserted = Bytes(64, 0)}, std::nullopt, true, false},
      {"trailing zeros are cut off", {.trailing_zeros = 500}, std::nullopt, true, true},
      {"another version", {.minor = 3}, std::array<uint8_t, 2>{4, 4}, true, false},
      {"another width", {.width = 1920}, std::nullopt, true, false},
      {"another width, no own header", {.width = 1920}, std::nullopt, false, true},
      {"FF 90 not followed by 00 0A in version 3", {.major = 3, .inserted = {0xFF, 0x90, 0x01}}, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::pair<uint32_t, uint32_t>> size;
    if (c.own_header) size = std::pair<uint32_t, uint32_t>{4096, 2160};
    const auto j = r3d_rebuild::judge_redv(redv(c.frame), c.version, size);
    EXPECT_EQ(j.holds, c.holds);
  }
  // The signature of versions 3 and below is the markers met; the image start past the chunk
  // or an image of zeros does not hold.
  const auto two = r3d_rebuild::judge_redv(redv({.major = 3, .codestreams = 2}), std::nullopt, std::nullopt);
  // The signature keeps the second byte of a marker without its FF, in the order met, so two
  // codestreams give the same three bytes twice.
  EXPECT_EQ(two.signature, (Bytes{0x90, 0x93, 0xD9, 0x90, 0x93, 0xD9}));
  Bytes far = redv({});
  far[33] = 0x10;
  EXPECT_FALSE(r3d_rebuild::judge_redv(far, std::nullopt, std::nullopt).holds);
  Bytes zeros = redv({});
  std::fill(zeros.begin() + 40, zeros.end(), 0);
  EXPECT_FALSE(r3d_rebuild::judge_redv(zeros, std::nullopt, std::nullopt).holds);
  // Held in a variable because the span below refers to its bytes and does not own them.
  const Bytes whole = redv({});
  EXPECT_FALSE(r3d_rebuild::judge_redv(std::span(whole).first(17), std::nullopt, std::nullopt).holds);
}

// A RED2 frame holds when its chain has exactly eight codestreams, with fewer than 32 bytes behind
// the last, and its identity matches if one is given.
TEST(R3dJudge, Red2Frames) {
  const Red2Header h;
  const auto identity = [&] {
    const Bytes first = red2_first_chunk(h);
    std::array<uint8_t, 42> id{};
    // The identity is bytes 8 to 49 of the first chunk, directly behind the size and type.
    std::copy(first.begin() + 8, first.begin() + 50, id.begin());
    return id;
  }();
  struct Case {
    const char* name;
    Red2Frame frame;
    bool holds;
  };
  const Case cases[] = {
      {"eight codestreams", {}, true},
      {"31 bytes behind the eighth", {.slack = 31}, true},
      {"32 bytes behind the eighth", {.slack = 32}, false},
      {"seven codestreams", {.codestreams = 7}, false},
      {"nine codestreams", {.codestreams = 9}, false},
      {"FF A0", {.inserted = {0xFF, 0xA0}}, false},
      {"63 zeros", {.inserted = Bytes(63, 0)}, true},
      {"64 zeros", {.inserted = Bytes(64, 0)}, false},
      {"a long notes record", {.notes = Bytes(300, 'n')}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes frame = rdi(h, c.frame);
    const auto j = r3d_rebuild::judge_rdi(frame, identity);
    EXPECT_EQ(j.holds, c.holds);
    // seventh is the offset of the seventh codestream within the frame, and 0 when the frame does
    // not hold. The expected value comes from the builder, so it is worked out separately from the
    // judging.
    EXPECT_EQ(j.seventh, c.holds ? seventh_codestream(c.frame) : 0u);
  }
  Bytes other = rdi(h, {});
  // Flipping a bit makes the byte differ whatever it was. The same frame holds without an
  // identity, so the mismatch alone is what fails it.
  other[20] ^= 1;
  EXPECT_FALSE(r3d_rebuild::judge_rdi(other, identity).holds);
  EXPECT_TRUE(r3d_rebuild::judge_rdi(other, std::nullopt).holds);
  // A chain broken from its first codestream is not tried again further on.
  Bytes broken = rdi(h, {});
  broken[r3d_rebuild::judge_rdi(broken, identity).seventh - 20] = 0xFF;
  // The offset is taken from a fresh frame: after the first write the broken one may no longer
  // hold, its seventh would be 0, and 0 - 19 would wrap to an index far outside the buffer.
  broken[r3d_rebuild::judge_rdi(rdi(h, {}), identity).seventh - 19] = 0xC0;
  EXPECT_FALSE(r3d_rebuild::judge_rdi(broken, identity).holds);
}

// Walks the bytes from memory with a limit of 1000 frames. A failed walk is reported by EXPECT,
// since ASSERT cannot be used in a function that returns a value; the caller then gets an empty
// Walk and goes on, so its own checks fail as well.
r3d_rebuild::Walk walk_of(const Bytes& bytes, uint64_t start = 0, std::optional<uint64_t> end = {}) {
  MemorySource source(bytes);
  auto w = r3d_rebuild::walk(source, start, end.value_or(bytes.size()), 1000);
  EXPECT_TRUE(w.ok()) << (w.ok() ? "" : w.error().error.text());
  return w.ok() ? std::move(w).value() : r3d_rebuild::Walk{};
}

// In an undamaged recording the size of one chunk leads to the next, so the walk arrives at the
// closing chunk with no search at all.
TEST(R3dWalk, ClosedRecordingsNeedNoSearch) {
  const Recording red1 = red1_recording(
      red1_first_chunk({}), {redv({.number = 5}), reda(700, 1), redv({.number = 6, .seed = 2}), reda(900, 2),
                             redv({.number = 7, .seed = 3})});
  r3d_rebuild::Walk w = walk_of(red1.bytes);
  EXPECT_EQ(w.layout, Layout::red1);
  ASSERT_TRUE(w.own);
  EXPECT_EQ(w.searches, 0u);
  ASSERT_TRUE(w.closed_by);
  EXPECT_EQ(std::string(w.closed_by->data(), 4), "REOB");
  ASSERT_EQ(w.frames.size(), 3u);
  ASSERT_EQ(w.sounds.size(), 2u);
  EXPECT_EQ(w.frames[0].position, 324u);
  // positions counts frames and sounds together, without the first chunk: index 2 is the second
  // frame and index 3 the second sound.
  EXPECT_EQ(w.frames[1].position, red1.positions[2]);
  EXPECT_EQ(w.sounds[1].position, red1.positions[3]);
  for (const auto& f : w.frames) EXPECT_TRUE(f.holds);

  const Red2Header h;
  const Recording red2 = red2_recording(red2_first_chunk(h), {rdi(h, {.number = 1}), rdi(h, {.number = 2, .seed = 2})});
  w = walk_of(red2.bytes);
  EXPECT_EQ(w.layout, Layout::red2);
  EXPECT_EQ(w.searches, 0u);
  EXPECT_TRUE(w.closed_by);
  ASSERT_EQ(w.frames.size(), 2u);
  EXPECT_TRUE(w.frames[1].holds);
  // Must name the same number and seed as the second frame built above, because the offset is
  // computed from that description.
  EXPECT_EQ(w.frames[1].seventh, seventh_codestream({.number = 2, .seed = 2}));
  ASSERT_TRUE(w.closing_notes);
  EXPECT_EQ(w.closing_notes->size(), r3d_rebuild::kClosingNotesChunkBytes);
}

// After the 16 overwritten bytes the head reads as size 0xEEEEEEEE with a type that does not begin
// with R, so the walk must search for the next frame. It loses the damaged frame and nothing else.
TEST(R3dWalk, DamageIsSearchedPast) {
  const Red2Header h;
  std::vector<Bytes> frames;
  for (uint32_t n = 0; n < 6; ++n) frames.push_back(rdi(h, {.number = n, .seed = n + 1}));
  Recording r = red2_recording(red2_first_chunk(h), frames);
  // The second frame's head is overwritten, and a frame head stands inside it at a 512-byte
  // boundary off the 4 KiB grid, where no RED2 chunk begins.
  std::fill(r.bytes.begin() + static_cast<ptrdiff_t>(r.positions[1]), r.bytes.begin() + static_cast<ptrdiff_t>(r.positions[1]) + 16, 0xEE);
  const Bytes decoy = rdi(h, {.number = 99});
  const size_t decoy_at = r.positions[1] + 1024;
  // Eight bytes are enough to make a plausible head, so the decoy can be told from a real chunk by
  // its place before its content is judged.
  std::copy(decoy.begin(), decoy.begin() + 8, r.bytes.begin() + static_cast<ptrdiff_t>(decoy_at));
  const r3d_rebuild::Walk w = walk_of(r.bytes);
  EXPECT_EQ(w.searches, 1u);
  EXPECT_TRUE(w.closed_by);
  std::vector<uint32_t> numbers;
  for (const auto& f : w.frames) numbers.push_back(f.number);
  // Number 1 is the damaged frame; 99 would show that the decoy had been taken for a chunk.
  EXPECT_EQ(numbers, (std::vector<uint32_t>{0, 2, 3, 4, 5}));
}

TEST(R3dWalk, WithoutItsFirstChunk) {
  // RED1: the 324-byte first chunk overwritten; its first frame is found where it ends.
  Recording r = red1_recording(red1_first_chunk({}), {redv({.number = 1}), redv({.number = 2, .seed = 2})});
  // 324 is not a multiple of 512, so looking at 512-byte boundaries alone would miss the first
  // frame.
  std::fill(r.bytes.begin(), r.bytes.begin() + 324, 0);
  r3d_rebuild::Walk w = walk_of(r.bytes);
  EXPECT_EQ(w.layout, Layout::red1);
  EXPECT_FALSE(w.own);
  ASSERT_EQ(w.frames.size(), 2u);
  EXPECT_EQ(w.frames[0].position, 324u);
  EXPECT_EQ(w.searches, 0u);  // searching from the start is not a search after a break
  // With the header gone, the version can come only from the frames, which the builder makes as
  // 4.4 by default.
  EXPECT_EQ(w.version, (std::array<uint8_t, 2>{4, 4}));

  // RED2: the first chunk gone; the identity comes from the first frame that holds.
  const Red2Header h;
  Recording r2 = red2_recording(red2_first_chunk(h), {rdi(h, {.number = 1}), rdi(h, {.number = 2})});
  std::fill(r2.bytes.begin(), r2.bytes.begin() + 200, 0);
  w = walk_of(r2.bytes);
  EXPECT_EQ(w.layout, Layout::red2);
  EXPECT_EQ(w.frames.size(), 2u);
  ASSERT_TRUE(w.identity);
  // The identity begins at byte 8 of the chunk, so index 4 is byte 12.
  EXPECT_EQ((*w.identity)[4], 1);  // the version at 12

  // Nothing of a recording: the layout stays undecided.
  for (const Bytes& b : {Bytes(7, 'R'), Bytes(100'000, 0), image_data(20'000, 9)})
    EXPECT_FALSE(walk_of(b).layout);
}

// Three outcomes are kept apart: a chunk too short to be a frame is passed by its size, a second
// first chunk stops the walk without closing it, and an end chunk closes it.
TEST(R3dWalk, ChunksThatEndTheWalkOrAreSteppedOver) {
  const Bytes first = red1_first_chunk({});
  Bytes short_frame = redv({.number = 9});
  short_frame.resize(15);
  // Only the two low size bytes are rewritten, which relies on the built frame being shorter than
  // 65536 bytes, so that the high ones are already 0.
  short_frame[2] = 0, short_frame[3] = 15;
  Recording r = red1_recording(first, {redv({.number = 1}), short_frame, red1_first_chunk({}), redv({.number = 2})});
  r3d_rebuild::Walk w = walk_of(r.bytes);
  ASSERT_EQ(w.frames.size(), 1u);  // the 15-byte frame is stepped over; the second RED1 ends it
  EXPECT_FALSE(w.closed_by);

  const Red2Header h;
  Bytes short_rdi = rdi(h, {.number = 9});
  short_rdi.resize(79);
  short_rdi[2] = 0, short_rdi[3] = 79;
  Recording r2 = red2_recording(red2_first_chunk(h), {short_rdi, rdi(h, {.number = 1})}, true, "REOF");
  w = walk_of(r2.bytes);
  ASSERT_EQ(w.frames.size(), 1u);
  EXPECT_EQ(w.frames[0].number, 1u);
  ASSERT_TRUE(w.closed_by);
  // closed_by carries the type actually met: REOF here, REOB in the earlier RED1 test.
  EXPECT_EQ(std::string(w.closed_by->data(), 4), "REOF");

  // A stretch that ends inside a frame: that frame is not recorded.
  Recording cut = red1_recording(first, {redv({.number = 1}), redv({.number = 2})}, false);
  // The source still holds the last 10 bytes; it is the end handed to the walk that cuts the frame
  // off.
  w = walk_of(cut.bytes, 0, cut.bytes.size() - 10);
  ASSERT_EQ(w.frames.size(), 1u) << w.frames[1].position << " " << w.frames[1].size << " " << cut.bytes.size();
  EXPECT_FALSE(w.closed_by);
}

// Failure carries either an error text or a reason. Read errors and the frame limit leave the
// reason empty, while a refused first chunk sets it.
TEST(R3dWalk, Failures) {
  const Recording r = red1_recording(red1_first_chunk({}), {redv({.number = 1}), redv({.number = 2, .seed = 2})});
  struct Case {
    const char* name;
    std::optional<uint64_t> failing;
    uint64_t limit;
    std::string message;
  };
  // The failing offsets lie 100 bytes into the chunk concerned, so its head is intact and the
  // message must name the chunk's start in hex beside the failing offset in decimal. The limit of
  // 1 is passed by the second frame.
  const Case cases[] = {
      {"first chunk", 100, 1000, "reading the first chunk of the recording: injected read failure at offset 100"},
      {"frame", r.positions[1] + 100, 1000, "reading a frame at 0x" + source::hex_offset(r.positions[1]) + ": injected read failure at offset " + std::to_string(r.positions[1] + 100)},
      {"frame limit", std::nullopt, 1, "more than 1 frames: the recording is longer than the limit allows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new source for each case, so that a failing offset does not carry over to the next.
    MemorySource source(r.bytes);
    source.failing_offset = c.failing;
    const auto w = r3d_rebuild::walk(source, 0, r.bytes.size(), c.limit);
    ASSERT_FALSE(w.ok());
    EXPECT_FALSE(w.error().reason);
    EXPECT_EQ(w.error().error.text(), c.message);
  }
  // A failed search read names the window.
  Bytes searched = r.bytes;
  // Destroys the head of the first frame at 324, which forces a search. Its window starts at 512,
  // the next 512-byte boundary, and covers the failing offset 1034.
  std::fill(searched.begin() + 324, searched.begin() + 340, 0xEE);
  MemorySource source(searched);
  source.failing_offset = 1024 + 10;
  const auto w = r3d_rebuild::walk(source, 0, searched.size(), 1000);
  ASSERT_FALSE(w.ok());
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(w.error().error.text().rfind("reading the source at 0x200: ", 0), 0u) << w.error().error.text();
  // A refused first chunk is a reason, not an error.
  Bytes refused = red2_first_chunk({});
  // Byte 64 must be 1, as the damaged header cases show; the walk has to pass that refusal on with
  // its reason.
  refused[64] = 0;
  MemorySource refused_source(refused);
  const auto rw = r3d_rebuild::walk(refused_source, 0, refused.size(), 1000);
  ASSERT_FALSE(rw.ok());
  EXPECT_EQ(rw.error().reason, NothingToRebuild::unknown_tracks);
}

}  // namespace r3d_walk_cases
}  // namespace
