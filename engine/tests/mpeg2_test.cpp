/*
 * Builds MPEG-2 samples from single headers and slices and checks how mpeg2::assess_sample judges
 * them: whether a sample holds one whole frame, where the walk through its start codes ended, and
 * what its headers said. The expected offsets are sums of the sizes of the joined pieces, so a
 * stop can be pinned to the start code that caused it. Sequence information can come from the
 * sample itself or be handed in as the second argument, and it decides how many slice rows a frame
 * needs. The last test runs over encoded clips instead, passing the first sequence found on to the
 * later samples.
 */
#include "engine/rebuild/mpeg2/mpeg2.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/gz_fixture.h"
#include "support/mpeg2_builder.h"

namespace {
namespace mpeg2_cases {

using mpeg2::SequenceInfo;
using test_support::Bytes;
using test_support::joined;
using test_support::mpeg2_gop_header;
using test_support::mpeg2_picture_coding_extension;
using test_support::mpeg2_picture_header;
using test_support::mpeg2_sequence_extension;
using test_support::mpeg2_sequence_header;
using test_support::mpeg2_slice;
using test_support::mpeg2_slices;
using test_support::mpeg2_start_code;

constexpr uint8_t I = 1, P = 2, B = 3;
constexpr uint8_t kTop = 1, kBottom = 2, kFrame = 3;

// Three start codes: sequence header, sequence extension and GOP header.
// EveryCutIsJudgedWithinItsBytes counts on that number to find the last slice. Frame rate code 3
// is 25/1, and the sequence is interlaced, so a frame needs 36 rows.
Bytes pal_headers(bool closed = true) {
  return joined({mpeg2_sequence_header(720, 576, 3), mpeg2_sequence_extension(false), mpeg2_gop_header(closed)});
}

// Carries no sequence or GOP header, so used alone it gives state kNoGop. Rows run from 1 to
// last_row inclusive, which makes last_row the slice count too.
Bytes frame(uint8_t type, uint8_t last_row, uint32_t temporal_reference = 0) {
  return joined({mpeg2_picture_header(temporal_reference, type), mpeg2_picture_coding_extension(kFrame),
                 mpeg2_slices(1, last_row)});
}

// The default of 18 rows is half of the 36 that a 576-line interlaced frame needs. Both fields of
// a pair must carry the same temporal reference, hence the shared default of 0.
Bytes field(uint8_t type, uint8_t structure, uint8_t last_row = 18, uint32_t temporal_reference = 0) {
  return joined({mpeg2_picture_header(temporal_reference, type), mpeg2_picture_coding_extension(structure),
                 mpeg2_slices(1, last_row)});
}

// The same values that assess_sample reads out of pal_headers(), for handing in as known sequence
// information. With progressive set, rows are counted as lines / 16 instead of in field pairs.
SequenceInfo pal(uint8_t progressive = 0) {
  SequenceInfo s;
  s.frame_rate_numerator = 25;
  s.frame_rate_denominator = 1;
  s.horizontal_size = 720;
  s.vertical_size = 576;
  s.aspect_ratio_information = 2;
  s.chroma_format = 1;
  s.progressive_sequence = progressive;
  return s;
}

// The offset of the n-th start code (0 first) in `bytes`.
uint64_t start_code_at(const Bytes& bytes, size_t n) {
  // The bound asks for the code byte as well, so a bare 00 00 01 at the end is not counted. When
  // there are n or fewer start codes the result is the size of the bytes, which callers use as the
  // end mark.
  for (size_t i = 0; i + 3 < bytes.size(); ++i) {
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
      if (n-- == 0) return i;
      // Together with the loop's own step this moves past the three prefix bytes.
      i += 2;
    }
  }
  return bytes.size();
}

TEST(Mpeg2Sample, AWholeFramePicture) {
  const Bytes sample = joined({pal_headers(), frame(I, 36, 7)});
  const auto a = mpeg2::assess_sample(sample, std::nullopt);
  EXPECT_EQ(a.rejected, 0u);
  // An accepted sample has been walked to its end, so the offset equals its size.
  EXPECT_EQ(a.offset, sample.size());
  EXPECT_EQ(a.pictures, 1u);
  EXPECT_EQ(a.slices, 36u);
  EXPECT_EQ(a.last_slice_row, 36u);
  EXPECT_EQ(a.picture_kind, 0);
  EXPECT_EQ(a.temporal_reference, 7u);
  // State is the GOP header's closed flag: 1 here, and 0 for the open GOP in the next test.
  EXPECT_EQ(a.state, 1);
  EXPECT_EQ(a.sequence.frame_rate_numerator, 25u);
  EXPECT_EQ(a.sequence.frame_rate_denominator, 1u);
  EXPECT_EQ(a.sequence.horizontal_size, 720u);
  EXPECT_EQ(a.sequence.vertical_size, 576u);
  EXPECT_EQ(a.sequence.aspect_ratio_information, 2);
  EXPECT_EQ(a.sequence.chroma_format, 1);
  EXPECT_EQ(a.sequence.progressive_sequence, 0);

  // One row short: 36 rows expected, twice ceil(576 / 32).
  const Bytes short_sample = joined({pal_headers(), frame(I, 35)});
  const auto b = mpeg2::assess_sample(short_sample, std::nullopt);
  EXPECT_EQ(b.rejected, 1u);
  // Nothing stopped the walk: the missing row shows only at the end, so the offset is the full
  // size although the sample is rejected.
  EXPECT_EQ(b.offset, short_sample.size());
  EXPECT_EQ(b.last_slice_row, 35u);
}

TEST(Mpeg2Sample, HeadersSetStateAndSequence) {
  const auto open = mpeg2::assess_sample(joined({pal_headers(false), frame(B, 36, 2)}), std::nullopt);
  EXPECT_EQ(open.rejected, 0u);
  EXPECT_EQ(open.state, 0);
  EXPECT_EQ(open.picture_kind, 2);

  // Without sequence or GOP header: state 2, no sequence of its own, accepted on structure.
  const auto bare = mpeg2::assess_sample(frame(P, 3), std::nullopt);
  EXPECT_EQ(bare.rejected, 0u);
  EXPECT_EQ(bare.state, mpeg2::kNoGop);
  // The value 2 marks a result without sequence information, as the field is otherwise 0 or 1.
  // Check for it before using the other sequence fields.
  EXPECT_EQ(bare.sequence.progressive_sequence, 2);
  EXPECT_EQ(bare.picture_kind, 1);
  // The recording's sequence handed in makes the same sample incomplete, and a whole one whole.
  EXPECT_EQ(mpeg2::assess_sample(frame(P, 3), pal()).rejected, 1u);
  EXPECT_EQ(mpeg2::assess_sample(frame(P, 36), pal()).rejected, 0u);
  // The sequence in the result is only what the sample itself carried. The one handed in is used
  // for judging and is not copied out.
  EXPECT_EQ(mpeg2::assess_sample(frame(P, 36), pal()).sequence.progressive_sequence, 2);
  // What is handed in counts before the sample's own: a progressive 480-line sequence has 30 rows.
  SequenceInfo ntsc = pal(1);
  ntsc.vertical_size = 480;
  EXPECT_EQ(mpeg2::assess_sample(joined({pal_headers(), frame(I, 30)}), ntsc).rejected, 0u);
  // The sample's own headers would call 36 rows whole, but the 480 / 16 = 30 rows of the sequence
  // handed in take precedence.
  EXPECT_EQ(mpeg2::assess_sample(joined({pal_headers(), frame(I, 36)}), ntsc).rejected, 1u);

  // A sequence header alone (an MPEG-1 stream) gives no sequence information.
  const auto no_extension = mpeg2::assess_sample(
      joined({mpeg2_sequence_header(720, 576), mpeg2_picture_header(0, I), mpeg2_picture_coding_extension(kFrame),
              mpeg2_slices(1, 5)}),
      std::nullopt);
  // Five rows of a 576-line picture pass, because without the sequence extension no row count is
  // known to hold them against.
  EXPECT_EQ(no_extension.rejected, 0u);
  EXPECT_EQ(no_extension.sequence.progressive_sequence, 2);

  // Size extensions, 4:2:2, a progressive sequence, frame rates by code.
  const auto big = mpeg2::assess_sample(
      joined({mpeg2_sequence_header(0x100, 0x070, 7, 3), mpeg2_sequence_extension(true, 2, 1, 2), frame(I, 7)}),
      std::nullopt);
  EXPECT_EQ(big.rejected, 1u);  // 0x2070 lines need 519 rows
  // The extension supplies the bits above the header's 12: 0x100 with extension 1 gives 0x1100,
  // and 0x070 with extension 2 gives 0x2070.
  EXPECT_EQ(big.sequence.horizontal_size, 0x1100u);
  EXPECT_EQ(big.sequence.vertical_size, 0x2070u);
  EXPECT_EQ(big.sequence.chroma_format, 2);
  EXPECT_EQ(big.sequence.progressive_sequence, 1);
  EXPECT_EQ(big.sequence.aspect_ratio_information, 3);
  EXPECT_EQ(big.sequence.frame_rate_numerator, 60000u);
  EXPECT_EQ(big.sequence.frame_rate_denominator, 1001u);
  // Indexed by frame_rate_code. Entry 0 only fills the place, since code 0 is refused, as
  // HeadersThatRefuseTheSample checks.
  const uint32_t rates[9][2] = {{0, 0}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1}};
  // A progressive picture of 16 lines needs a single row, so frame(I, 1) is whole for each code.
  for (uint8_t code = 1; code <= 8; ++code) {
    const auto a = mpeg2::assess_sample(
        joined({mpeg2_sequence_header(64, 16, code), mpeg2_sequence_extension(true), frame(I, 1)}), std::nullopt);
    EXPECT_EQ(a.rejected, 0u) << int{code};
    EXPECT_EQ(a.sequence.frame_rate_numerator, rates[code][0]);
    EXPECT_EQ(a.sequence.frame_rate_denominator, rates[code][1]);
  }
}

TEST(Mpeg2Sample, FieldPairs) {
  struct Case {
    const char* name;
    uint8_t first, second;
    bool whole;
  };
  const Case cases[] = {{"I then P", I, P, true}, {"P then P", P, P, true}, {"B then B", B, B, true},
                        {"B then I", B, I, true}, {"P then B", P, B, false}, {"I then B", I, B, false}};
  for (const Case& c : cases) {
    const Bytes first = joined({pal_headers(), field(c.first, kTop)});
    const Bytes sample = joined({first, field(c.second, kBottom)});
    const auto a = mpeg2::assess_sample(sample, std::nullopt);
    EXPECT_EQ(a.rejected, c.whole ? 0u : 1u) << c.name;
    // A refused second field stops the walk at its picture header, which starts where the first
    // field's bytes end. That picture is then not counted, nor are its 18 slices.
    EXPECT_EQ(a.offset, c.whole ? sample.size() : first.size()) << c.name;
    EXPECT_EQ(a.pictures, c.whole ? 2u : 1u) << c.name;
    EXPECT_EQ(a.slices, c.whole ? 36u : 18u) << c.name;
  }

  // A valid first field. Most cases below append something that cannot complete it, so the
  // expected stop is top.size(), plus the length of whatever was still accepted.
  const Bytes top = joined({pal_headers(), field(I, kTop)});
  struct Broken {
    const char* name;
    Bytes sample;
    uint64_t offset;
  };
  const Bytes short_top = joined({pal_headers(), field(I, kTop, 17)});
  const Bytes frame_first = joined({pal_headers(), frame(I, 36)});
  const Bytes empty_top = joined({pal_headers(), mpeg2_picture_header(0, I), mpeg2_picture_coding_extension(kTop)});
  // The stop is at the second picture's header when the pairing itself is wrong. It lies later
  // when the second field was accepted: a third picture stops at its own header, and a missing
  // coding extension shows only at the first slice, one picture header further on.
  const Broken broken[] = {
      {"another temporal reference", joined({top, field(P, kBottom, 18, 1)}), top.size()},
      {"first field one row short", joined({short_top, field(P, kBottom)}), short_top.size()},
      {"after a frame picture", joined({frame_first, field(P, kBottom)}), frame_first.size()},
      {"first field without slices", joined({empty_top, field(P, kBottom)}), empty_top.size()},
      {"a third picture", joined({top, field(P, kBottom), field(P, kTop)}),
       top.size() + field(P, kBottom).size()},
      {"second field without its coding extension",
       joined({top, mpeg2_picture_header(0, P), mpeg2_slices(1, 18)}),
       top.size() + mpeg2_picture_header(0, P).size()},
  };
  for (const Broken& b : broken) {
    const auto a = mpeg2::assess_sample(b.sample, std::nullopt);
    EXPECT_EQ(a.rejected, 1u) << b.name;
    EXPECT_EQ(a.offset, b.offset) << b.name;
    EXPECT_EQ(a.state, 1) << b.name;  // the first picture's fields stand
  }

  // A second field that ends before its first slice leaves the frame incomplete, with or
  // without sequence information.
  const Bytes second_header_only = joined({top, mpeg2_picture_header(0, P), mpeg2_picture_coding_extension(kBottom)});
  for (const auto& known : {std::optional<SequenceInfo>{}, std::optional<SequenceInfo>{pal()}}) {
    const auto a = mpeg2::assess_sample(second_header_only, known);
    EXPECT_EQ(a.rejected, 1u);
    EXPECT_EQ(a.offset, second_header_only.size());
    // The second field is already counted here although it has no slice yet, so a count of 2 does
    // not by itself mean a whole frame.
    EXPECT_EQ(a.pictures, 2u);
  }

  // A single field of an interlaced sequence is not a whole frame; without sequence
  // information nothing says so.
  EXPECT_EQ(mpeg2::assess_sample(top, std::nullopt).rejected, 1u);
  EXPECT_EQ(mpeg2::assess_sample(field(I, kTop), std::nullopt).rejected, 0u);
}

TEST(Mpeg2Sample, StuffingAndStartCodes) {
  struct Case {
    const char* name;
    Bytes sample;
    uint64_t rejected;
    uint64_t offset;
    uint8_t state;
  };
  const Bytes whole = joined({pal_headers(), frame(I, 36)});
  // Any number of zeros may precede a start code, so these five are stuffing and leave the verdict
  // unchanged.
  Bytes stuffed = {0, 0, 0, 0, 0};
  stuffed.insert(stuffed.end(), whole.begin(), whole.end());
  Bytes zeros_then_b3 = {0, 0, 0, 0, 0xB3};
  Bytes leading_byte = {0x47};
  leading_byte.insert(leading_byte.end(), whole.begin(), whole.end());
  // The picture before these bytes is whole, yet the result falls back to kNoPicture. The offset
  // is that of the 0x22, the byte that follows the three zeros where a start code would need 01.
  Bytes zeros_in_slice = whole;
  zeros_in_slice.insert(zeros_in_slice.end(), {0x00, 0x00, 0x00, 0x22});
  // Offsets follow from where the walk gives up. Four zeros then B3 stops at index 4, the first
  // byte that is not zero. In 00 00 00 01 B3 the start code begins at index 1, after one stuffing
  // zero, and its empty header is refused there.
  const Case cases[] = {
      {"zeros before the first start code", stuffed, 0, stuffed.size(), 1},
      {"four zeros then B3", zeros_then_b3, 1, 4, mpeg2::kNoPicture},
      {"00 00 00 01 B3 with no header bytes", {0, 0, 0, 1, 0xB3}, 1, 1, mpeg2::kNoPicture},
      {"no start code", {0x12, 0x34, 0x00, 0x00}, 1, 0, mpeg2::kNoPicture},
      {"a start code without its code byte", {0x00, 0x00, 0x01}, 1, 0, mpeg2::kNoPicture},
      {"a byte before the first start code", leading_byte, 1, 0, mpeg2::kNoPicture},
      {"three zeros inside a slice", zeros_in_slice, 1, zeros_in_slice.size() - 1, mpeg2::kNoPicture},
      {"empty", {}, 1, 0, mpeg2::kNoPicture},
  };
  for (const Case& c : cases) {
    const auto a = mpeg2::assess_sample(c.sample, std::nullopt);
    EXPECT_EQ(a.rejected, c.rejected) << c.name;
    EXPECT_EQ(a.offset, c.offset) << c.name;
    EXPECT_EQ(a.state, c.state) << c.name;
  }
}

TEST(Mpeg2Sample, HeadersThatRefuseTheSample) {
  Bytes no_marker = mpeg2_sequence_header(720, 576);
  // Four start code bytes come first, so this is header byte 6. Its top two bits end the bit rate
  // and 0x20 is the marker bit.
  no_marker[4 + 6] &= static_cast<uint8_t>(~0x20);
  // The closed flag sits in the fourth byte of a GOP header, so three bytes end before it.
  const Bytes short_gop = joined({mpeg2_start_code(0xB8), Bytes{0x00, 0x08, 0x00}});
  // Six bytes end just before the byte that holds the marker bit.
  const Bytes short_sequence = joined({mpeg2_start_code(0xB3), Bytes{0x2D, 0x02, 0x40, 0x23, 0xFF, 0xFF}});
  // Two bytes end in the middle of the horizontal size extension, after its first bit.
  const Bytes short_extension = joined({mpeg2_start_code(0xB5), Bytes{0x14, 0x8A}});
  struct Case {
    const char* name;
    Bytes head;
  };
  const Case cases[] = {
      {"frame_rate_code 9", mpeg2_sequence_header(720, 576, 9)},
      {"frame_rate_code 0", mpeg2_sequence_header(720, 576, 0)},
      {"aspect 0", mpeg2_sequence_header(720, 576, 3, 0)},
      {"aspect 5", mpeg2_sequence_header(720, 576, 3, 5)},
      {"width 0", mpeg2_sequence_header(0, 576)},
      {"height 0", mpeg2_sequence_header(720, 0)},
      {"marker bit clear", no_marker},
      {"sequence header of 6 bytes", short_sequence},
      {"GOP header of 3 bytes", joined({mpeg2_sequence_header(720, 576), short_gop})},
      {"sequence extension without a sequence header", mpeg2_sequence_extension(false)},
      {"chroma_format 0", joined({mpeg2_sequence_header(720, 576), mpeg2_sequence_extension(false, 0)})},
      {"sequence extension of 2 bytes", joined({mpeg2_sequence_header(720, 576), short_extension})},
  };
  for (const Case& c : cases) {
    // A full frame follows each head, so the header under test is the only reason for a refusal.
    const Bytes sample = joined({c.head, frame(I, 36)});
    const auto a = mpeg2::assess_sample(sample, std::nullopt);
    EXPECT_EQ(a.rejected, 1u) << c.name;
    EXPECT_EQ(a.state, mpeg2::kNoPicture) << c.name;
    EXPECT_EQ(a.pictures, 0u) << c.name;
    // Refused at the header's own start code: the last one in `head`.
    size_t codes = 0;
    while (start_code_at(c.head, codes) < c.head.size()) ++codes;
    EXPECT_EQ(a.offset, start_code_at(c.head, codes - 1)) << c.name;
  }
}

TEST(Mpeg2Sample, WhatStopsTheWalkAfterThePicture) {
  const Bytes head = joined({pal_headers(), mpeg2_picture_header(0, I), mpeg2_picture_coding_extension(kFrame)});
  const Bytes two_slices = mpeg2_slices(1, 2);
  // A slice for row 3, the next one due, so its row is no reason to stop. The top five bits of
  // 0x07 are the quantiser_scale_code, here 0, while the byte as a whole is not zero.
  Bytes zero_quantiser = mpeg2_start_code(3);
  zero_quantiser.insert(zero_quantiser.end(), {0x07, 0x55});
  struct Case {
    const char* name;
    Bytes tail;  // after head + two_slices; the stop is at its first start code
    bool stops;
  };
  // After row 2 a slice may repeat that row or go on to row 3, but not skip to row 4. A sequence
  // end is allowed once slices have been seen; the early cases below show it stopping the walk
  // before them.
  const Case cases[] = {
      {"a second sequence header", mpeg2_sequence_header(720, 576), true},
      {"a GOP header", mpeg2_gop_header(true), true},
      {"a slice two rows on", mpeg2_slice(4), true},
      {"the same row again", mpeg2_slice(2), false},
      {"quantiser_scale_code 0", zero_quantiser, true},
      {"an empty slice", mpeg2_start_code(3), true},
      {"user data after a slice", joined({mpeg2_start_code(0xB2), Bytes{0x41}}), true},
      {"an extension after a slice", mpeg2_picture_coding_extension(kFrame), true},
      {"sequence end after a slice", mpeg2_start_code(0xB7), false},
      {"a system start code", joined({mpeg2_start_code(0xBA), Bytes{0x44}}), true},
      {"slice start code B0", joined({mpeg2_start_code(0xB0), Bytes{0x44}}), true},
      {"a picture header of coding type 4", mpeg2_picture_header(0, 4), true},
  };
  for (const Case& c : cases) {
    const Bytes sample = joined({head, two_slices, c.tail});
    const auto a = mpeg2::assess_sample(sample, std::nullopt);
    if (c.stops) {
      EXPECT_EQ(a.rejected, 1u) << c.name;
      // Two rows of 36 are incomplete in any case, so rejected alone would not prove a stop. The
      // offset does.
      EXPECT_EQ(a.offset, head.size() + two_slices.size()) << c.name;
      EXPECT_EQ(a.slices, 2u) << c.name;
      // What was read up to the stop stands, unlike a refused header ahead of the first picture,
      // which gives kNoPicture.
      EXPECT_EQ(a.state, 1) << c.name;
    } else {
      // Rejected is not compared here: the walk reaches the end, but rows 1 and 2 do not make a
      // whole picture.
      EXPECT_EQ(a.offset, sample.size()) << c.name;
    }
  }

  // Before the first slice: user data and extensions pass, a sequence end stops, and a slice
  // must wait for the picture coding extension (an MPEG-1 picture has none).
  const Bytes picture = joined({pal_headers(), mpeg2_picture_header(0, I)});
  struct Early {
    const char* name;
    Bytes sample;
    // Where the walk must stop, or nullopt when the sample must be accepted to its end.
    std::optional<uint64_t> stop;
  };
  // Structure 0 appears twice on purpose. As the first coding extension it is refused, but as a
  // second one it is passed over, because the first has already set the structure.
  const Early early[] = {
      {"user data before the slices",
       joined({picture, mpeg2_picture_coding_extension(kFrame), mpeg2_start_code(0xB2), Bytes{0x41},
               mpeg2_slices(1, 36)}),
       std::nullopt},
      {"a second coding extension is passed over",
       joined({picture, mpeg2_picture_coding_extension(kFrame), mpeg2_picture_coding_extension(0),
               mpeg2_slices(1, 36)}),
       std::nullopt},
      {"sequence end before a slice", joined({picture, mpeg2_start_code(0xB7), mpeg2_slices(1, 36)}), picture.size()},
      {"an MPEG-1 picture", joined({picture, mpeg2_slices(1, 36)}), picture.size()},
      {"picture_structure 0", joined({picture, mpeg2_picture_coding_extension(0), mpeg2_slices(1, 36)}),
       picture.size()},
      {"an empty extension", joined({picture, mpeg2_start_code(0xB5), mpeg2_slices(1, 36)}), picture.size()},
      {"first slice at row 2",
       joined({picture, mpeg2_picture_coding_extension(kFrame), mpeg2_slices(2, 36)}),
       picture.size() + mpeg2_picture_coding_extension(kFrame).size()},
  };
  for (const Early& e : early) {
    const auto a = mpeg2::assess_sample(e.sample, std::nullopt);
    EXPECT_EQ(a.rejected, e.stop ? 1u : 0u) << e.name;
    EXPECT_EQ(a.offset, e.stop.value_or(e.sample.size())) << e.name;
    EXPECT_EQ(a.state, 1) << e.name;
  }
  // A picture without slices holds no picture.
  const auto no_slices = mpeg2::assess_sample(joined({picture, mpeg2_picture_coding_extension(kFrame)}), std::nullopt);
  EXPECT_EQ(no_slices.rejected, 1u);
  // Reaching the end without a slice resets the result to offset 0 and kNoPicture, even though the
  // GOP header was read. The early stops above keep state 1 instead.
  EXPECT_EQ(no_slices.offset, 0u);
  EXPECT_EQ(no_slices.state, mpeg2::kNoPicture);
}

TEST(Mpeg2Sample, EveryCutIsJudgedWithinItsBytes) {
  // A field pair with every header: each cut is copied into a buffer of its own size so the
  // sanitizer sees a read past it. A cut is whole only once the last slice's first payload
  // byte is in (slices are judged by that byte alone) and then reaches the end of its bytes.
  const Bytes sample = joined({pal_headers(), field(I, kTop), field(P, kBottom)});
  // Seven start codes are not slices: three from pal_headers() and two for each field. With 36
  // slices after or between them, the last one has index 7 + 36 - 1 = 42.
  const uint64_t last_slice = start_code_at(sample, 7 + 36 - 1);
  ASSERT_LT(last_slice, sample.size());
  for (size_t k = 0; k <= sample.size(); ++k) {
    const Bytes cut(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(k));
    const auto a = mpeg2::assess_sample(cut, std::nullopt);
    // Four bytes of start code and one of payload. From there on further bytes of the last slice
    // change only the offset, which follows the cut.
    if (k >= last_slice + 5) {
      EXPECT_EQ(a.rejected, 0u) << k;
      EXPECT_EQ(a.offset, k) << k;
      EXPECT_EQ(a.pictures, 2u) << k;
    } else {
      EXPECT_EQ(a.rejected, 1u) << k;
      EXPECT_LE(a.offset, k) << k;
    }
  }
}

// The clips ffmpeg's mpeg2video made (make_fixtures.sh), cut into one sample per picture.
TEST(Mpeg2Sample, EveryPictureOfRealClipsIsWhole) {
  struct Clip {
    const char* name;
    uint8_t progressive;
    uint8_t chroma;
    // The clips are 176x144. Progressive ones need 144 / 16 = 9 rows, while the interlaced one
    // needs twice ceil(144 / 32), which is 10.
    uint32_t rows;
    int closed;  // the GOP headers' flag
  };
  const Clip clips[] = {{"mpeg2_progressive", 1, 1, 9, 0}, {"mpeg2_interlaced", 0, 1, 10, 0},
                        {"mpeg2_422", 1, 2, 9, 0},         {"mpeg2_closed_gop", 1, 1, 9, 1},
                        {"mpeg2_open_gop", 1, 1, 9, 0}};
  for (const Clip& clip : clips) {
    const auto stream = load_gz_fixture(std::string("video/") + clip.name + ".m2v.gz");
    const auto samples = test_support::mpeg2_samples(stream);
    ASSERT_EQ(samples.size(), 12u) << clip.name;
    // Empty until a sample brings its own sequence. The samples after that one are judged against
    // it, so those without headers are held to the full row count too.
    std::optional<SequenceInfo> known;
    int gops = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      const auto a = mpeg2::assess_sample(samples[i], known);
      EXPECT_EQ(a.rejected, 0u) << clip.name << " sample " << i;
      EXPECT_EQ(a.offset, samples[i].size());
      EXPECT_EQ(a.pictures, 1u);
      EXPECT_EQ(a.slices, clip.rows) << clip.name << " sample " << i;
      EXPECT_EQ(a.last_slice_row, clip.rows);
      // Only samples that carry a GOP header have a closed flag to compare, and gops counts them.
      if (a.state != mpeg2::kNoGop) {
        // The first GOP is closed in every clip: nothing comes before it.
        EXPECT_EQ(a.state, gops == 0 ? 1 : clip.closed) << clip.name << " sample " << i;
        ++gops;
      }
      if (a.sequence.progressive_sequence != 2) {
        EXPECT_EQ(a.sequence.horizontal_size, 176u);
        EXPECT_EQ(a.sequence.vertical_size, 144u);
        EXPECT_EQ(a.sequence.progressive_sequence, clip.progressive) << clip.name;
        EXPECT_EQ(a.sequence.chroma_format, clip.chroma) << clip.name;
        EXPECT_EQ(a.sequence.frame_rate_numerator, 25u);
        if (!known) known = a.sequence;
      }
    }
    // Twelve pictures in GOPs of at most 6 need two or more GOP headers, so the clip's own flag
    // was compared at least once after the first GOP.
    EXPECT_GE(gops, 2) << clip.name;  // GOPs of at most 6 pictures
    // Without this check a clip whose sequence was never found would pass with its rows and sizes
    // unjudged.
    ASSERT_TRUE(known) << clip.name;
  }
}

}  // namespace mpeg2_cases
}  // namespace
