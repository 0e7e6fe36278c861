/*
 * Checks the ProRes reader from single header bytes up to whole recordings. A built frame is
 * damaged at a known offset and given to read_frame_start, and the format it returns then drives
 * read_picture_layout and assess_frame. Above those, frame_at and follow_frames look for frames in
 * an in-memory source that records its reads and can be told to fail. Offsets count from the
 * frame's four-byte size field, so a header that declares 148 bytes ends at byte 156. Frames are
 * built inside the test that uses them, so damage done in one test cannot reach another.
 */
#include "engine/quicktime/prores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/data_file.h"
#include "support/memory_source.h"
#include "support/prores_frames.h"

namespace {
namespace prores_cases {

using prores::Chroma;
using prores::FieldOrder;
using prores::Profile;
using prores::ProfileBasis;
using prores::SliceRange;
using test_support::build_prores_frame;
using test_support::MemorySource;
using test_support::ProResFrameSpec;

// Stores the low 16 bits of v with the high byte first, as the frame fields are laid out: 147
// becomes 0x00 0x93. The vector must already hold both bytes, since nothing here grows it.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
// Splits the value into two big-endian halves, so 171 is stored as 00 00 00 AB.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xFFFF);
}

std::string refusal(std::span<const uint8_t> bytes) {
  // Success is turned into the word "accepted", so one string comparison covers both outcomes and
  // a mismatch prints the message that was really given.
  auto r = prores::read_frame_start(bytes);
  return r.ok() ? "accepted" : r.error().text();
}

// Fields are set to values that differ from the usual ones where a mix-up could hide: an
// unprintable encoder byte must come back escaped, and the two matrices must differ in their first
// entry to show that they are read from separate places.
TEST(ProResFrameStart, ReadsEveryFieldOfAHeaderWithBothMatrices) {
  ProResFrameSpec spec;
  spec.chroma_format = 3;
  spec.interlace = 1;
  spec.bitstream_version = 1;
  std::memcpy(spec.encoder, "ap\x01l", 4);
  auto frame = build_prores_frame(spec);
  frame[25] = 0xF2;  // alpha type 2 with upper bits set
  // The luma matrix fills bytes 28 to 91, so byte 92 is the first chroma entry.
  frame[28 + 64] = 9;  // first chroma entry differs from luma
  // 156 bytes are the 8 bytes of size and marker plus the 148 of the header. The frame size
  // expected below is larger than this span, so it can come only from the declared field and not
  // from the length of the input.
  auto start = prores::read_frame_start(std::span(frame).first(156));
  ASSERT_TRUE(start.ok()) << start.error().text();
  EXPECT_EQ(start->frame_size_bytes, frame.size());
  const auto& f = start->format;
  EXPECT_EQ(f.encoder, "ap\\x01l");
  EXPECT_EQ(f.header_size, 148);
  EXPECT_EQ(f.width, 64);
  EXPECT_EQ(f.height, 48);
  EXPECT_EQ(f.chroma, Chroma::full);
  EXPECT_EQ(f.field_order, FieldOrder::top_field_first);
  EXPECT_EQ(f.bitstream_version, 1);
  EXPECT_EQ(f.color_primaries, 1);
  EXPECT_EQ(f.alpha_channel_type, 2);
  ASSERT_TRUE(f.luma_matrix && f.chroma_matrix);
  EXPECT_EQ((*f.luma_matrix)[0], 4);
  EXPECT_EQ((*f.chroma_matrix)[0], 9);
}

// Starts from one accepted frame and breaks a single field per case. The message and the error
// kind are both compared, so a refusal for the wrong reason fails the test too.
TEST(ProResFrameStart, RefusesEachDamagedField) {
  const auto good = build_prores_frame(ProResFrameSpec{});
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
    // How many leading bytes the reader is given. It lets a case cut the input short without
    // touching the contents.
    size_t available;
    const char* message;
  };
  // The limits are tried one step beyond the last accepted value: a header of 147 where two
  // matrices need 20 + 2 * 64 = 148, and a frame of 148 + 23 = 171 bytes where 172 is the least.
  // In byte 20 the top two bits hold the chroma format and bits 2 and 3 the interlace mode, so 1
  // << 6 is chroma format 1 and 3 << 2 sets mode 3.
  const Case cases[] = {
      {"27 bytes", [](std::vector<uint8_t>&) {}, 27, "the frame header is cut off"},
      {"marker", [](std::vector<uint8_t>& b) { b[4] = 'I'; }, 156, "no frame marker"},
      {"version 2", [](std::vector<uint8_t>& b) { b[11] = 2; }, 156, "unknown bitstream version"},
      {"reserved byte set", [](std::vector<uint8_t>& b) { b[10] = 1; }, 156, "unknown bitstream version"},
      {"header too small for two matrices", [](std::vector<uint8_t>& b) { put16(b, 8, 147); }, 156,
       "the frame header is too small for its matrices"},
      {"frame size above 256 MiB", [](std::vector<uint8_t>& b) { put32(b, 0, 268'435'457); }, 156,
       "the frame size is not one a frame has"},
      {"frame size below header + 24", [](std::vector<uint8_t>& b) { put32(b, 0, 148 + 23); }, 156,
       "the frame size is not one a frame has"},
      {"no width", [](std::vector<uint8_t>& b) { put16(b, 16, 0); }, 156, "the picture has no size"},
      {"no height", [](std::vector<uint8_t>& b) { put16(b, 18, 0); }, 156, "the picture has no size"},
      {"chroma format 1", [](std::vector<uint8_t>& b) { b[20] = 1 << 6; }, 156, "unknown chroma format"},
      {"chroma format 0", [](std::vector<uint8_t>& b) { b[20] = 0; }, 156, "unknown chroma format"},
      {"interlace mode 3", [](std::vector<uint8_t>& b) { b[20] |= 3 << 2; }, 156, "unknown field order"},
      {"both matrices need 156 bytes", [](std::vector<uint8_t>&) {}, 155, "the frame header is cut off"},
      {"zero in the luma matrix", [](std::vector<uint8_t>& b) { b[28 + 63] = 0; }, 156,
       "a quantization matrix holds a zero"},
      {"zero in the chroma matrix", [](std::vector<uint8_t>& b) { b[92] = 0; }, 156,
       "a quantization matrix holds a zero"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one case's damage out of the next.
    auto bytes = good;
    c.damage(bytes);
    auto r = prores::read_frame_start(std::span(bytes).first(c.available));
    // Has to stop the test here, because error() is read right below and belongs to a failed
    // result.
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().text(), c.message) << c.name;
    EXPECT_EQ(r.error().kind, common::ErrorKind::invalid_data) << c.name;
  }
}

// The accepting side of the limits refused above: exactly 256 MiB and exactly header + 24 bytes
// both pass, although the input holds just 156 bytes. The reader judges the declared size and does
// not require the whole frame to be present.
TEST(ProResFrameStart, BoundsOfTheFrameSizeAndHeaderSize) {
  auto bytes = build_prores_frame(ProResFrameSpec{});
  put32(bytes, 0, 268'435'456);
  EXPECT_EQ(refusal(std::span(bytes).first(156)), "accepted");
  put32(bytes, 0, 148 + 24);
  EXPECT_EQ(refusal(std::span(bytes).first(156)), "accepted");

  // Without matrices 28 bytes suffice; a larger header than its minimum is accepted.
  ProResFrameSpec bare;
  bare.luma_matrix = bare.chroma_matrix = false;
  // The header then declares 20 + 10 = 30 bytes and would end at byte 38. Reading succeeds with 28
  // bytes all the same, since the fixed fields end there and no matrix follows.
  bare.extra_header_bytes = 10;
  auto frame = build_prores_frame(bare);
  auto start = prores::read_frame_start(std::span(frame).first(28));
  ASSERT_TRUE(start.ok());
  EXPECT_EQ(start->format.header_size, 30);
  EXPECT_FALSE(start->format.luma_matrix);
}

// Compares the whole compact text, so the order of the keys and the closing newline are fixed as
// well. The matrices have no key of their own, and an absent basis is written as null.
TEST(ProResFrameFormat, WrittenAsTheReportsWriteIt) {
  ProResFrameSpec spec;
  spec.interlace = 2;
  auto frame = build_prores_frame(spec);
  const auto format = prores::read_frame_start(frame)->format;
  EXPECT_EQ(json::write_compact(prores::to_json(format)),
            "{\"header_size\":148,\"bitstream_version\":0,\"encoder\":\"test\",\"width\":64,\"height\":48,"
            "\"chroma\":\"half\",\"field_order\":\"bottom_field_first\",\"color_primaries\":1,"
            "\"transfer_characteristic\":1,\"matrix_coefficients\":1,\"alpha_channel_type\":0}\n");
  EXPECT_TRUE(prores::basis_to_json(std::nullopt).is_null());
  EXPECT_EQ(*prores::basis_to_json(ProfileBasis::frame_size).as_string(), "frame_size");
}

// Equality of formats decides whether two frames belong to the same recording, so this test fixes
// what counts as a difference and what does not.
TEST(ProResFrameFormat, EqualOnlyWhenEveryFieldIsEqual) {
  auto frame = build_prores_frame(ProResFrameSpec{});
  const auto base = prores::read_frame_start(frame)->format;
  // Damages a copy of the frame and reads it again, so that each comparison with base sees a
  // single change. Lambdas passed in must capture nothing, or they would not convert to the
  // function pointer.
  auto changed = [&](void (*damage)(std::vector<uint8_t>&)) {
    auto b = frame;
    damage(b);
    return prores::read_frame_start(b)->format;
  };
  // The declared size and the frame rate stay outside the format. frame_at returns them next to
  // it, which is what lets follow_frames count frames with different rate codes as one run.
  EXPECT_EQ(base, changed([](std::vector<uint8_t>& b) { put32(b, 0, 4000); }));  // frame size
  EXPECT_EQ(base, changed([](std::vector<uint8_t>& b) { b[21] = 5; }));          // frame rate
  EXPECT_NE(base, changed([](std::vector<uint8_t>& b) { b[12] = 'T'; }));
  // Byte 40 is luma entry 12 and byte 100 is chroma entry 8. Neither is zero after the change, so
  // the header is still accepted and just the comparison can tell the frames apart.
  EXPECT_NE(base, changed([](std::vector<uint8_t>& b) { b[40] = 5; }));   // luma matrix
  EXPECT_NE(base, changed([](std::vector<uint8_t>& b) { b[100] = 5; }));  // chroma matrix
  EXPECT_NE(base, changed([](std::vector<uint8_t>& b) { b[24] = 9; }));
  EXPECT_NE(base, changed([](std::vector<uint8_t>& b) { b[25] = 1; }));
}

// A picture of `slices` slices whose sizes are given, for layout tests.
std::vector<uint8_t> picture_bytes(uint16_t width, uint8_t log2, std::vector<uint16_t> sizes,
                                   uint32_t picture_size) {
  // An 8-byte picture header, then a table with two bytes per slice.
  std::vector<uint8_t> b(8 + 2 * sizes.size(), 0);
  // The header size sits in the upper five bits of the byte, so a size of 8 is stored as 64.
  b[0] = 8 << 3;
  put32(b, 1, picture_size);
  // The base-2 logarithm of the slice width in macroblocks goes into the high nibble: 3 stands for
  // slices of 8 macroblocks and is stored as 0x30.
  b[7] = static_cast<uint8_t>(log2 << 4);
  for (size_t k = 0; k < sizes.size(); ++k) put16(b, 8 + 2 * k, sizes[k]);
  // Zeros stand in for the slice data. The buffer ends up exactly as long as the declared size
  // even when the slice sizes add up to something else, which is how the refusal cases get tables
  // that do not fit.
  b.resize(picture_size, 0);
  (void)width;
  return b;
}

// A macroblock is 16 pixels wide. 1920 pixels give 120 macroblocks, or 15 slices of 8. 1928 pixels
// give 121 after rounding up, and the one left over needs a sixteenth slice.
TEST(ProResPictureLayout, SlicesPerRowCountRemainderSlices) {
  prores::FrameFormat format;
  format.height = 16;  // one macroblock row
  for (auto [width, slices] : {std::pair<uint16_t, size_t>{1920, 15}, {1928, 16}}) {
    format.width = width;
    std::vector<uint16_t> sizes(slices, 10);
    // Header, table and ten bytes per slice. For 15 slices that is 8 + 30 + 150 = 188, which must
    // also be the last boundary.
    const uint32_t picture_size = static_cast<uint32_t>(8 + 2 * slices + 10 * slices);
    auto bytes = picture_bytes(width, 3, sizes, picture_size);
    auto layout = prores::read_picture_layout(bytes, bytes.size(), format, 0);
    ASSERT_TRUE(layout.ok()) << layout.error().text();
    // One boundary more than there are slices: the first marks the end of the table, the last the
    // end of the data, and slice k lies between boundaries k and k + 1.
    EXPECT_EQ(layout->slice_boundaries.size(), slices + 1) << width;
    EXPECT_EQ(layout->slice_boundaries.front(), 8 + 2 * slices);
    EXPECT_EQ(layout->slice_boundaries.back(), picture_size);
  }
}

TEST(ProResPictureLayout, RefusesPicturesThatDoNotHold) {
  prores::FrameFormat format;
  format.width = 16;
  format.height = 16;  // one slice
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // The size the frame claims, passed separately from the bytes, so that a picture too large for
    // its frame can be told from one that is merely cut off.
    uint64_t frame_size;
    // Null means that the picture must be accepted.
    const char* message;
  };
  // A sound picture of 30 bytes: 8 of header, 2 of table and one slice of 20.
  auto good = picture_bytes(16, 0, {20}, 8 + 2 + 20);
  auto with = [&](void (*damage)(std::vector<uint8_t>&)) {
    auto b = good;
    damage(b);
    return b;
  };
  // Up to 15 spare bytes after the last slice are tolerated and 16 are not, while a slice even one
  // byte past the picture is refused. "picture past the frame" gives the 30-byte picture a frame
  // of 29. "table cut off" still declares 30 bytes, which fit in 100, but supplies 9 where header
  // and table need 10.
  const std::vector<Case> cases = {
      {"fifteen bytes after the last slice", picture_bytes(16, 0, {20}, 8 + 2 + 20 + 15), 100, nullptr},
      {"sixteen bytes after the last slice", picture_bytes(16, 0, {20}, 8 + 2 + 20 + 16), 100,
       "the slice table does not add up to the picture's size"},
      {"slices past the picture", picture_bytes(16, 0, {21}, 8 + 2 + 20), 100,
       "the slice table does not add up to the picture's size"},
      {"seven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 7), 100, "the picture header is cut off"},
      {"header of 7", with([](std::vector<uint8_t>& b) { b[0] = 7 << 3; }), 100, "the picture header is too small"},
      {"stray slice bits", with([](std::vector<uint8_t>& b) { b[7] |= 0x01; }), 100,
       "the slice dimensions are not ones a picture has"},
      {"top slice bits", with([](std::vector<uint8_t>& b) { b[7] |= 0x40; }), 100,
       "the slice dimensions are not ones a picture has"},
      {"picture past the frame", good, 29, "the picture does not fit in the frame"},
      {"table past the picture", with([](std::vector<uint8_t>& b) { put32(b, 1, 9); }), 100,
       "the picture does not fit in the frame"},
      {"table cut off", std::vector<uint8_t>(good.begin(), good.begin() + 9), 100, "the slice table is cut off"},
  };
  for (const auto& c : cases) {
    auto r = prores::read_picture_layout(c.bytes, c.frame_size, format, 0);
    if (!c.message) {
      EXPECT_TRUE(r.ok()) << c.name;
    } else {
      ASSERT_FALSE(r.ok()) << c.name;
      EXPECT_EQ(r.error().text(), c.message) << c.name;
    }
  }
}

TEST(ProResPictureLayout, AHugeDeclaredPictureNeverOutgrowsTheBytesGiven) {
  // 65535 x 65535 at one macroblock per slice would be 16 million slices: the table must be
  // refused as cut off before any boundary is kept.
  prores::FrameFormat format;
  format.width = format.height = 65535;
  // 64 bytes hold the header and room for 28 table entries. At 4096 x 4096 macroblocks the table
  // would need 33,554,432 bytes.
  auto bytes = picture_bytes(16, 0, {}, 64);
  put32(bytes, 1, 0x7FFFFFFF);
  // The frame size is passed far above what a frame may have, so that the declared 0x7FFFFFFF
  // bytes fit in it. Otherwise the check of the picture against the frame would answer first and
  // the table would not be reached.
  auto r = prores::read_picture_layout(bytes, prores::kMaxFrameBytes * 16, format, 0);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "the slice table is cut off");
}

// A 12-slice frame (64 x 48, one macroblock per slice) with the listed slices damaged.
std::vector<prores::SliceRange> damaged_ranges(std::vector<int> damaged) {
  ProResFrameSpec spec;
  spec.log2_slice_width = 0;
  auto frame = build_prores_frame(spec);
  // Skips the picture header and the table of 12 two-byte entries to reach the first slice.
  const uint64_t data = test_support::first_picture_offset(spec) + 8 + 2 * 12;
  // The slices of this frame are 8 bytes long, so slice k starts at 8 * k, and its second byte is
  // the quantization index. Zero lies below the accepted range.
  for (int k : damaged) frame[data + 8 * k + 1] = 0;  // quantization index 0
  auto format = prores::read_frame_start(frame)->format;
  auto states = prores::assess_frame(frame, frame.size(), format);
  EXPECT_TRUE(states.ok());
  EXPECT_EQ(states->size(), 1u);
  // A progressive frame has a single picture, so its ranges describe the whole frame.
  return states->at(0).damaged;
}

// Ranges are half open: {2, 5} covers slices 2, 3 and 4. A damaged slice adds the one before it,
// except slice 0, which has none. Ranges that touch are joined: 3 brings 2 and 5 brings 4, so {3,
// 5} becomes the single range {2, 6}, while 1, 8 and 11 stay three ranges.
TEST(ProResAssessFrame, DamagedSlicesTakeTheSliceBeforeThemAlong) {
  EXPECT_EQ(damaged_ranges({}), (std::vector<SliceRange>{}));
  EXPECT_EQ(damaged_ranges({0}), (std::vector<SliceRange>{{0, 1}}));
  EXPECT_EQ(damaged_ranges({3, 4}), (std::vector<SliceRange>{{2, 5}}));
  EXPECT_EQ(damaged_ranges({3, 5}), (std::vector<SliceRange>{{2, 6}}));
  EXPECT_EQ(damaged_ranges({1, 8, 11}), (std::vector<SliceRange>{{0, 2}, {7, 9}, {10, 12}}));
}

// Damages the header of slice 5 in different ways. A header of 8 bytes leaves nothing of an 8-byte
// slice for data, so it passes only once the luma size at offset 2 is set to 0. Quantization index
// 224 is the last one accepted.
TEST(ProResAssessFrame, JudgesEachSliceHeader) {
  ProResFrameSpec spec;
  spec.log2_slice_width = 0;
  const uint64_t data = test_support::first_picture_offset(spec) + 8 + 2 * 12;
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&, uint64_t);
    bool damaged;
  };
  const Case cases[] = {
      {"sound", [](std::vector<uint8_t>&, uint64_t) {}, false},
      {"8-byte header fits", [](std::vector<uint8_t>& b, uint64_t s) { b[s] = 8 << 3; put16(b, s + 2, 0); }, false},
      {"8-byte header overfull", [](std::vector<uint8_t>& b, uint64_t s) { b[s] = 8 << 3; put16(b, s + 6, 1); }, true},
      {"header size 7", [](std::vector<uint8_t>& b, uint64_t s) { b[s] = 7 << 3; }, true},
      {"quantization 225", [](std::vector<uint8_t>& b, uint64_t s) { b[s + 1] = 225; }, true},
      {"quantization 224", [](std::vector<uint8_t>& b, uint64_t s) { b[s + 1] = 224; }, false},
      {"luma overruns", [](std::vector<uint8_t>& b, uint64_t s) { put16(b, s + 2, 3); }, true},
  };
  for (const auto& c : cases) {
    auto frame = build_prores_frame(spec);
    // Slice 5 starts 40 bytes into the slice data.
    c.damage(frame, data + 8 * 5);
    auto format = prores::read_frame_start(frame)->format;
    auto states = prores::assess_frame(frame, frame.size(), format);
    ASSERT_TRUE(states.ok()) << c.name;
    const auto& ranges = states->at(0).damaged;
    EXPECT_EQ(!ranges.empty(), c.damaged) << c.name;
    if (c.damaged) {
      // Slice 4 is marked along with the damaged slice 5, hence {4, 6}.
      EXPECT_EQ(ranges, (std::vector<SliceRange>{{4, 6}})) << c.name;
    }
  }

  // Slices beyond the bytes given are damaged, not read.
  auto frame = build_prores_frame(spec);
  auto format = prores::read_frame_start(frame)->format;
  // The last four bytes are withheld while the full frame size is still passed. The picture
  // therefore fits its frame, and the shortage shows up as damage to slice 11, which takes slice
  // 10 along, instead of refusing the frame.
  auto states = prores::assess_frame(std::span(frame).first(frame.size() - 4), frame.size(), format);
  ASSERT_TRUE(states.ok());
  EXPECT_EQ(states->at(0).damaged, (std::vector<SliceRange>{{10, 12}}));
}

// The two fields of an interlaced frame are stored as two pictures, the second starting where the
// first one's declared size ends.
TEST(ProResAssessFrame, InterlacedFramesHaveTwoPicturesUnlessTheSecondIsCutOff) {
  ProResFrameSpec spec;
  spec.interlace = 2;
  auto frame = build_prores_frame(spec);
  auto format = prores::read_frame_start(frame)->format;
  auto states = prores::assess_frame(frame, frame.size(), format);
  ASSERT_TRUE(states.ok());
  ASSERT_EQ(states->size(), 2u);
  EXPECT_EQ(states->at(1).layout.position,
            states->at(0).layout.position + states->at(0).layout.picture_size_bytes);

  const uint64_t second = states->at(1).layout.position;
  // Five bytes are too few for the second picture's 8-byte header. The first picture is still
  // returned, so a frame cut in its second field keeps what can be read.
  auto cut = prores::assess_frame(std::span(frame).first(second + 5), frame.size(), format);
  ASSERT_TRUE(cut.ok());
  EXPECT_EQ(cut->size(), 1u);

  // With the first picture's header cut off there is nothing to return, and the call fails instead
  // of giving an empty list.
  auto first_cut = prores::assess_frame(std::span(frame).first(test_support::first_picture_offset(spec) + 4),
                                        frame.size(), format);
  ASSERT_FALSE(first_cut.ok());
  EXPECT_EQ(first_cut.error().text(), "the picture header is cut off");
}

// Builds a format whose 64 luma entries add up to the given sum. 389 gives 389 / 64 = 6 in all
// places and a remainder of 5, so five entries become 7: 59 * 6 + 5 * 7 = 389. The 100 x 100
// picture makes 10,000 pixels for the cases that go by frame size.
prores::FrameFormat with_luma_sum(Chroma chroma, unsigned sum) {
  prores::FrameFormat f;
  f.width = 100;
  f.height = 100;
  f.chroma = chroma;
  prores::Matrix m;
  m.fill(static_cast<uint8_t>(sum / 64));
  for (unsigned i = 0; i < sum % 64; ++i) m[i] += 1;
  f.luma_matrix = m;
  return f;
}

// The matrix sum proposes a profile: with half chroma the tested edges lie between 389 and 390 and
// between 1599 and 1600, with full chroma between 209 and 210. A frame size too large for that
// profile then raises it to one that fits, and the basis tells which of the two decided.
TEST(ProResProfile, JudgedFromTheLumaMatrixThenTheFrameSize) {
  struct Case {
    Chroma chroma;
    unsigned luma_sum;  // 0: no luma matrix
    std::optional<uint64_t> frame_size;
    Profile profile;
    ProfileBasis basis;
  };
  // The size can change the basis only when it changes the profile. With half chroma and sum 389
  // the result is already hq, the highest there, so 100,000 bytes leave the basis at the matrix.
  // Starting from sum 1600, sizes of 996, 3000 and 100,000 bytes lead to lt, standard and hq.
  const Case cases[] = {
      {Chroma::half, 389, std::nullopt, Profile::hq, ProfileBasis::quantization_matrix},
      {Chroma::half, 390, std::nullopt, Profile::standard, ProfileBasis::quantization_matrix},
      {Chroma::half, 699, std::nullopt, Profile::standard, ProfileBasis::quantization_matrix},
      {Chroma::half, 1599, std::nullopt, Profile::lt, ProfileBasis::quantization_matrix},
      {Chroma::half, 1600, std::nullopt, Profile::proxy, ProfileBasis::quantization_matrix},
      {Chroma::full, 209, std::nullopt, Profile::four_four_xq, ProfileBasis::quantization_matrix},
      {Chroma::full, 210, std::nullopt, Profile::four_four, ProfileBasis::quantization_matrix},
      {Chroma::half, 0, std::nullopt, Profile::hq, ProfileBasis::chroma_format_only},
      {Chroma::full, 0, std::nullopt, Profile::four_four, ProfileBasis::chroma_format_only},
      // 10,000 pixels: a proxy frame at its bound stays; above it rises to LT, and on to what fits.
      {Chroma::half, 1600, 995, Profile::proxy, ProfileBasis::quantization_matrix},
      {Chroma::half, 1600, 996, Profile::lt, ProfileBasis::frame_size},
      {Chroma::half, 1600, 3000, Profile::standard, ProfileBasis::frame_size},
      {Chroma::half, 1600, 100000, Profile::hq, ProfileBasis::frame_size},
      {Chroma::half, 389, 100000, Profile::hq, ProfileBasis::quantization_matrix},
      {Chroma::full, 210, 7302, Profile::four_four_xq, ProfileBasis::frame_size},
      {Chroma::full, 210, 7301, Profile::four_four, ProfileBasis::quantization_matrix},
      {Chroma::full, 0, 100000, Profile::four_four_xq, ProfileBasis::frame_size},
  };
  for (const auto& c : cases) {
    auto f = with_luma_sum(c.chroma, c.luma_sum);
    // A sum of 0 would otherwise leave a matrix full of zeros, which is not the same as having
    // none.
    if (c.luma_sum == 0) f.luma_matrix.reset();
    auto [profile, basis] = prores::FrameFormat::profile_for(f, c.frame_size);
    EXPECT_EQ(profile, c.profile) << c.luma_sum << " " << c.frame_size.value_or(0);
    EXPECT_EQ(basis, c.basis) << c.luma_sum << " " << c.frame_size.value_or(0);
  }
  EXPECT_EQ(prores::profile_display_name(Profile::lt), "Apple ProRes 422 LT");
  EXPECT_EQ(prores::profile_code(Profile::four_four_xq), "ap4x");
  EXPECT_EQ(prores::profile_json_name(Profile::four_four), "four_four");
}

// Space and '~' are the first and last printable ASCII characters, 0x20 and 0x7E. Their neighbour
// 0x7F and the zero byte must be escaped with two lower-case hex digits.
TEST(ProResFourcc, PrintsPrintableBytesAndEscapesTheRest) {
  const uint8_t a[4] = {'i', 'c', 'p', 'f'};
  const uint8_t b[4] = {0x00, ' ', '~', 0x7F};
  EXPECT_EQ(prores::printable_fourcc(a), "icpf");
  EXPECT_EQ(prores::printable_fourcc(b), "\\x00 ~\\x7f");
}

// A source holding `frames` at the given offsets, zeros elsewhere.
MemorySource source_with(uint64_t size, std::vector<std::pair<uint64_t, std::vector<uint8_t>>> frames) {
  std::vector<uint8_t> bytes(size, 0);
  // Frames are written in list order, so a later one overwrites an earlier one where they overlap.
  // Each must end within the given size, since the copy does not check it.
  for (auto& [at, frame] : frames) std::copy(frame.begin(), frame.end(), bytes.begin() + at);
  return MemorySource(std::move(bytes));
}

TEST(ProResFrameAt, FindsFramesWithoutReadingPastTheLimit) {
  ProResFrameSpec spec;
  spec.frame_rate_code = 3;
  auto frame = build_prores_frame(spec);
  auto src = source_with(4096, {{100, frame}});
  // The limit is exactly the end of the frame, so the check of furthest_end below would catch a
  // read of even one byte more. A null format means that none is expected yet.
  auto found = prores::frame_at(src, 100, 100 + frame.size(), nullptr);
  ASSERT_TRUE(found.ok());
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ(found->value().offset, 100u);
  EXPECT_EQ(found->value().frame_size_bytes, frame.size());
  EXPECT_EQ(found->value().frame_rate_code, 3);
  EXPECT_LE(src.furthest_end, 100 + frame.size());

  // Another format expected: no frame here. Nothing at a wrong offset, or at the limit.
  auto other = found->value().format;
  // A changed width is enough to make the same bytes count as no frame, while the unchanged format
  // finds them again.
  other.width = 32;
  EXPECT_FALSE(prores::frame_at(src, 100, 4096, &other)->has_value());
  EXPECT_TRUE(prores::frame_at(src, 100, 4096, &found->value().format)->has_value());
  EXPECT_FALSE(prores::frame_at(src, 101, 4096, nullptr)->has_value());
  EXPECT_FALSE(prores::frame_at(src, 4096, 4096, nullptr)->has_value());

  // The first frame of a run must show a readable picture; a later one need not.
  auto broken = frame;
  // Clears the byte that holds the picture's header size, which makes the picture unreadable but
  // leaves the frame header intact.
  broken[test_support::first_picture_offset(spec)] = 0;
  auto src2 = source_with(4096, {{0, broken}});
  EXPECT_FALSE(prores::frame_at(src2, 0, 4096, nullptr)->has_value());
  EXPECT_TRUE(prores::frame_at(src2, 0, 4096, &found->value().format)->has_value());

  // A read failure is reported, not taken for "no frame".
  src.failing_offset = 120;
  auto failed = prores::frame_at(src, 100, 4096, nullptr);
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().text().find("injected read failure"), std::string::npos);
}

// Two rate codes occur twice each, and the reported end is that of the last frame, not of the
// source.
TEST(ProResFollowFrames, FollowsARunWithGapsAndCountsTheCommonRate) {
  ProResFrameSpec spec;
  spec.frame_rate_code = 4;
  auto a = build_prores_frame(spec);
  spec.frame_rate_code = 2;
  auto b = build_prores_frame(spec);
  const uint64_t n = a.size();
  // Frames at 1000, right after it, then after 5000 bytes of sound, then across a buffer end.
  auto src = source_with(200'000, {{1000, a}, {1000 + n, b}, {6000 + 2 * n, a}, {65'530, b}});
  auto followed = prores::follow_frames(src, 0, src.len());
  ASSERT_TRUE(followed.ok()) << followed.error().text();
  EXPECT_TRUE(followed->found);
  EXPECT_EQ(followed->count, 4u);
  EXPECT_EQ(followed->end, 65'530 + n);
  EXPECT_EQ(followed->frame_rate_code, 4);  // two and two: the tie goes to the higher code

  // A frame of another format is passed over like any other bytes between frames.
  ProResFrameSpec wide;
  wide.width = 80;
  auto c = build_prores_frame(wide);
  auto src2 = source_with(20'000, {{0, a}, {n, c}, {n + c.size(), a}});
  auto f2 = prores::follow_frames(src2, 0, src2.len());
  ASSERT_TRUE(f2.ok());
  EXPECT_EQ(f2->count, 2u);
  // The end lies past the passed-over frame, because the run goes on with the matching frame
  // behind it.
  EXPECT_EQ(f2->end, 2 * n + c.size());

  // Nothing to find.
  auto empty = source_with(10'000, {});
  auto f3 = prores::follow_frames(empty, 0, empty.len());
  ASSERT_TRUE(f3.ok());
  EXPECT_EQ(f3.value(), (prores::FollowedFrames{false, 0, 0, 0}));
}

// Two things end a run: a file type atom, which marks where another file begins, and too long a
// stretch without a frame.
TEST(ProResFollowFrames, StopsAtTheNextFileAndAtLongGaps) {
  auto frame = build_prores_frame(ProResFrameSpec{});
  const uint64_t n = frame.size();
  std::vector<uint8_t> ftyp = {0, 0, 0, 20, 'f', 't', 'y', 'p'};
  // A candidate before the file type atom is taken; one after it is not.
  auto src = source_with(10'000, {{0, frame}, {1024, ftyp}, {600, frame}, {2000, frame}});
  auto f = prores::follow_frames(src, 0, src.len());
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->count, 2u);
  EXPECT_EQ(f->end, 600 + n);

  // 17 MiB of nothing after a frame ends the run there; 15 MiB does not.
  const uint64_t mib = 1'048'576;
  // The gap is measured from the end of the first frame, which is why n is added to both offsets.
  // The limit lies between 15 and 17 MiB.
  auto far = source_with(n + 18 * mib, {{0, frame}, {n + 17 * mib, frame}});
  auto f2 = prores::follow_frames(far, 0, far.len());
  ASSERT_TRUE(f2.ok());
  EXPECT_EQ(f2->count, 1u);
  EXPECT_EQ(f2->end, n);
  auto near = source_with(n + 18 * mib, {{0, frame}, {n + 15 * mib, frame}});
  auto f3 = prores::follow_frames(near, 0, near.len());
  ASSERT_TRUE(f3.ok());
  EXPECT_EQ(f3->count, 2u);
}

// Three frames lie back to back. With the end at 3 * n - 3 the third no longer fits and is left
// out, and the reported end falls back to 2 * n, the end of the last whole frame.
TEST(ProResFollowFrames, AFrameCutByTheEndIsNotFollowed) {
  auto frame = build_prores_frame(ProResFrameSpec{});
  const uint64_t n = frame.size();
  auto src = source_with(3 * n, {{0, frame}, {n, frame}, {2 * n, frame}});
  // The whole run, then the same run missing its last 3 bytes: the last frame is cut off.
  for (const auto& [end, count] : std::vector<std::pair<uint64_t, uint64_t>>{{3 * n, 3}, {3 * n - 3, 2}}) {
    SCOPED_TRACE(end);
    auto f = prores::follow_frames(src, 0, end);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f->count, count);
    EXPECT_EQ(f->end, count * n);
  }
}

TEST(ProResFollowFrames, RefusesARangeOutsideTheSourceAndPassesReadFailuresOn) {
  auto frame = build_prores_frame(ProResFrameSpec{});
  auto src = source_with(4096, {{0, frame}});
  // One range ends before it starts, the other ends a single byte past the 4096 of the source.
  for (auto [start, end] : {std::pair<uint64_t, uint64_t>{10, 5}, {0, 4097}}) {
    auto r = prores::follow_frames(src, start, end);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "the range to follow lies outside the source");
  }
  // A frame that declares more than the stretch holds ends at the stretch's end.
  auto cut = prores::follow_frames(src, 0, 100);
  ASSERT_TRUE(cut.ok());
  EXPECT_EQ(cut->count, 0u);
  // The failing byte lies beyond the frame at 0. The call must report the failure and not return
  // the part of the run found before it.
  src.failing_offset = 3000;
  EXPECT_FALSE(prores::follow_frames(src, 0, 4096).ok());
}

// A window hands out at least the stretch asked for and reads ahead, so that small steps forward
// do not cost a read each.
TEST(ProResWindow, RefillsOnlyWhenTheStretchIsNotBuffered) {
  std::vector<uint8_t> bytes(10'000'000);
  // Neighbouring bytes differ by 7, so a window that starts at a wrong offset nearby gives a wrong
  // first byte.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  MemorySource src(bytes);
  prores::Window w{&src, src.len()};
  auto a = w.at(100, 10);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a->size(), 8'388'608u);  // at least 8 MiB at a time
  EXPECT_EQ((*a)[0], bytes[100]);
  // The first call buffered bytes 100 to 8,388,707. The stretch from 5000 to 5999 lies inside, so
  // the read count must stay the same.
  const uint64_t reads = src.reads;
  auto b = w.at(5000, 1000);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(src.reads, reads);
  EXPECT_EQ((*b)[0], bytes[5000]);
  // Starts beyond the buffered stretch and asks for more than is left: 10,000,000 - 9,000,000 =
  // 1,000,000 bytes come back.
  auto c = w.at(9'000'000, 5'000'000);  // cut at the limit
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->size(), 1'000'000u);
  EXPECT_EQ(c->back(), bytes.back());

  src.failing_offset = 9'500'000;
  prores::Window broken{&src, src.len()};
  auto d = broken.at(9'000'000, 10);
  ASSERT_FALSE(d.ok());
  // The message names the read that was tried, not the 10 bytes asked for: reading ahead is cut to
  // the 1,000,000 bytes before the limit, and 0x895440 is 9,000,000.
  EXPECT_EQ(d.error().messages.front(), "reading 1000000 bytes at 0x895440");
}

// Frames made by ffmpeg's ProRes encoder, one recording per profile.
struct EncodedFrames {
  const char* file;
  Chroma chroma;
  FieldOrder field_order;
  const char* encoder;
  uint8_t alpha_channel_type;
  // The profile expected from chroma format and luma matrix alone, without a frame size.
  Profile profile;
};

// Adds nothing to the base class. It exists so that the suite can be run once for each recording
// listed below.
class ProResEncoded : public ::testing::TestWithParam<EncodedFrames> {};

// Takes a recording through the whole chain: find the first marker, read the header, assess the
// pictures, follow the run of three frames, and refuse damaged copies of the header.
TEST_P(ProResEncoded, ReadsTheFormatOfEveryFrame) {
  const auto& e = GetParam();
  auto file = test_support::read_data_file(std::string("carve/") + e.file);
  ASSERT_FALSE(file.empty()) << e.file;
  auto marker = std::search(file.begin(), file.end(), std::begin("icpf"), std::end("icpf") - 1);
  ASSERT_NE(marker, file.end());
  // The marker comes after the four-byte size, so the frame starts four bytes before it.
  const uint64_t first = (marker - file.begin()) - 4;

  auto start = prores::read_frame_start(std::span(file).subspan(first, prores::kFullHeaderBytes));
  ASSERT_TRUE(start.ok()) << start.error().text();
  const auto& f = start->format;
  EXPECT_EQ(f.width, 64);
  EXPECT_EQ(f.height, 48);
  EXPECT_EQ(f.chroma, e.chroma);
  EXPECT_EQ(f.field_order, e.field_order);
  EXPECT_EQ(f.encoder, e.encoder);
  EXPECT_EQ(f.alpha_channel_type, e.alpha_channel_type);
  EXPECT_EQ(f.bitstream_version, 0);
  EXPECT_TRUE(f.luma_matrix && f.chroma_matrix);
  // No frame size is given, so nothing can raise the profile. That is why the row for
  // prores_4444xq.mov expects four_four.
  EXPECT_EQ(prores::FrameFormat::profile_for(f, std::nullopt).first, e.profile);

  auto states = prores::assess_frame(std::span(file).subspan(first, start->frame_size_bytes),
                                     start->frame_size_bytes, f);
  ASSERT_TRUE(states.ok()) << states.error().text();
  EXPECT_EQ(states->size(), e.field_order == FieldOrder::progressive ? 1u : 2u);
  for (const auto& s : *states) EXPECT_TRUE(s.damaged.empty());

  // Followed from the media on (from 0 the recording's own file type atom would end the run).
  MemorySource src(file);
  auto followed = prores::follow_frames(src, first, src.len());
  ASSERT_TRUE(followed.ok());
  EXPECT_EQ(followed->count, 3u);
  auto from_start = prores::follow_frames(src, 0, src.len());
  ASSERT_TRUE(from_start.ok());
  EXPECT_EQ(from_start->count, 0u);

  // Damaged copies of the first header are refused.
  auto damaged = [&](size_t at, uint8_t value) {
    // Copies just the header, so each damaged byte is tried on otherwise unchanged bytes.
    auto b = std::vector<uint8_t>(file.begin() + first, file.begin() + first + prores::kFullHeaderBytes);
    b[at] = value;
    return refusal(b);
  };
  EXPECT_EQ(damaged(7, 'g'), "no frame marker");
  // 0x40 puts 1 into the top two bits, a chroma format the reader does not know.
  EXPECT_EQ(damaged(20, 0x40), "unknown chroma format");
  EXPECT_EQ(damaged(28 + 10, 0), "a quantization matrix holds a zero");
  EXPECT_EQ(refusal(std::span(file).subspan(first, 155)), "the frame header is cut off");
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProResEncoded,
    ::testing::Values(
        EncodedFrames{"prores_proxy.mov", Chroma::half, FieldOrder::progressive, "Lavc", 0, Profile::proxy},
        EncodedFrames{"prores_lt.mov", Chroma::half, FieldOrder::progressive, "Lavc", 0, Profile::lt},
        EncodedFrames{"prores_standard.mov", Chroma::half, FieldOrder::progressive, "Lavc", 0, Profile::standard},
        EncodedFrames{"prores_hq.mov", Chroma::half, FieldOrder::progressive, "Lavc", 0, Profile::hq},
        EncodedFrames{"prores_4444.mov", Chroma::full, FieldOrder::progressive, "Lavc", 2, Profile::four_four},
        EncodedFrames{"prores_4444xq.mov", Chroma::full, FieldOrder::progressive, "apl0", 0, Profile::four_four},
        EncodedFrames{"prores_interlaced.mov", Chroma::half, FieldOrder::top_field_first, "Lavc", 0,
                      Profile::standard}),
    [](const auto& info) {
      std::string name = info.param.file;
      // Drops the 7 characters of "prores_" and the 4 of ".mov", which is where 11 comes from:
      // "prores_proxy.mov" has 16, leaving the 5 of "proxy". The dot has to go because test names
      // may hold only letters, digits and underscores.
      name = name.substr(7, name.size() - 11);
      return name;
    });

}  // namespace prores_cases
}  // namespace
