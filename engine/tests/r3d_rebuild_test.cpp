/*
 * Checks the rebuild of R3D recordings from the bottom up: the byte builders and the reference
 * check first, then the choice of frames, then whole rebuilds and the two writers. Recordings are
 * synthesised in memory by the test_support::r3d builders, damaged at known places and passed
 * through rebuild_of, which returns the summary together with the bytes written. expect_sound_file
 * closes the loop by walking those bytes again and comparing frames, tables and index with what
 * was expected. The offsets used throughout are positions within a chunk, counted from its
 * big-endian size word at 0, with the four-byte type at 4.
 */
#include "engine/rebuild/r3d/r3d_rebuild.h"

#include <gtest/gtest.h>

#include <numeric>

#include "common/sha256.h"
#include "support/memory_sink.h"
#include "support/memory_source.h"
#include "support/r3d_builder.h"

namespace {
namespace r3d_rebuild_cases {

using Bytes = std::vector<uint8_t>;

// Reads big-endian, so bytes 00 00 02 00 give 512. There is no bounds check: the caller must know
// that at + 3 lies inside b. The first three bytes are widened before shifting so that a high bit
// does not land in a signed int.
uint32_t be32_at(const Bytes& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// A first chunk whose bytes count up from 0, so that copied stretches show where they came from.
Bytes first_chunk(size_t size = 128) {
  // The count wraps after 255, so positions can be told apart by value in chunks of up to 256
  // bytes; the largest used here is 200.
  Bytes b(size);
  std::iota(b.begin(), b.end(), uint8_t{0});
  return b;
}

// A table is 8 bytes of size and type followed by 4 bytes an entry, padded to the next multiple of
// 512, and its size word counts the padding too.
TEST(R3dRebuild, Red1TablesAreRoundedTo512) {
  struct Case {
    size_t entries;
    uint32_t size;
  };
  // The cases sit on both sides of each step: 126 entries take 8 + 504 = 512 bytes and fit
  // exactly, 127 take 516 and grow to 1024, 254 fill 1024 and 255 spill into 1536. An empty table
  // still takes a full 512.
  for (const Case c : {Case{0, 512}, Case{1, 512}, Case{126, 512}, Case{127, 1024}, Case{254, 1024},
                       Case{255, 1536}}) {
    SCOPED_TRACE(c.entries);
    std::vector<uint32_t> values(c.entries);
    // Starting at 0x01000000 keeps every entry non-zero, so an entry cannot be mistaken for the
    // zero padding checked below.
    std::iota(values.begin(), values.end(), 0x0100'0000u);
    const Bytes t = r3d_rebuild::table_of_red1("RDVS", values);
    ASSERT_EQ(t.size(), c.size);
    EXPECT_EQ(be32_at(t, 0), c.size);
    EXPECT_EQ(std::string(t.begin() + 4, t.begin() + 8), "RDVS");
    for (size_t i = 0; i < c.entries; ++i) ASSERT_EQ(be32_at(t, 8 + 4 * i), values[i]);
    EXPECT_TRUE(std::all_of(t.begin() + 8 + 4 * c.entries, t.end(), [](uint8_t v) { return v == 0; }));
  }
}

// The size word is big-endian while the number at 64 is little-endian, so the two need different
// checks. The header is 68 bytes: size, type, 56 bytes copied from the first chunk, then the
// number.
TEST(R3dRebuild, Red2ChunksCarryTheFirstChunksBytesAndALittleEndianNumber) {
  const Bytes first = first_chunk();
  const uint8_t data[] = {0xAA, 0xBB, 0xCC};
  const Bytes c = r3d_rebuild::chunk_of_red2(first, std::string_view("RII\x01", 4), 2, data);
  ASSERT_EQ(c.size(), 68u + 3);
  EXPECT_EQ(be32_at(c, 0), 71u);
  EXPECT_EQ(Bytes(c.begin() + 4, c.begin() + 8), (Bytes{'R', 'I', 'I', 0x01}));
  // Because the template counts up, a copy taken from the wrong offset would differ here, not just
  // one of the wrong length.
  EXPECT_EQ(Bytes(c.begin() + 8, c.begin() + 64), Bytes(first.begin() + 8, first.begin() + 64));
  EXPECT_EQ(Bytes(c.begin() + 64, c.begin() + 68), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(Bytes(c.begin() + 68, c.end()), (Bytes{0xAA, 0xBB, 0xCC}));
  // A template of exactly 64 bytes is enough; the number is a full little-endian word.
  const Bytes end = r3d_rebuild::chunk_of_red2(first_chunk(64), "REOB", 0x0403'0201, {});
  EXPECT_EQ(end.size(), 68u);
  EXPECT_EQ(Bytes(end.begin() + 64, end.end()), (Bytes{1, 2, 3, 4}));
}

// The 96 bytes add up as 64 of header, 4 for the number, 8 zeros, 4 for the value, 12 for the rdx
// bytes and 4 closing zeros.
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
  // One byte under the 64 that the header is copied from; the test above shows that 64 itself is
  // accepted.
  EXPECT_DEATH(r3d_rebuild::chunk_of_red2(first_chunk(63), "RIX\x01", 1, {}), "");
  // The span claims one entry more than the maximum over an array of a single element, so the
  // count has to be checked before the entries are read.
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
  // Builds a frame start that fits the reference: bytes 8 to 15 copied from it, width at 84 and
  // height at 88, both big-endian, and the notes length at 94. The size must be at least 92 to
  // hold the height. Sizes from 92 to 95 get no length, as there is no room for both of its bytes.
  // The 0x55 filler keeps untouched bytes from being zero.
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
  // Each of the next three frames differs from a fitting one in a single bit, at an edge of the
  // compared field: the last byte of 8 to 15, the lowest byte of the width and the highest byte of
  // the height. A comparison that stops short at those edges would let them through.
  Bytes other_identity = frame(96, 2);
  other_identity[15] ^= 1;
  Bytes other_width = frame(96, 2);
  other_width[87] ^= 1;
  Bytes other_height = frame(120, 20);
  other_height[88] ^= 0x80;
  // The notes length counts its own two bytes, so 2 is the smallest valid value and the record
  // ends at 94 + length: 100 gives 194, and 3 gives 97, which needs a 97-byte start. The last two
  // cases show that the reference must reach through byte 15 and need not be longer.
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
    // Stops the test on a mismatch, so that c.notes_end is known to hold a value where it is
    // dereferenced below.
    ASSERT_EQ(notes.has_value(), c.notes_end.has_value());
    if (notes) {
      EXPECT_EQ(notes->start, 94u);
      EXPECT_EQ(notes->end, *c.notes_end);
    }
  }
}


// ---------------------------------------------------------------------------------------
// The rebuild

namespace r3d = test_support::r3d;
using r3d_rebuild::Layout;
using r3d_rebuild::NothingToRebuild;
using test_support::MemorySink;
using test_support::MemorySource;

// The summary needs some starting value, so it begins as a failure; rebuild_of replaces it with
// the real outcome.
struct Rebuilt {
  r3d_rebuild::Result<r3d_rebuild::RebuildSummary> summary = r3d_rebuild::Failure(NothingToRebuild::no_frames);
  Bytes output;
};

// Runs one rebuild over the whole recording and returns the outcome with whatever reached the
// sink, on failure too, so tests can check that a refused rebuild wrote nothing. The request holds
// pointers to the local sources, which is sound because it does not outlive this call.
Rebuilt rebuild_of(const Bytes& recording, const Bytes* reference = nullptr, bool only_if_damaged = false,
                   std::optional<uint64_t> byte_limit = {}) {
  MemorySource source(recording);
  MemorySource ref(reference ? *reference : Bytes{});
  MemorySink sink;
  r3d_rebuild::Request request;
  request.source = &source;
  request.end = recording.size();
  request.reference = reference ? &ref : nullptr;
  request.only_if_damaged = only_if_damaged;
  request.byte_limit = byte_limit;
  Rebuilt r;
  r.summary = r3d_rebuild::rebuild(request, sink);
  r.output.assign(sink.bytes.begin(), sink.bytes.end());
  return r;
}

// The reason in an error is itself optional, so nullopt stands both for success and for a failure
// without a reason. Tests that expect success check summary.ok() instead.
std::optional<NothingToRebuild> reason(const Rebuilt& r) {
  return r.summary.ok() ? std::nullopt : r.summary.error().reason;
}

// The rebuilt file, walked again: closed, no search, its own first chunk, exactly `frames`
// byte for byte in order, and its tables or index pointing at them.
void expect_sound_file(const Bytes& out, const std::vector<Bytes>& frames, Layout layout) {
  MemorySource source(out);
  const auto walked = r3d_rebuild::walk(source, 0, out.size(), 1'000'000);
  ASSERT_TRUE(walked.ok());
  const r3d_rebuild::Walk& w = *walked;
  EXPECT_EQ(w.layout, layout);
  EXPECT_TRUE(w.own);
  EXPECT_EQ(w.searches, 0u);
  ASSERT_TRUE(w.closed_by);
  ASSERT_EQ(w.frames.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    const r3d_rebuild::Frame& f = w.frames[i];
    EXPECT_TRUE(f.holds);
    // The size is settled before hashing, so that both digests cover the same number of bytes. The
    // position comes from the new walk, which ties the digest to where the frame really lies in
    // the output.
    ASSERT_EQ(f.size, frames[i].size());
    EXPECT_EQ(common::to_hex(common::sha256(out.data() + f.position, f.size)),
              common::to_hex(common::sha256(frames[i].data(), frames[i].size())))
        << "frame " << i;
  }
  if (layout == Layout::red1) {
    ASSERT_EQ(out.size() - 56, out.size() / 512 * 512 - 56 + out.size() % 512);
    // The closing chunk is the last 56 bytes. Its words at 8 and 12 are the file offsets of the
    // tables of frame positions and frame sizes, the word at 24 is the frame count and the one at
    // 32 the length of the file. Entry i of a table is at 8 + 4 * i, past the table's own size and
    // type.
    const size_t end = out.size() - 56;
    ASSERT_EQ(std::string(out.begin() + end + 4, out.begin() + end + 8), "REOB");
    const uint32_t rdvo = be32_at(out, end + 8), rdvs = be32_at(out, end + 12);
    EXPECT_EQ(std::string(out.begin() + rdvo + 4, out.begin() + rdvo + 8), "RDVO");
    EXPECT_EQ(be32_at(out, end + 24), frames.size());
    EXPECT_EQ(be32_at(out, end + 32), out.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(be32_at(out, rdvo + 8 + 4 * i), w.frames[i].position);
      EXPECT_EQ(be32_at(out, rdvs + 8 + 4 * i), w.frames[i].size);
    }
  } else {
    ASSERT_EQ(out.size() % 4096, 0u);
    // In this layout the end chunk fills the last 4096-byte block and its fields start at 68,
    // after the number. The index position at 68 + 16 is counted in blocks, so a stored 3 means
    // offset 12288.
    const size_t end = out.size() - 4096;
    EXPECT_EQ(be32_at(out, end + 68), out.size());
    const size_t index = size_t{be32_at(out, end + 68 + 16)} * 4096;
    ASSERT_EQ(Bytes(out.begin() + index + 4, out.begin() + index + 8), (Bytes{'R', 'I', 'I', 1}));
    EXPECT_EQ(be32_at(out, end + 68 + 24), frames.size());
    EXPECT_EQ(be32_at(out, end + 68 + 32), w.frames.back().number);
    // An index entry is three big-endian words, 12 bytes: the position in 4096-byte blocks, the
    // frame's seventh field and its size in bytes. The position is widened to 64 bits before
    // multiplying, since the product may not fit in 32.
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(uint64_t{be32_at(out, index + 68 + 12 * i)} * 4096, w.frames[i].position);
      EXPECT_EQ(be32_at(out, index + 68 + 12 * i + 4), w.frames[i].seventh);
      EXPECT_EQ(be32_at(out, index + 68 + 12 * i + 8), w.frames[i].size);
    }
  }
}

std::vector<uint32_t> numbers_of(const std::vector<r3d_rebuild::Frame>& frames) {
  std::vector<uint32_t> n;
  for (const auto& f : frames) n.push_back(f.number);
  return n;
}

// Kept numbers must rise strictly and stay in file order, but they need not be consecutive: a jump
// is kept and reported as a gap. With 10, 11, 5000, 12, 13, 14, keeping 5000 allows a run of three
// while dropping it gives five, so the stale frame goes.
TEST(R3dChoice, TheLongestRunOfRisingNumbersIsKept) {
  struct Case {
    const char* name;
    std::vector<uint32_t> numbers;
    std::vector<uint32_t> kept;
    std::vector<std::pair<uint64_t, uint64_t>> gaps;  // after output frame, missing
  };
  // A gap names the index of the kept frame before it and how many numbers are absent: between 11
  // and 15 that is 15 - 11 - 1 = 3, after frame 1. In the wrapping case 0 does not follow
  // 0xFFFFFFFF, so the run of three beats the run of two.
  const Case cases[] = {
      {"in order", {3, 4, 5}, {3, 4, 5}, {}},
      {"10, 11, 15", {10, 11, 15}, {10, 11, 15}, {{1, 3}}},
      {"a duplicate", {10, 11, 11, 12}, {10, 11, 12}, {}},
      {"a lower number", {10, 11, 9, 12}, {10, 11, 12}, {}},
      {"a stale higher frame", {10, 11, 5000, 12, 13, 14}, {10, 11, 12, 13, 14}, {}},
      {"a stale frame first", {900, 1, 2, 3}, {1, 2, 3}, {}},
      {"equally long: the earliest", {5, 6, 1, 2}, {5, 6}, {}},
      {"wrapping numbers stay unsigned", {0xFFFFFFFE, 0xFFFFFFFF, 0, 1, 2}, {0, 1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r3d_rebuild::Walk w;
    w.signature_lengths = {0};
    // Frames are 100 bytes long but 512 apart, so the end of one differs from the start of the
    // next and a gap's two source offsets can be told apart.
    uint64_t position = 1000;
    for (uint32_t n : c.numbers) {
      w.frames.push_back({position, 100, n, 0, 0, true});
      position += 512;
    }
    // Its number 7 would lengthen runs such as 3, 4, 5 or 1, 2, 3, so the expected lists hold only
    // if this frame is left out before the runs are compared.
    w.frames.push_back({position, 100, 7, 0, 0, false});  // a frame that does not hold
    const r3d_rebuild::Choice choice = r3d_rebuild::choose(w);
    EXPECT_EQ(numbers_of(choice.kept), c.kept);
    ASSERT_EQ(choice.gaps.size(), c.gaps.size());
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      EXPECT_EQ(choice.gaps[i].after_output_frame, c.gaps[i].first);
      EXPECT_EQ(choice.gaps[i].missing_frames, c.gaps[i].second);
      // A gap spans the source from the end of the kept frame before it to the start of the one
      // after. For 10, 11, 15 those frames start at 1512 and 2024, so the gap runs from 1612 to
      // 2024.
      const auto& before = choice.kept[c.gaps[i].first];
      EXPECT_EQ(choice.gaps[i].source_start, before.position + before.size);
      EXPECT_EQ(choice.gaps[i].source_end, choice.kept[c.gaps[i].first + 1].position);
    }
  }
}

TEST(R3dChoice, TheSignatureMostFramesShare) {
  // RED1 version 3: five frames of one codestream, three of two; then equal counts, where the
  // longer signature wins.
  for (auto [one, two, kept_two] : {std::tuple{5u, 3u, false}, std::tuple{2u, 2u, true}}) {
    std::vector<Bytes> chunks;
    uint32_t n = 0;
    // The odd frames get two codestreams until there are `two` of them, which mixes the kinds:
    // with 5 and 3, frames 1, 3 and 5 have two and frame 7 is back to one. The numbers rise across
    // both kinds, so without the choice by signature all the frames would form one run.
    for (uint32_t i = 0; i < one + two; ++i)
      chunks.push_back(r3d::redv({.number = n++, .major = 3, .minor = 1, .codestreams = i % 2 == 1 && i / 2 < two ? 2u : 1u, .seed = i + 1}));
    const r3d::Recording r = r3d::red1_recording(r3d::red1_first_chunk({.major = 3, .minor = 1}), chunks);
    MemorySource source(r.bytes);
    const auto w = r3d_rebuild::walk(source, 0, r.bytes.size(), 100);
    ASSERT_TRUE(w.ok());
    const auto choice = r3d_rebuild::choose(*w);
    EXPECT_EQ(choice.kept.size(), kept_two ? two : one);
    // The size stands in for the number of codestreams: in these recordings a frame with two is
    // over 2000 bytes and a frame with one is not.
    for (const auto& f : choice.kept)
      EXPECT_EQ(f.size > 2000, kept_two) << f.number;
  }
}

// Damages a recording in two ways with different results. A frame that is found but does not hold
// counts as damaged, while frames whose headers are overwritten are not found and show up only as
// missing numbers.
TEST(R3dRebuildRun, Red1RecordingRoundTrips) {
  std::vector<Bytes> frames, chunks;
  for (uint32_t n = 0; n < 48; ++n) {
    // The data length grows with n, so the frames differ in size and a size table with entries out
    // of order would be noticed.
    frames.push_back(r3d::redv({.number = 100 + n, .data_bytes = 300 + 37 * n, .seed = n + 1}));
    chunks.push_back(frames.back());
    if (n % 12 == 0) chunks.push_back(r3d::reda(400 + n, n));
  }
  // One frame holds a run of zeros, two more are overwritten by a stretch of another file.
  Bytes zeroed = r3d::redv({.number = 999, .inserted = Bytes(64, 0)});
  // The frame goes in before the recording is built, so that r.positions still lines up with the
  // indexes of chunks, as the damage below relies on.
  chunks.insert(chunks.begin() + 5, zeroed);
  r3d::Recording r = r3d::red1_recording(r3d::red1_first_chunk({}), chunks);
  // Byte 7 is the last letter of the chunk type and separates frames from sound. Two neighbouring
  // frames are needed so that the loss forms a single gap; with this list index 30 already
  // qualifies, and frames 126 and 127 are lost. The fill covers the first of them entirely and 16
  // bytes of the second, enough to destroy its size and type.
  size_t hit = 30;
  while (chunks[hit][7] != 'V' || chunks[hit + 1][7] != 'V') ++hit;  // two frames in a row
  std::fill(r.bytes.begin() + static_cast<ptrdiff_t>(r.positions[hit]),
            r.bytes.begin() + static_cast<ptrdiff_t>(r.positions[hit + 1]) + 16, 0xEE);
  // What should survive is read from the damaged bytes themselves: a frame is expected if it still
  // occurs there unbroken. The count of 46 guards against damage that hits more or less than the
  // two frames.
  std::vector<Bytes> expected;
  for (const Bytes& f : frames)
    if (std::search(r.bytes.begin(), r.bytes.end(), f.begin(), f.end()) != r.bytes.end()) expected.push_back(f);
  ASSERT_EQ(expected.size(), 46u);

  const Rebuilt out = rebuild_of(r.bytes);
  ASSERT_TRUE(out.summary.ok()) << out.summary.error().error.text();
  const r3d_rebuild::RebuildSummary& s = *out.summary;
  EXPECT_EQ(s.layout, Layout::red1);
  EXPECT_EQ(s.version, "4.4");
  EXPECT_EQ(s.width, 4096u);
  ASSERT_TRUE(s.frame_rate);
  EXPECT_EQ(s.frame_rate->numerator, 24u);
  EXPECT_EQ(s.header_basis, crm_rebuild::HeaderBasis::own);
  EXPECT_EQ(s.frames.found, 47u);  // the zeroed frame is found and left out; two are gone
  EXPECT_EQ(s.frames.kept, 46u);
  EXPECT_EQ(s.frames.damaged, 1u);
  EXPECT_EQ(s.frames.missing, 2u);
  ASSERT_EQ(s.gaps.size(), 1u);
  EXPECT_EQ(s.sound_chunks, 4u);
  EXPECT_TRUE(s.was_closed);
  EXPECT_EQ(s.output.size_bytes, out.output.size());
  EXPECT_EQ(s.output.sha256, common::to_hex(common::sha256(out.output.data(), out.output.size())));
  EXPECT_EQ(s.output.frame_count, 46u);
  // Whole milliseconds, rounded down: 46 frames at 24 per second are 1916 ms.
  EXPECT_EQ(s.output.duration_ms, 46u * 1000 / 24);
  EXPECT_EQ(s.limitations.size(), 3u);
  EXPECT_EQ(out.output.size() % 512, 0u);  // version 4.4 ends on a 512-byte boundary
  expect_sound_file(out.output, expected, Layout::red1);
}

TEST(R3dRebuildRun, Red2RecordingsRoundTrip) {
  for (bool rdx : {true, false}) {
    SCOPED_TRACE(rdx);
    const r3d::Red2Header h{.rdx = rdx};
    std::vector<Bytes> frames;
    for (uint32_t n = 0; n < 10; ++n) frames.push_back(r3d::rdi(h, {.number = 50 + n, .data_bytes = 150 + 50 * n, .seed = n + 1}));
    r3d::Recording r = r3d::red2_recording(r3d::red2_first_chunk(h), frames, true, "REOF");
    // Zeroes bytes 200 to 299 of the seventh frame, number 56, leaving its header readable. The
    // frame is therefore still found and counted as damaged, and as it is not kept its number also
    // counts as missing.
    std::fill(r.bytes.begin() + static_cast<ptrdiff_t>(r.positions[6]) + 200, r.bytes.begin() + static_cast<ptrdiff_t>(r.positions[6]) + 300, 0);
    const Rebuilt out = rebuild_of(r.bytes);
    ASSERT_TRUE(out.summary.ok()) << out.summary.error().error.text();
    const r3d_rebuild::RebuildSummary& s = *out.summary;
    EXPECT_EQ(s.layout, Layout::red2);
    EXPECT_EQ(s.version, "1.0a");
    EXPECT_EQ(s.frames.kept, 9u);
    EXPECT_EQ(s.frames.damaged, 1u);
    EXPECT_EQ(s.frames.missing, 1u);
    EXPECT_EQ(s.sound_chunks, 0u);
    // The rate is 24000/1001, so nine frames last 9,009,000 / 24000, cut to 375 ms. Multiplying
    // before dividing keeps the fraction from being lost early.
    EXPECT_EQ(s.output.duration_ms, 9u * 1001 * 1000 / 24000);
    EXPECT_EQ(s.limitations.size(), 3u);
    frames.erase(frames.begin() + 6);
    expect_sound_file(out.output, frames, Layout::red2);
    // A recording closed with "REOF" is closed with "REOB"; the closing notes chunk and the
    // pointer to it come with the rdx record only. The end chunk repeats the last notes.
    const size_t end = out.output.size() - 4096;
    EXPECT_EQ(std::string(out.output.begin() + end + 4, out.output.begin() + end + 8), "REOB");
    // Chunks start on 4096-byte boundaries in this layout, so looking at the type in each block is
    // enough to find one.
    const auto has = [&](std::string_view type) {
      for (size_t at = 0; at < out.output.size(); at += 4096)
        if (std::string_view(reinterpret_cast<const char*>(out.output.data()) + at + 4, 4) == type) return true;
      return false;
    };
    EXPECT_EQ(has(std::string_view("RDX\x01", 4)), rdx);
    EXPECT_EQ(has(std::string_view("RIX\x01", 4)), rdx);
    // The notes follow 36 bytes of fields, and another 24 when there is an rdx record. Their
    // length of 7 counts its own two bytes and the five letters.
    const size_t notes_at = end + 68 + 36 + (rdx ? 24 : 0);
    EXPECT_EQ(Bytes(out.output.begin() + notes_at, out.output.begin() + notes_at + 7),
              (Bytes{0, 7, 'f', 'r', 'a', 'm', 'e'}));
  }
}

// With only_if_damaged set, a closed recording without missing numbers is refused as whole and
// nothing is written; without the flag the same bytes are rebuilt.
TEST(R3dRebuildRun, WholeRecordings) {
  const r3d::Red2Header h;
  const r3d::Recording r = r3d::red2_recording(r3d::red2_first_chunk(h), {r3d::rdi(h, {.number = 1}), r3d::rdi(h, {.number = 2})});
  const Rebuilt only = rebuild_of(r.bytes, nullptr, true);
  EXPECT_EQ(reason(only), NothingToRebuild::whole);
  EXPECT_TRUE(only.output.empty());
  EXPECT_TRUE(rebuild_of(r.bytes).summary.ok());
  // Not whole: a missing number, an open end.
  const r3d::Recording gap = r3d::red2_recording(r3d::red2_first_chunk(h), {r3d::rdi(h, {.number = 1}), r3d::rdi(h, {.number = 3})});
  EXPECT_TRUE(rebuild_of(gap.bytes, nullptr, true).summary.ok());
  const r3d::Recording open = r3d::red2_recording(r3d::red2_first_chunk(h), {r3d::rdi(h, {.number = 1})}, false);
  EXPECT_TRUE(rebuild_of(open.bytes, nullptr, true).summary.ok());
  // Nothing of a recording, and a stretch under 8 bytes.
  EXPECT_EQ(reason(rebuild_of(Bytes(7, 'R'))), NothingToRebuild::no_frames);
  EXPECT_EQ(reason(rebuild_of(Bytes(50'000, 0))), NothingToRebuild::no_frames);
}

TEST(R3dRebuildRun, AFirstChunkLentByAReference) {
  const r3d::Red2Header h{.notes = Bytes(40, 'h')};
  std::vector<Bytes> frames;
  for (uint32_t n = 0; n < 3; ++n) frames.push_back(r3d::rdi(h, {.number = n, .notes = Bytes(11, 'a' + n), .seed = n + 1}));
  r3d::Recording r = r3d::red2_recording(r3d::red2_first_chunk(h), frames);
  // Wipes the first 4096-byte block, which holds the first chunk, and leaves the frames alone.
  // Without a reference there is then nothing to build the new first chunk from.
  std::fill(r.bytes.begin(), r.bytes.begin() + 4096, 0);
  EXPECT_EQ(reason(rebuild_of(r.bytes)), NothingToRebuild::needs_reference);

  // Another recording of the camera: same bytes 8 to 15, another take in the rest of the
  // identity, other notes.
  r3d::Red2Header other = h;
  other.identity_seed = 7;
  other.notes = Bytes(3, 'r');
  other.value_at_48 = 0x9999;
  Bytes reference = r3d::red2_recording(r3d::red2_first_chunk(other), {r3d::rdi(other, {.number = 1})}).bytes;
  const Bytes ref_chunk = r3d::red2_first_chunk(other);
  // Alters the reference inside bytes 8 to 49, which the frame has to supply, but outside bytes 8
  // to 15, which must still match. Had these bytes been taken from the reference, the comparison
  // with frames[0] below would fail.
  for (size_t i = 20; i < 48; ++i) reference[i] ^= 0x40;
  const Rebuilt out = rebuild_of(r.bytes, &reference);
  ASSERT_TRUE(out.summary.ok()) << out.summary.error().error.text();
  EXPECT_EQ(out.summary->header_basis, crm_rebuild::HeaderBasis::reference);
  EXPECT_EQ(out.summary->limitations.size(), 4u);
  // The new first chunk: the reference's, with the frame's bytes 8 to 49 and notes record.
  const size_t size = be32_at(out.output, 0);
  EXPECT_EQ(size, ref_chunk.size() - 5 + 13);
  EXPECT_EQ(Bytes(out.output.begin() + 8, out.output.begin() + 50), Bytes(frames[0].begin() + 8, frames[0].begin() + 50));
  EXPECT_EQ(Bytes(out.output.begin() + 108, out.output.begin() + 121), Bytes(frames[0].begin() + 94, frames[0].begin() + 107));
  EXPECT_EQ(Bytes(out.output.begin() + 121, out.output.begin() + size), Bytes(ref_chunk.begin() + 113, ref_chunk.end()));
  EXPECT_EQ(Bytes(out.output.begin() + 50, out.output.begin() + 108), Bytes(reference.begin() + 50, reference.begin() + 108));
  expect_sound_file(out.output, frames, Layout::red2);

  // References that do not fit: another picture size, another camera, the other layout, too short.
  r3d::Red2Header smaller = other;
  smaller.width = 4096;
  Bytes other_camera = reference;
  other_camera[9] ^= 1;
  const Bytes red1 = r3d::red1_recording(r3d::red1_first_chunk({}), {r3d::redv({})}).bytes;
  for (const Bytes& unfit : {r3d::red2_first_chunk(smaller), other_camera, red1, Bytes(7, 'R')})
    EXPECT_EQ(reason(rebuild_of(r.bytes, &unfit)), NothingToRebuild::needs_reference);
  // This reference still matches the frames, so it gets past the fit check and the refusal gives
  // its own reason, not needs_reference.
  Bytes refused = reference;
  refused[64] = 3;
  EXPECT_EQ(reason(rebuild_of(r.bytes, &refused)), NothingToRebuild::unknown_tracks);
  // A reference whose first chunk cannot be read fails; one whose head cannot be read is unfit.
  for (uint64_t failing : {50u, 3u}) {
    MemorySource source(r.bytes), ref(reference);
    ref.failing_offset = failing;
    MemorySink sink;
    r3d_rebuild::Request request;
    request.source = &source;
    request.end = r.bytes.size();
    request.reference = &ref;
    const auto failed = r3d_rebuild::rebuild(request, sink);
    ASSERT_FALSE(failed.ok());
    if (failing == 3)
      EXPECT_EQ(failed.error().reason, NothingToRebuild::needs_reference);
    else
      EXPECT_EQ(failed.error().error.text(), "reading the first chunk of the reference recording: injected read failure at offset 50");
  }

  // RED1: the reference's first chunk as it stands when the version and picture size agree.
  r3d::Recording r1 = r3d::red1_recording(r3d::red1_first_chunk({}), {r3d::redv({.number = 1}), r3d::redv({.number = 2, .seed = 2})});
  std::fill(r1.bytes.begin(), r1.bytes.begin() + 300, 0);
  // A bare first chunk serves as a reference, with no frames after it. Its rate of 25 and its
  // length of 324 differ from the defaults, so the output shows whose chunk was used.
  const Bytes ref1 = r3d::red1_first_chunk({.numerator = 25, .size = 324});
  const Rebuilt lent1 = rebuild_of(r1.bytes, &ref1);
  ASSERT_TRUE(lent1.summary.ok());
  EXPECT_EQ(Bytes(lent1.output.begin(), lent1.output.begin() + 324), ref1);
  EXPECT_EQ(lent1.summary->frame_rate->numerator, 25u);
  for (const Bytes& unfit : {r3d::red1_first_chunk({.minor = 3}), r3d::red1_first_chunk({.height = 1080})})
    EXPECT_EQ(reason(rebuild_of(r1.bytes, &unfit)), NothingToRebuild::needs_reference);
}

TEST(R3dRebuildRun, Red1Placement) {
  // A 324-byte first chunk keeps its first frame at 324; any other length moves it to 512. A
  // frame that leaves 4 bytes to the boundary gets an "RPAD" of 516.
  for (size_t first_size : {324u, 325u}) {
    SCOPED_TRACE(first_size);
    r3d_rebuild::Head head = **r3d_rebuild::header_of(r3d::red1_first_chunk({.size = first_size}), crm_rebuild::HeaderBasis::own);
    const Bytes a = r3d::redv({.number = 1, .data_bytes = 128}), b = r3d::redv({.number = 2, .seed = 2});
    // The placement depends on this size: 324 + 184 = 508 leaves 4 bytes to the boundary, too few
    // for the 8 of a chunk's size and type. The padding therefore runs through the next 512 as
    // well, 4 + 512 = 516, and the second frame starts at 1024.
    ASSERT_EQ(a.size(), 184u);
    Bytes source = a;
    source.insert(source.end(), b.begin(), b.end());
    MemorySource src(source);
    // Positions refer to the source, here just the two frames back to back, and say nothing of
    // where the writer puts them.
    const r3d_rebuild::Frame frames[] = {{0, a.size(), 1, 0, 0, true}, {a.size(), b.size(), 2, 0, 0, true}};
    r3d_rebuild::WriteInput in;
    in.source = &src;
    in.head = &head;
    in.frames = frames;
    MemorySink sink;
    ASSERT_TRUE(r3d_rebuild::write_red1(in, sink).ok());
    const Bytes out(sink.bytes.begin(), sink.bytes.end());
    if (first_size == 324) {
      EXPECT_EQ(Bytes(out.begin() + 324, out.begin() + 508), a);
      EXPECT_EQ(be32_at(out, 508), 516u);
      EXPECT_EQ(std::string(out.begin() + 512, out.begin() + 516), "RPAD");
      EXPECT_EQ(Bytes(out.begin() + 1024, out.begin() + 1024 + b.size()), b);
    } else {
      // The padding after a 325-byte first chunk begins right at its end and takes the 187 bytes
      // up to 512.
      EXPECT_EQ(be32_at(out, 325), 512u - 325);
      EXPECT_EQ(Bytes(out.begin() + 512, out.begin() + 696), a);
    }
    // No sound: empty sound tables and a largest sound of 0.
    const size_t end = out.size() - 56;
    // The word at 40 of the closing chunk is the largest sound size, and the one at 16 the offset
    // of a sound table. An empty table still takes its 512 bytes, so the offset has something to
    // point at.
    EXPECT_EQ(be32_at(out, end + 40), 0u);
    EXPECT_EQ(be32_at(out, be32_at(out, end + 16)), 512u);
    EXPECT_EQ(out.size() % 512, 0u);
  }
  // Version 4.3 writes no padding before its closing chunk.
  r3d_rebuild::Head old = **r3d_rebuild::header_of(r3d::red1_first_chunk({.minor = 3}), crm_rebuild::HeaderBasis::own);
  const Bytes f = r3d::redv({.minor = 3});
  MemorySource src(f);
  const r3d_rebuild::Frame frames[] = {{0, f.size(), 1, 0, 0, true}};
  r3d_rebuild::WriteInput in{&src, &old, frames};
  MemorySink sink;
  ASSERT_TRUE(r3d_rebuild::write_red1(in, sink).ok());
  // The closing chunk begins on a 512-byte boundary and its 56 bytes are left over, whereas
  // version 4.4 pads in front of it so that the file itself ends on the boundary.
  EXPECT_EQ(sink.bytes.size() % 512, 56u);
}

TEST(R3dRebuildRun, WriterRefusals) {
  const r3d::Red2Header h;
  const Bytes frame = r3d::rdi(h, {.number = 1});
  const r3d::Recording r = r3d::red2_recording(r3d::red2_first_chunk(h), {frame});
  const Rebuilt whole = rebuild_of(r.bytes);
  ASSERT_TRUE(whole.summary.ok());
  // The size of an unlimited rebuild is the exact figure the limit is tested against, which shows
  // that the limit is inclusive and that the size is known before the first write.
  const uint64_t planned = whole.output.size();
  // The byte limit: one short fails before anything is written; equal passes.
  const Rebuilt short_one = rebuild_of(r.bytes, nullptr, false, planned - 1);
  ASSERT_FALSE(short_one.summary.ok());
  EXPECT_EQ(short_one.summary.error().error.text(),
            "the rebuilt recording would be " + std::to_string(planned) + " bytes: more than the limit allows");
  EXPECT_TRUE(short_one.output.empty());
  EXPECT_TRUE(rebuild_of(r.bytes, nullptr, false, planned).summary.ok());

  // The last frame's notes: a frame under 96 bytes, and notes too long for the end chunk.
  r3d_rebuild::Head head = **r3d_rebuild::header_of(r3d::red2_first_chunk(h), crm_rebuild::HeaderBasis::own);
  // Notes of 4000 bytes cannot fit in a 4096-byte end chunk: 68 + 36 + 2 + 4000 is already 4106,
  // even without the 24 bytes of an rdx record.
  const Bytes long_notes = r3d::rdi(h, {.number = 1, .notes = Bytes(4000, 'n')});
  MemorySource src(long_notes);
  struct Case {
    r3d_rebuild::Frame frame;
    const char* message;
  };
  // A 95-byte frame ends between the two bytes of the notes length at 94 and 95, so the length
  // cannot be read. In both cases the sink must stay empty, which means the notes are checked
  // before writing starts.
  const Case cases[] = {
      {{0, 95, 1, 0, 0, true}, "the last frame's notes do not read"},
      {{0, long_notes.size(), 1, 0, 0, true}, "the notes of the last frame are longer than a closing chunk holds"},
  };
  for (const Case& c : cases) {
    r3d_rebuild::WriteInput in{&src, &head, std::span(&c.frame, 1)};
    MemorySink sink;
    const auto written = r3d_rebuild::write_red2(in, sink);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().text(), c.message);
    EXPECT_TRUE(sink.bytes.empty());
  }

  // RED1 frames reaching past 4 GiB, as a sparse image holds them: refused while planning,
  // before anything is read.
  r3d_rebuild::Head red1 = **r3d_rebuild::header_of(r3d::red1_first_chunk({}), crm_rebuild::HeaderBasis::own);
  std::vector<r3d_rebuild::Frame> big;
  // Sixteen frames of 256 MiB make exactly 4 GiB, so the seventeenth starts beyond what a 32-bit
  // table entry can hold. The index is 64 bits wide so that i << 28 does not wrap.
  for (uint64_t i = 0; i < 17; ++i) big.push_back({i << 28, 1u << 28, static_cast<uint32_t>(i), 0, 0, true});
  MemorySource empty;
  r3d_rebuild::WriteInput in{&empty, &red1, big};
  MemorySink sink;
  const auto written = r3d_rebuild::write_red1(in, sink);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().text(), "the recording is larger than a file of this layout can be");
  // The source is empty and counts its reads; zero shows that the refusal came from the frame
  // sizes alone.
  EXPECT_EQ(empty.reads, 0u);
}

}  // namespace r3d_rebuild_cases
}  // namespace
