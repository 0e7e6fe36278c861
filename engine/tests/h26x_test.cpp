/*
 * Checks the h26x reader from the bottom up: unit headers and bit reading first, then parameter
 * sets and decoder records, slice headers, whole samples, and at the end edit lists. Inputs come
 * from builders that turn plain field structs into encoded units, so a test changes one field,
 * encodes and compares what is read back. Parameter sets go into a Configuration, which slice
 * headers and samples are then read against; the stream structs keep one set of fields for both
 * sides so that the two agree. The cut helpers shorten an input at each byte to show where reading
 * first succeeds. The sample tests repeat the same ideas on ffmpeg clips.
 */
#include "engine/rebuild/h26x/h26x.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/bit_writer.h"
#include "support/h26x_builder.h"
#include "support/video_clips.h"

namespace {
namespace h26x_cases {

using h26x::Codec;
using h26x::Configuration;
using h26x::Field;
using h26x::Reference;
using h26x::UnitKind;
using test_support::AvcPpsFields;
using test_support::AvcSliceFields;
using test_support::AvcSpsFields;
using test_support::BitWriter;
using test_support::BuiltUnit;
using test_support::HevcPpsFields;
using test_support::HevcSliceFields;
using test_support::HevcSpsFields;
using test_support::Unit;

// Only the relative order is fixed here: a new kind placed between two others still compiles,
// while swapping two of them stops the build.
static_assert(UnitKind::Slice < UnitKind::Delimiter && UnitKind::Delimiter < UnitKind::Sei &&
                  UnitKind::Sei < UnitKind::ParameterSet && UnitKind::ParameterSet < UnitKind::SuffixSei &&
                  UnitKind::SuffixSei < UnitKind::End && UnitKind::End < UnitKind::Filler &&
                  UnitKind::Filler < UnitKind::Other,
              "callers compare unit kinds by position");

// Every cut of `bytes` shorter than `needed` is absent and every longer one present. Each cut
// is copied into a buffer of exactly its size, so the sanitizer sees any read past it.
template <typename Read>
void expect_cuts(const std::vector<uint8_t>& bytes, size_t needed, Read read, const std::string& what) {
  // If the builder claimed more bytes than it produced, no cut could be expected to succeed and
  // the loop would prove only absence. The assertion returns from this helper alone; the calling
  // test carries on.
  ASSERT_LE(needed, bytes.size()) << what;
  // The loop includes the full size, so the uncut input is tried too. With needed 5 and 7 bytes,
  // cuts 0 to 4 must be absent and cuts 5, 6 and 7 present.
  for (size_t k = 0; k <= bytes.size(); ++k) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(k));
    EXPECT_EQ(read(cut).has_value(), k >= needed) << what << " cut to " << k << " of " << bytes.size() << " bytes";
  }
}

// ---------------------------------------------------------------------------------------------
// Unit kinds, unescaping, bits

TEST(H26xUnitKind, H264TypesByTable) {
  // Only the first 13 entries are listed. The rest are zero-initialised, which need not mean
  // Other, so the lookup below must not read past index 12.
  const UnitKind kinds[32] = {
      UnitKind::Other,        UnitKind::Slice,     UnitKind::Other,  UnitKind::Other, UnitKind::Other,
      UnitKind::Slice,        UnitKind::Sei,       UnitKind::ParameterSet, UnitKind::ParameterSet,
      UnitKind::Delimiter,    UnitKind::End,       UnitKind::End,    UnitKind::Filler};
  for (uint8_t type = 0; type < 32; ++type) {
    const UnitKind expected = type <= 12 ? kinds[type] : UnitKind::Other;
    // 0x60 sets nal_ref_idc to 3 and leaves the forbidden bit clear, so type 5 becomes 0x65. The
    // kind must depend on the low five bits alone.
    const uint8_t byte = static_cast<uint8_t>(0x60 | type);
    const auto cls = h26x::unit_kind(Codec::h264, std::vector<uint8_t>{byte});
    ASSERT_TRUE(cls) << int{type};
    EXPECT_EQ(cls->kind, expected) << int{type};
    EXPECT_EQ(cls->header_length, 1u);
  }
  EXPECT_FALSE(h26x::unit_kind(Codec::h264, std::vector<uint8_t>{}));
  // 0x85 is type 5 with the forbidden top bit set. It gives no result at all, which callers can
  // tell apart from a valid unit of kind Other.
  EXPECT_FALSE(h26x::unit_kind(Codec::h264, std::vector<uint8_t>{0x85}));
}

TEST(H26xUnitKind, H265TypesLayersAndInvalidHeaders) {
  for (uint8_t type = 0; type < 64; ++type) {
    // Types that no condition below claims stay Other, among them 10 to 15, 22 to 31 and
    // everything from 41 up.
    UnitKind expected = UnitKind::Other;
    if (type <= 9 || (type >= 16 && type <= 21)) expected = UnitKind::Slice;
    if (type >= 32 && type <= 34) expected = UnitKind::ParameterSet;
    if (type == 35) expected = UnitKind::Delimiter;
    if (type == 36 || type == 37) expected = UnitKind::End;
    if (type == 38) expected = UnitKind::Filler;
    if (type == 39) expected = UnitKind::Sei;
    if (type == 40) expected = UnitKind::SuffixSei;
    // The type sits in bits 1 to 6 of the first byte, so type 19 is written 0x26. The second byte
    // 1 means layer 0 and temporal id 0, the plainest valid header.
    const auto cls = h26x::unit_kind(Codec::h265, std::vector<uint8_t>{static_cast<uint8_t>(type << 1), 1});
    ASSERT_TRUE(cls) << int{type};
    EXPECT_EQ(cls->kind, expected) << int{type};
    EXPECT_EQ(cls->header_length, 2u);
  }
  struct Case {
    std::vector<uint8_t> unit;
    std::optional<UnitKind> kind;
  };
  // All rows but the first vary the two header bytes around type 19. The second byte holds five
  // low layer bits and three temporal bits: 0x09 is 00001 001, layer 1, and 0x07 is 00000 111,
  // layer 0. A unit of another layer is valid but counts as Other, so its slices do not mix with
  // the base picture.
  const Case cases[] = {
      {{0x26}, std::nullopt},                // one byte
      {{0xA6, 0x01}, std::nullopt},          // forbidden bit
      {{0x26, 0x00}, std::nullopt},          // nuh_temporal_id_plus1 0: invalid, not other
      {{0x27, 0x01}, UnitKind::Other},       // layer id's top bit in the first byte
      {{0x26, 0x09}, UnitKind::Other},       // layer id in the second byte
      {{0x26, 0x07, 0xAA}, UnitKind::Slice}, // temporal id 6
  };
  for (const Case& c : cases) {
    const auto cls = h26x::unit_kind(Codec::h265, c.unit);
    EXPECT_EQ(cls.has_value(), c.kind.has_value());
    // A mismatch in presence is already reported above; this guard only keeps an empty optional
    // from being read afterwards.
    if (cls && c.kind) {
      EXPECT_EQ(cls->kind, *c.kind);
    }
  }
}

TEST(H26xUnescaped, DropsOnlyBytesThatProtectZeros) {
  // A 3 is dropped when at least two zeros stand directly before it, and the zero count then
  // restarts. In 00 00 03 03 the first 3 goes, no zeros precede the second, and it stays. In 00 00
  // 03 00 00 03 the two zeros after the first dropped byte make the last one go as well.
  const std::pair<std::vector<uint8_t>, std::vector<uint8_t>> cases[] = {
      {{0x00, 0x00, 0x03, 0x01}, {0x00, 0x00, 0x01}},
      {{0x00, 0x00, 0x03, 0x03}, {0x00, 0x00, 0x03}},          // the count starts again
      {{0x00, 0x00, 0x00, 0x03, 0x00}, {0x00, 0x00, 0x00, 0x00}},  // after three zeros too
      {{0x00, 0x03, 0x00}, {0x00, 0x03, 0x00}},                // one zero protects nothing
      {{0x00, 0x00, 0x03, 0x00, 0x00, 0x03}, {0x00, 0x00, 0x00, 0x00}},
      {{0x00, 0x00, 0x03}, {0x00, 0x00}},
      {{}, {}},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(h26x::unescaped(in), out);
}

TEST(H26xBits, FixedWidthReadsAndTheirLimits) {
  // Six bytes are 48 bits. The first read takes the nibble D, and the next 32 bits begin inside a
  // byte: E, AD, BE, EF and the nibble 1, giving 0xEADBEEF1 and leaving 12 bits.
  const std::vector<uint8_t> bytes = {0xDE, 0xAD, 0xBE, 0xEF, 0x12, 0x34};
  h26x::Bits bits{bytes};
  // A read of zero bits succeeds with value 0 and moves nothing, so fields whose width is derived
  // and may be 0 need no special case.
  EXPECT_EQ(bits.bits(0), 0u);
  EXPECT_EQ(bits.position, 0u);
  EXPECT_EQ(bits.bits(4), 0xDu);
  EXPECT_EQ(bits.bits(32), 0xEADBEEF1u);
  EXPECT_EQ(bits.position, 36u);
  EXPECT_FALSE(bits.bits(13));  // 12 left
  EXPECT_EQ(bits.position, 48u);  // a failed read still consumes

  // A count above 32 reads 32 bits; longer fields go through skip.
  h26x::Bits wide{bytes};
  EXPECT_EQ(wide.bits(40), 0xDEADBEEFu);
  EXPECT_EQ(wide.position, 32u);
  h26x::Bits skipping{bytes};
  EXPECT_TRUE(skipping.skip(40));
  EXPECT_EQ(skipping.bits(8), 0x34u);
  // The skip and the 8-bit read used up all 48 bits, so one bit more must fail.
  EXPECT_FALSE(skipping.skip(1));
}

TEST(H26xBits, ExpGolombCodes) {
  BitWriter w;
  // The last value is the largest with 31 leading zeros: 0xFFFFFFFE plus 1 is 0xFFFFFFFF, a full
  // 32-bit number. Small values check the plain form, where 7 is coded as 0001000.
  const uint32_t values[] = {0, 1, 2, 3, 7, 254, 255, 65535, 0xFFFFFFFEu};
  for (const uint32_t v : values) w.ue(v);
  // Positive v is coded as unsigned 2v - 1 and the rest as -2v. So 2147483647 becomes 0xFFFFFFFD
  // and -2147483647 becomes 0xFFFFFFFE, which reaches the top of the unsigned range from the
  // signed side.
  const int32_t signed_values[] = {0, 1, -1, 2, -2, 2147483647, -2147483647};
  for (const int32_t v : signed_values) w.se(v);
  const auto& data = w.data();
  h26x::Bits bits{data};
  // The codes are read back in the order they were written with nothing between them, so a single
  // wrong code length also spoils the values that follow.
  for (const uint32_t v : values) EXPECT_EQ(bits.ue(), v);
  for (const int32_t v : signed_values) EXPECT_EQ(bits.se(), v);

  // 32 leading zeros are refused; so is a code cut short.
  const std::vector<uint8_t> zeros = {0, 0, 0, 0, 0x80, 0, 0, 0, 0};
  h26x::Bits too_long{zeros};
  EXPECT_FALSE(too_long.ue());
  const std::vector<uint8_t> cut = {0x00, 0x01};  // 15 zeros, a one, no suffix
  h26x::Bits short_code{cut};
  EXPECT_FALSE(short_code.ue());
  // The 15 zeros and the one take all 16 bits, and the 15-bit suffix has nothing left. The
  // position stands at the end, as after any failed read that runs out of bits.
  EXPECT_EQ(short_code.position, 16u);
}

TEST(H26xBits, SkipsScalingListsAndProfileTierLevel) {
  // A list that ends early (next becomes 0) and one that reads all 16 deltas.
  BitWriter w;
  // The running value starts at 8: 8 + 2 is 10, then 10 - 10 is 0, which ends the list. Only these
  // two codes are used even though the list has 64 places.
  w.se(2).se(-10);
  // The running value alternates between 9 and 8 and does not reach 0, so all 16 deltas must be
  // consumed.
  for (int i = 0; i < 16; ++i) w.se(i % 2 == 0 ? 1 : -1);
  // A marker after both lists. It reads back as 0x15 only if each skip ended on exactly the right
  // bit.
  w.u(5, 0x15);
  h26x::Bits bits{w.data()};
  EXPECT_TRUE(h26x::skip_scaling_list(bits, 64));
  EXPECT_TRUE(h26x::skip_scaling_list(bits, 16));
  EXPECT_EQ(bits.bits(5), 0x15u);
  // The first byte holds the whole code for 2, which is 00100, and only three bits of the next
  // one, so the skip fails inside the second delta.
  h26x::Bits cut{std::span(w.data()).first(1)};
  EXPECT_FALSE(h26x::skip_scaling_list(cut, 16));

  // Two sub-layers: the first with profile and level, the second with level only.
  BitWriter p;
  // The general part is 96 bits: 88 of profile data and 8 of level.
  p.u(32, 0).u(32, 0).u(32, 0);
  // Two presence flags for each of the two sub-layers, then 12 bits of padding. The padding fills
  // the flag area up to eight pairs: six unused pairs of two bits.
  p.flag(true).flag(true).flag(false).flag(true).u(12, 0);
  // The first sub-layer takes 88 profile bits and 8 level bits, the second just the last 8. The
  // marker 0xC3 follows directly.
  p.u(32, 0).u(32, 0).u(24, 0).u(8, 0).u(8, 0);
  p.u(8, 0xC3);
  h26x::Bits ptl{p.data()};
  EXPECT_TRUE(h26x::skip_profile_tier_level(ptl, 2));
  EXPECT_EQ(ptl.bits(8), 0xC3u);
  h26x::Bits plain{p.data()};
  EXPECT_TRUE(h26x::skip_profile_tier_level(plain, 0));
  // With no sub-layers neither flags nor padding are coded, so reading stops right after the 96
  // general bits.
  EXPECT_EQ(plain.position, 96u);
  // Eleven bytes hold the 88 profile bits but not the level byte.
  h26x::Bits short_ptl{std::span(p.data()).first(11)};
  EXPECT_FALSE(h26x::skip_profile_tier_level(short_ptl, 0));
  // The data is the same as before, so it is the count that is refused here: six sub-layers beyond
  // the first is the most allowed.
  h26x::Bits seven{p.data()};
  EXPECT_FALSE(h26x::skip_profile_tier_level(seven, 7));
}

// ---------------------------------------------------------------------------------------------
// H.264 parameter sets and records

TEST(H264SequenceSet, BaselineAndHighProfilesReadTheirOwnFields) {
  AvcSpsFields baseline;
  baseline.profile_idc = 66;
  baseline.chroma_format_idc = 2;  // not written for this profile
  baseline.log2_max_frame_num_minus4 = 3;
  // Profile 66 codes no chroma fields. The builder leaves out the 2 set above and the reader falls
  // back to format 1, which is 4:2:0. The frame number width is the coded 3 plus 4.
  const auto b = h26x::read_sequence_set(test_support::avc_sps(baseline).bytes);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->chroma_info_present);
  EXPECT_EQ(b->chroma_format_idc, 1u);
  EXPECT_EQ(b->frame_num_bits, 7u);

  // Copied from the baseline fields so that the chroma format of 2 and the width of 7 carry over;
  // the change of profile alone makes the chroma format coded.
  AvcSpsFields high = baseline;
  high.profile_idc = 100;
  high.bit_depth_luma_minus8 = 2;
  high.bit_depth_chroma_minus8 = 2;
  // The scaling lists come before the frame number bits. If they were skipped wrongly,
  // frame_num_bits would no longer read as 7.
  high.scaling_matrix = true;
  const auto h = h26x::read_sequence_set(test_support::avc_sps(high).bytes);
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->chroma_info_present);
  EXPECT_EQ(h->chroma_format_idc, 2u);
  EXPECT_EQ(h->bit_depth_luma_minus8, 2u);
  EXPECT_EQ(h->frame_num_bits, 7u);

  // The high profile's bytes read as baseline put the chroma fields where the frame number
  // bits belong.
  auto as_baseline = test_support::avc_sps(high).bytes;
  // Byte 0 is the unit header and byte 1 the profile, so this changes how the reader interprets
  // the remaining bytes without moving any of them.
  as_baseline[1] = 66;
  const auto misread = h26x::read_sequence_set(as_baseline);
  // Misaligned fields may fail to read or may give some other width; both are accepted. A width of
  // 7 would mean that the profile had no influence on the layout.
  EXPECT_TRUE(!misread || misread->frame_num_bits != 7u);

  AvcSpsFields four_four_four = high;
  four_four_four.profile_idc = 244;
  four_four_four.chroma_format_idc = 3;
  // This flag is coded only for chroma format 3. It is one extra bit ahead of the bit depths, so
  // the width check below also shows that it was consumed.
  four_four_four.separate_colour_plane = true;
  const auto f = h26x::read_sequence_set(test_support::avc_sps(four_four_four).bytes);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->separate_colour_plane);
  EXPECT_EQ(f->frame_num_bits, 7u);
}

TEST(H264SequenceSet, SizesAfterCropping) {
  // The fields are in the order of the table rows. The crop entries are left, right, top and
  // bottom in coded crop units, while width and height are the expected sample counts after
  // cropping.
  struct Case {
    const char* name;
    uint8_t profile = 100;
    uint32_t chroma = 1;
    uint32_t width_mbs_minus1;
    uint32_t height_units_minus1;
    bool frames_only;
    uint32_t crop[4];
    uint32_t width, height, mbs;
  };
  // The crop unit depends on chroma format and field coding. For 1080p, 68 rows of macroblocks are
  // 1088 lines and 4 units of 2 lines leave 1080. For 1080i, 34 map units count double, and 2
  // units of 4 lines leave the same. In 4:2:2 the width 176 loses 2 units of 2 columns, giving
  // 172, while 112 lines lose 6 single lines, giving 106. A crop beyond the picture gives 0
  // instead of wrapping round.
  const Case cases[] = {
      {"1080p 4:2:0", 100, 1, 119, 67, true, {0, 0, 0, 4}, 1920, 1080, 120 * 68},
      {"1080i 4:2:0, crop unit 4", 100, 1, 119, 33, false, {0, 0, 0, 2}, 1920, 1080, 120 * 68},
      {"4:2:2 crops rows singly", 122, 2, 10, 6, true, {1, 1, 0, 6}, 172, 106, 11 * 7},
      {"4:4:4 crops singly", 244, 3, 10, 6, true, {1, 1, 1, 1}, 174, 110, 11 * 7},
      {"crop larger than the picture", 100, 1, 0, 0, true, {5, 5, 9, 0}, 0, 0, 1},
      {"crop sums stop at 2^32 - 1", 100, 1, 0, 0, true, {0xFFFFFFFE, 0xFFFFFFFE, 0, 0}, 0, 16, 1},
      {"1024 by 1024 macroblocks", 100, 1, 1023, 1023, true, {0, 0, 0, 0}, 16384, 16384, 1024 * 1024},
  };
  for (const Case& c : cases) {
    AvcSpsFields f;
    f.profile_idc = c.profile;
    f.chroma_format_idc = c.chroma;
    f.width_mbs_minus1 = c.width_mbs_minus1;
    f.height_map_units_minus1 = c.height_units_minus1;
    f.frame_mbs_only = c.frames_only;
    // The sum is only compared with zero. For the row with two values of 0xFFFFFFFE it wraps to
    // 0xFFFFFFFC, which still turns cropping on.
    f.cropping = c.crop[0] + c.crop[1] + c.crop[2] + c.crop[3] != 0;
    f.crop_left = c.crop[0];
    f.crop_right = c.crop[1];
    f.crop_top = c.crop[2];
    f.crop_bottom = c.crop[3];
    const auto s = h26x::read_sequence_set(test_support::avc_sps(f).bytes);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->width, c.width) << c.name;
    EXPECT_EQ(s->height, c.height) << c.name;
    // The macroblock count is that of the whole frame before cropping, because slice addresses are
    // checked against it: 1920 by 1080 still has 120 by 68.
    EXPECT_EQ(s->picture_size_mbs, c.mbs) << c.name;
    EXPECT_EQ(s->frame_mbs_only, c.frames_only) << c.name;
  }
}

TEST(H264SequenceSet, PictureOrderCountKinds) {
  AvcSpsFields f;
  f.poc_type = 1;
  f.offset_for_non_ref_pic = -3;
  // The values have both signs and include the largest int32, so that sign mapping and range are
  // checked together. The list length is coded ahead of the values.
  f.offset_for_ref_frame = {5, -7, 2147483647};
  const auto one = h26x::read_sequence_set(test_support::avc_sps(f).bytes);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->poc_type, 1);
  EXPECT_EQ(one->offset_for_non_ref_pic, -3);
  EXPECT_EQ(one->offset_for_ref_frame, (std::vector<int32_t>{5, -7, 2147483647}));

  // 255 is the longest cycle that is accepted; the limits test below shows 256 refused.
  f.offset_for_ref_frame.assign(255, 1);
  const auto full_cycle = h26x::read_sequence_set(test_support::avc_sps(f).bytes);
  ASSERT_TRUE(full_cycle);
  EXPECT_EQ(full_cycle->offset_for_ref_frame.size(), 255u);

  // Resets the fields so that the offsets of type 1 do not reach the next cases.
  f = {};
  f.poc_type = 2;
  const auto two = h26x::read_sequence_set(test_support::avc_sps(f).bytes);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->poc_type, 2);
  // Type 2 derives order from the frame number and codes no low bits, so their width must be 0 and
  // a slice reader takes none.
  EXPECT_EQ(two->poc_lsb_bits, 0u);

  f.poc_type = 0;
  f.log2_max_poc_lsb_minus4 = 12;
  const auto zero = h26x::read_sequence_set(test_support::avc_sps(f).bytes);
  ASSERT_TRUE(zero);
  // The coded 12 plus 4 gives 16, the widest order count accepted.
  EXPECT_EQ(zero->poc_lsb_bits, 16u);
}

TEST(H264SequenceSet, EveryLimitHoldsAndOnePastIsRefused) {
  struct Case {
    const char* name;
    // Each setter chooses between the last accepted value and the first refused one, so both sides
    // of a limit sit in one row and use otherwise equal fields.
    std::function<void(AvcSpsFields&, bool past)> set;
  };
  const Case cases[] = {
      {"seq_parameter_set_id 31/32", [](AvcSpsFields& f, bool past) { f.id = past ? 32 : 31; }},
      {"chroma_format_idc 3/4", [](AvcSpsFields& f, bool past) { f.chroma_format_idc = past ? 4 : 3; }},
      {"luma bit depth 6/7", [](AvcSpsFields& f, bool past) { f.bit_depth_luma_minus8 = past ? 7 : 6; }},
      {"chroma bit depth 6/7", [](AvcSpsFields& f, bool past) { f.bit_depth_chroma_minus8 = past ? 7 : 6; }},
      {"frame number bits 16/17", [](AvcSpsFields& f, bool past) { f.log2_max_frame_num_minus4 = past ? 13 : 12; }},
      {"order count bits 16/17", [](AvcSpsFields& f, bool past) { f.log2_max_poc_lsb_minus4 = past ? 13 : 12; }},
      {"order count type 2/3", [](AvcSpsFields& f, bool past) { f.poc_type = past ? 3 : 2; }},
      {"cycle of 255/256 frames",
       [](AvcSpsFields& f, bool past) {
         // The offset list is coded only for order count type 1; under another type its length
         // would not be written and the limit would go untested.
         f.poc_type = 1;
         f.offset_for_ref_frame.assign(past ? 256 : 255, 0);
       }},
      {"width 1,024/1,025 macroblocks", [](AvcSpsFields& f, bool past) { f.width_mbs_minus1 = past ? 1024 : 1023; }},
      {"height 1,024/1,025 macroblocks",
       [](AvcSpsFields& f, bool past) { f.height_map_units_minus1 = past ? 1024 : 1023; }},
      {"field height 1,024/1,026 macroblocks",
       [](AvcSpsFields& f, bool past) {
         // Without frame_mbs_only, each map unit covers two macroblock rows: 512 units make 1,024
         // rows, and 513 make 1,026. The limit is therefore on the frame height and not on the
         // coded number.
         f.frame_mbs_only = false;
         f.height_map_units_minus1 = past ? 512 : 511;
       }},
  };
  for (const Case& c : cases) {
    for (const bool past : {false, true}) {
      // Fresh defaults for each run, so a refusal can come only from the one field that was set.
      AvcSpsFields f;
      c.set(f, past);
      EXPECT_EQ(h26x::read_sequence_set(test_support::avc_sps(f).bytes).has_value(), !past)
          << c.name << (past ? " one past" : " at the limit");
    }
  }
  // Not a sequence set: another type, or the forbidden bit.
  auto unit = test_support::avc_sps({}).bytes;
  // 0x68 is type 8, a picture set header, placed on a body that would read well as a sequence set.
  unit[0] = 0x68;
  EXPECT_FALSE(h26x::read_sequence_set(unit));
  // 0xE7 keeps type 7 but sets the forbidden bit.
  unit[0] = 0xE7;
  EXPECT_FALSE(h26x::read_sequence_set(unit));
  unit[0] = 0x07;  // nal_ref_idc 0 is not looked at
  EXPECT_TRUE(h26x::read_sequence_set(unit));
}

TEST(H264SequenceSet, EveryCutIsAbsent) {
  // The variants take different paths through the set: defaults, baseline with an order count
  // cycle, scaling lists with field coding and cropping, and 4:4:4 with separate planes. A missing
  // end-of-data check in one optional part would show only in the variant that codes it.
  std::vector<AvcSpsFields> variants(4);
  variants[1].profile_idc = 66;
  variants[1].poc_type = 1;
  variants[1].offset_for_ref_frame = {1, 2, 3};
  variants[2].scaling_matrix = true;
  variants[2].frame_mbs_only = false;
  variants[2].cropping = true;
  variants[2].crop_bottom = 2;
  variants[3].profile_idc = 244;
  variants[3].chroma_format_idc = 3;
  variants[3].separate_colour_plane = true;
  variants[3].poc_type = 2;
  for (size_t i = 0; i < variants.size(); ++i) {
    // The builder reports in needed how many bytes hold the fields the reader uses. The unit can
    // be longer, and cuts inside that surplus must still read.
    const BuiltUnit u = test_support::avc_sps(variants[i]);
    expect_cuts(u.bytes, u.needed, [](std::span<const uint8_t> b) { return h26x::read_sequence_set(b); },
                "sequence set " + std::to_string(i));
  }
}

TEST(H264PictureSet, FieldsLimitsAndCuts) {
  AvcPpsFields f;
  // 255 and 31 are the largest ids accepted, so this one unit also covers the upper limits; the
  // refusals one past them follow below.
  f.id = 255;
  f.sps_id = 31;
  f.bottom_field_pic_order_in_frame_present = true;
  const BuiltUnit u = test_support::avc_pps(f);
  const auto p = h26x::read_picture_set(u.bytes);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->id, 255u);
  EXPECT_EQ(p->sequence_set_id, 31u);
  EXPECT_TRUE(p->bottom_field_pic_order_in_frame_present);
  expect_cuts(u.bytes, u.needed, [](std::span<const uint8_t> b) { return h26x::read_picture_set(b); },
              "picture set");

  f.id = 256;
  EXPECT_FALSE(h26x::read_picture_set(test_support::avc_pps(f).bytes));
  // Put back in range, so that the next refusal is due to the sequence set id alone.
  f.id = 0;
  f.sps_id = 32;
  EXPECT_FALSE(h26x::read_picture_set(test_support::avc_pps(f).bytes));
  auto wrong_type = test_support::avc_pps({}).bytes;
  // 0x67 is type 7, so a picture set body behind a sequence set header must be refused.
  wrong_type[0] = 0x67;
  EXPECT_FALSE(h26x::read_picture_set(wrong_type));
}

TEST(H264DecoderRecord, ReadsSetsAndRefusesBrokenRecords) {
  const Unit sps0 = test_support::avc_sps({}).bytes;
  AvcSpsFields second;
  second.id = 1;
  // 45 macroblocks of 16 samples give the width 720 by which the second sequence set is recognised
  // below.
  second.width_mbs_minus1 = 44;
  const Unit sps1 = test_support::avc_sps(second).bytes;
  const Unit pps0 = test_support::avc_pps({}).bytes;
  // Picture set 4 names sequence set 1. The two ids differ, so a lookup that mixes them up cannot
  // pass.
  AvcPpsFields names_1;
  names_1.id = 4;
  names_1.sps_id = 1;
  const Unit pps4 = test_support::avc_pps(names_1).bytes;

  // The record stores the length size minus one. The missing value 2 would mean three-byte lengths
  // and is among the refused records below.
  for (const auto& [field, size] : {std::pair{0u, 1u}, {1u, 2u}, {3u, 4u}}) {
    const auto c = Configuration::from_decoder_record(test_support::avcc_record(field, {sps0, sps1}, {pps0, pps4}));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->codec, Codec::h264);
    EXPECT_EQ(c->unit_length_size, size);
    EXPECT_EQ(c->sequence_sets.size(), 2u);
    EXPECT_TRUE(c->hevc_sequence_sets.empty());
    // The lookup takes a picture set id and follows it to the sequence set that it names: 4 leads
    // to 1, which is 720 wide.
    const auto sets = c->sets_of(4);
    ASSERT_TRUE(sets);
    EXPECT_EQ(sets->sequence->id, 1u);
    EXPECT_EQ(sets->sequence->width, 720u);
    // There is a sequence set with id 1 but no picture set with that id, so nothing may be found.
    EXPECT_FALSE(c->sets_of(1));
  }

  AvcPpsFields names_3;
  names_3.sps_id = 3;
  const Unit pps_of_3 = test_support::avc_pps(names_3).bytes;
  auto version_2 = test_support::avcc_record(3, {sps0}, {pps0});
  version_2[0] = 2;
  auto bad_sps = sps0;
  // Byte 4 follows the header, profile, constraint and level bytes, so the id starts here. Eight
  // leading zeros make the coded value at least 255.
  bad_sps[4] = 0x00;  // seq_parameter_set_id far beyond 31
  // Each record is close to a valid one and differs in a single point. One unreadable set is
  // enough to refuse the whole record, even if another set in it is good.
  const std::pair<const char*, std::vector<uint8_t>> refused[] = {
      {"three-byte lengths", test_support::avcc_record(2, {sps0}, {pps0})},
      {"picture set names a missing sequence set", test_support::avcc_record(3, {sps0}, {pps_of_3})},
      {"no picture set", test_support::avcc_record(3, {sps0}, {})},
      {"no sequence set", test_support::avcc_record(3, {}, {pps0})},
      {"version 2", version_2},
      {"a sequence set that does not read", test_support::avcc_record(3, {sps0, bad_sps}, {pps0})},
  };
  for (const auto& [name, record] : refused) EXPECT_FALSE(Configuration::from_decoder_record(record)) << name;

  // Bytes after the picture sets are ignored; every cut before their end is absent.
  auto record = test_support::avcc_record(3, {sps0, sps1}, {pps0, pps4});
  // Measured before the extra bytes are added, so it marks the end of the picture sets. From there
  // on, each longer cut must give a configuration.
  const size_t whole = record.size();
  record.insert(record.end(), {0xFD, 0xF8, 0xF8, 0x00});
  expect_cuts(record, whole, [](std::span<const uint8_t> b) { return Configuration::from_decoder_record(b); },
              "avcC");
}

// ---------------------------------------------------------------------------------------------
// H.265 parameter sets and records

HevcSpsFields hd_sps() {
  HevcSpsFields f;
  f.width = 1920;
  f.height = 1088;
  // Four units of two lines in 4:2:0 take the coded 1088 lines down to 1080.
  f.conf_bottom = 4;
  return f;
}

TEST(H265Record, ReadsVpsSpsPpsAndTheBlockGrid) {
  // The first argument is again the length size minus one, and 32, 33 and 34 are the unit types of
  // the video, sequence and picture parameter sets.
  const auto c = Configuration::from_hevc_record(test_support::hvcc_record(
      3, {{32, {test_support::hevc_vps()}}, {33, {test_support::hevc_sps(hd_sps()).bytes}},
          {34, {test_support::hevc_pps({}).bytes}}}));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->codec, Codec::h265);
  EXPECT_EQ(c->unit_length_size, 4);
  ASSERT_EQ(c->hevc_sequence_sets.size(), 1u);
  ASSERT_EQ(c->hevc_picture_sets.size(), 1u);
  // A configuration fills only the lists of its own codec; the H.264 lists stay empty here.
  EXPECT_TRUE(c->sequence_sets.empty());
  const auto& s = c->hevc_sequence_sets[0];
  EXPECT_EQ(s.width, 1920u);
  EXPECT_EQ(s.height, 1080u);
  // With 64-sample blocks, 1920 needs 30 columns and the coded 1088 lines need 17 rows, 510 blocks
  // in all. Numbers up to 509 take 9 bits, which is the width of a slice segment address.
  EXPECT_EQ(s.picture_size_ctbs, 30u * 17u);
  EXPECT_EQ(s.slice_address_bits, 9u);
  EXPECT_EQ(s.poc_lsb_bits, 8u);
}

TEST(H265Record, RefusesBrokenRecords) {
  const Unit vps = test_support::hevc_vps();
  const Unit sps = test_support::hevc_sps({}).bytes;
  const Unit pps = test_support::hevc_pps({}).bytes;
  HevcPpsFields names_2;
  names_2.sps_id = 2;
  auto not_a_pps = pps;
  // The unit now says it is a sequence set but stays in the array for picture sets; array type and
  // unit type have to agree.
  not_a_pps[0] = 33 << 1;
  // A record without arrays is 23 bytes: 22 of fixed fields and the array count. Dropping the last
  // byte leaves the count itself missing.
  auto exactly_22 = test_support::hvcc_record(3, {});
  exactly_22.pop_back();
  // The first row's last argument overrides the array count, so the reader expects a fourth array
  // after the data has ended.
  const std::pair<const char*, std::vector<uint8_t>> refused[] = {
      {"announces four arrays, holds three", test_support::hvcc_record(3, {{32, {vps}}, {33, {sps}}, {34, {pps}}}, 4)},
      {"no arrays", test_support::hvcc_record(3, {})},
      {"exactly 22 bytes", exactly_22},
      {"three-byte lengths", test_support::hvcc_record(2, {{33, {sps}}, {34, {pps}}})},
      {"no picture set", test_support::hvcc_record(3, {{33, {sps}}})},
      {"picture set names a missing sequence set",
       test_support::hvcc_record(3, {{33, {sps}}, {34, {test_support::hevc_pps(names_2).bytes}}})},
      {"a sequence set's entry that is not one", test_support::hvcc_record(3, {{33, {sps}}, {34, {not_a_pps}}})},
      {"a one-byte entry", test_support::hvcc_record(3, {{33, {sps, {0x42}}}, {34, {pps}}})},
  };
  for (const auto& [name, record] : refused) EXPECT_FALSE(Configuration::from_hevc_record(record)) << name;

  // An empty array and arrays of other types are passed over.
  EXPECT_TRUE(Configuration::from_hevc_record(
      test_support::hvcc_record(0, {{32, {}}, {33, {sps}}, {39, {{0x4E, 0x01, 0x05}}}, {34, {pps}}})));

  const auto record = test_support::hvcc_record(1, {{32, {vps}}, {33, {sps}}, {34, {pps}}});
  // The record ends with its last picture set, so all its bytes are needed and only the full
  // length reads, even though the video parameter set at the front goes unused.
  expect_cuts(record, record.size(), [](std::span<const uint8_t> b) { return Configuration::from_hevc_record(b); },
              "hvcC");
}

TEST(H265SequenceSet, EveryLimitHoldsAndOnePastIsRefused) {
  struct Case {
    const char* name;
    std::function<void(HevcSpsFields&, bool past)> set;
  };
  // For two rows the refused value lies below the limit instead of above: width 0 after 1, and
  // 8-sample blocks after 16. Block sizes come from a smallest block of 8 shifted by the coded
  // difference: 8 << 3 is 64 and accepted, 8 << 4 is 128 and refused.
  const Case cases[] = {
      {"sps id 15/16", [](HevcSpsFields& f, bool past) { f.id = past ? 16 : 15; }},
      {"chroma_format_idc 3/4", [](HevcSpsFields& f, bool past) { f.chroma_format_idc = past ? 4 : 3; }},
      {"width 16,384/16,385 samples", [](HevcSpsFields& f, bool past) { f.width = past ? 16385 : 16384; }},
      {"height 16,384/16,385 samples", [](HevcSpsFields& f, bool past) { f.height = past ? 16385 : 16384; }},
      {"width 1/0 samples", [](HevcSpsFields& f, bool past) { f.width = past ? 0 : 1; }},
      {"luma bit depth 16/17", [](HevcSpsFields& f, bool past) { f.bit_depth_luma_minus8 = past ? 9 : 8; }},
      {"chroma bit depth 16/17", [](HevcSpsFields& f, bool past) { f.bit_depth_chroma_minus8 = past ? 9 : 8; }},
      {"order count bits 16/17", [](HevcSpsFields& f, bool past) { f.log2_max_poc_lsb_minus4 = past ? 13 : 12; }},
      {"sub-layers 6/7", [](HevcSpsFields& f, bool past) { f.max_sub_layers_minus1 = past ? 7 : 6; }},
      {"block size 64/128", [](HevcSpsFields& f, bool past) { f.log2_diff_max_min_cb = past ? 4 : 3; }},
      {"block size 16/8",
       [](HevcSpsFields& f, bool past) {
         f.log2_diff_max_min_cb = past ? 0 : 1;
       }},
  };
  for (const Case& c : cases) {
    for (const bool past : {false, true}) {
      HevcSpsFields f;
      c.set(f, past);
      EXPECT_EQ(h26x::read_hevc_sequence_set(test_support::hevc_sps(f).bytes).has_value(), !past)
          << c.name << (past ? " one past" : " at the limit");
    }
  }
}

TEST(H265SequenceSet, SubLayersWindowsAndCuts) {
  HevcSpsFields layered;
  layered.max_sub_layers_minus1 = 3;
  // One pair for each sub-layer, saying whether its profile and its level are coded. The three
  // mixtures give each sub-layer a different length, so a wrong skip shifts all later fields.
  layered.sub_layers = {{true, true}, {false, true}, {true, false}};
  // Ordering information is then coded once instead of once for each sub-layer. Reading it four
  // times would run into the fields that follow.
  layered.ordering_info_for_all = false;
  layered.chroma_format_idc = 2;
  layered.conf_left = 1;
  layered.conf_right = 2;
  layered.conf_bottom = 3;
  layered.log2_min_cb_minus3 = 1;
  layered.log2_diff_max_min_cb = 1;  // 32-sample blocks
  const BuiltUnit u = test_support::hevc_sps(layered);
  const auto s = h26x::read_hevc_sequence_set(u.bytes);
  ASSERT_TRUE(s);
  // The window is (1 + 2) units of two columns, so 176 becomes 170.
  EXPECT_EQ(s->width, 176u - 6u);   // 4:2:2 crops columns in twos
  EXPECT_EQ(s->height, 104u - 3u);  // and rows singly
  // Partial blocks at the edges count as whole: 176 / 32 rounds up to 6 and 104 / 32 to 4. The 24
  // blocks need 5 address bits.
  EXPECT_EQ(s->picture_size_ctbs, 6u * 4u);
  EXPECT_EQ(s->slice_address_bits, 5u);
  expect_cuts(u.bytes, u.needed, [](std::span<const uint8_t> b) { return h26x::read_hevc_sequence_set(b); },
              "layered sequence set");

  HevcSpsFields tiny;
  tiny.width = 16;
  tiny.height = 16;
  // Turned off so that the default window does not cut into the 16 by 16 picture.
  tiny.conformance_window = false;
  const auto one_block = h26x::read_hevc_sequence_set(test_support::hevc_sps(tiny).bytes);
  ASSERT_TRUE(one_block);
  EXPECT_EQ(one_block->picture_size_ctbs, 1u);
  // One block can have only address 0, so no bits are spent on it. This is where the zero-width
  // read of the bit reader is needed.
  EXPECT_EQ(one_block->slice_address_bits, 0u);

  HevcSpsFields four_four_four;
  four_four_four.chroma_format_idc = 3;
  four_four_four.separate_colour_plane = true;
  const auto planes = h26x::read_hevc_sequence_set(test_support::hevc_sps(four_four_four).bytes);
  ASSERT_TRUE(planes);
  EXPECT_TRUE(planes->separate_colour_plane);
  // The default window takes two units from 104 lines. In 4:4:4 these are two lines; with 4:2:0
  // units the result would be 100.
  EXPECT_EQ(planes->height, 102u);  // 4:4:4 crops rows singly

  HevcSpsFields huge_window;
  // The largest value the code can carry, given on both sides. Sum and scaling must not wrap back
  // to a small crop; the set still reads, with width 0.
  huge_window.conf_left = 0xFFFFFFFE;
  huge_window.conf_right = 0xFFFFFFFE;
  const auto zero_width = h26x::read_hevc_sequence_set(test_support::hevc_sps(huge_window).bytes);
  ASSERT_TRUE(zero_width);
  EXPECT_EQ(zero_width->width, 0u);
}

TEST(H265PictureSet, FieldsLimitsAndCuts) {
  HevcPpsFields f;
  // 63, 15 and 7 are the largest values accepted or codable for these fields; the extra header bit
  // count is a 3-bit number.
  f.id = 63;
  f.sps_id = 15;
  f.dependent_slice_segments = true;
  f.output_flag_present = true;
  f.extra_slice_header_bits = 7;
  const BuiltUnit u = test_support::hevc_pps(f);
  const auto p = h26x::read_hevc_picture_set(u.bytes);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->id, 63u);
  EXPECT_EQ(p->sequence_set_id, 15u);
  EXPECT_TRUE(p->dependent_slice_segments_enabled);
  EXPECT_TRUE(p->output_flag_present);
  EXPECT_EQ(p->num_extra_slice_header_bits, 7u);
  expect_cuts(u.bytes, u.needed, [](std::span<const uint8_t> b) { return h26x::read_hevc_picture_set(b); },
              "picture set");
  f.id = 64;
  EXPECT_FALSE(h26x::read_hevc_picture_set(test_support::hevc_pps(f).bytes));
  // Back in range, so that the refusal below rests on the sequence set id.
  f.id = 0;
  f.sps_id = 16;
  EXPECT_FALSE(h26x::read_hevc_picture_set(test_support::hevc_pps(f).bytes));
}

// ---------------------------------------------------------------------------------------------
// Slice headers

struct AvcStream {
  // The same two field sets produce both the record and the slices, because a slice header's
  // layout depends on them. After a change to either, config() must be called again, or the reader
  // would use old widths for new slices.
  AvcSpsFields sps;
  AvcPpsFields pps;
  Configuration config() const {
    // The result is used without a check, so a test must give these structs only fields that make
    // a readable record.
    return *Configuration::from_decoder_record(
        test_support::avcc_record(3, {test_support::avc_sps(sps).bytes}, {test_support::avc_pps(pps).bytes}));
  }
  Unit slice(const AvcSliceFields& f) const { return test_support::avc_slice(f, sps, pps).bytes; }
};

TEST(H264Slice, ReadsTheFirstFieldsOfEachOrderCountType) {
  AvcStream s;
  // Adds a signed delta after the order count in frame slices, which the reader returns in delta1.
  s.pps.bottom_field_pic_order_in_frame_present = true;
  AvcSliceFields f;
  f.nal_unit_type = 1;
  f.nal_ref_idc = 0;
  // Slice types 5 to 9 mean the same as 0 to 4 with the promise that the whole picture uses that
  // type, so 6 counts as 1.
  f.slice_type = 6;  // B
  f.first_mb = 40;
  f.frame_num = 9;
  f.poc_lsb = 37;
  f.delta_bottom = -1;
  const auto h = h26x::read_slice(s.slice(f), s.config());
  ASSERT_TRUE(h);
  EXPECT_EQ(h->address, 40u);
  EXPECT_EQ(h->frame_num, 9u);
  EXPECT_EQ(h->poc_lsb, 37u);
  EXPECT_EQ(h->delta1, -1);
  EXPECT_EQ(h->field, Field::frame);
  EXPECT_FALSE(h->intra || h->idr || h->reference || h->dependent);
  EXPECT_EQ(h->nal_unit_type, 1);

  AvcStream fields;
  fields.sps.frame_mbs_only = false;
  fields.sps.poc_type = 1;
  // Each slice then carries a colour plane id ahead of the frame number. If those bits were not
  // skipped, the field flags and deltas below would read wrongly.
  fields.sps.separate_colour_plane = true;
  fields.sps.profile_idc = 244;
  // The plane flag set above is coded only with chroma format 3 and a profile that has chroma
  // fields, so the three settings belong together.
  fields.sps.chroma_format_idc = 3;
  fields.pps.bottom_field_pic_order_in_frame_present = true;
  AvcSliceFields field;
  field.field_pic = true;
  field.bottom_field = true;
  field.delta0 = 12;
  field.delta1 = 99;  // not coded for a field slice
  const auto b = h26x::read_slice(fields.slice(field), fields.config());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->field, Field::bottom);
  EXPECT_EQ(b->delta0, 12);
  EXPECT_EQ(b->delta1, 0);
  // The slice fields keep their default type, an intra slice of an IDR reference picture.
  EXPECT_TRUE(b->idr && b->intra && b->reference);

  // The same fields as a frame slice: the second delta is now coded and 99 comes back. The bottom
  // flag is still set in the struct but is not written for a frame.
  field.field_pic = false;
  const auto frame = h26x::read_slice(fields.slice(field), fields.config());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->field, Field::frame);
  EXPECT_EQ(frame->delta1, 99);
}

TEST(H264Slice, RefusesWhatNoIntactSliceHolds) {
  AvcStream s;  // 11 by 7 macroblocks
  AvcStream fields;
  fields.sps.frame_mbs_only = false;
  // Four map units count double, so a frame has 88 macroblocks and each field 44. The table uses
  // 43 as the last address and 44 as the first one past it.
  fields.sps.height_map_units_minus1 = 3;  // 11 by 8 macroblocks in a frame
  struct Case {
    const char* name;
    // Each case carries its stream because the address limit depends on it; slices and
    // configuration must come from the same one.
    const AvcStream* stream;
    AvcSliceFields f;
    bool present;
  };
  // Starts from a default slice that reads well and applies one change, so that each row tests a
  // single condition.
  auto slice = [](auto change) {
    AvcSliceFields f;
    change(f);
    return f;
  };
  // An IDR picture must be intra, have frame number 0 and be a reference, and the first three rows
  // break one of these each. Type 9 counts as 4, SI, which is intra, so it is accepted. The frame
  // stream has 77 macroblocks, addressed 0 to 76.
  const Case cases[] = {
      {"IDR of type P", &s, slice([](AvcSliceFields& f) { f.slice_type = 5; }), false},
      {"IDR with frame_num 3", &s, slice([](AvcSliceFields& f) { f.frame_num = 3; }), false},
      {"IDR with nal_ref_idc 0", &s, slice([](AvcSliceFields& f) { f.nal_ref_idc = 0; }), false},
      {"IDR of type SI", &s, slice([](AvcSliceFields& f) { f.slice_type = 9; }), true},
      {"slice_type 10", &s, slice([](AvcSliceFields& f) { f.slice_type = 10; }), false},
      {"unknown picture set", &s, slice([](AvcSliceFields& f) { f.pps_id = 1; }), false},
      {"last macroblock", &s, slice([](AvcSliceFields& f) { f.first_mb = 76; }), true},
      {"macroblock past the picture", &s, slice([](AvcSliceFields& f) { f.first_mb = 77; }), false},
      {"last macroblock of a field", &fields,
       slice([](AvcSliceFields& f) {
         f.field_pic = true;
         f.first_mb = 43;
       }),
       true},
      {"past the field", &fields,
       slice([](AvcSliceFields& f) {
         f.field_pic = true;
         f.first_mb = 44;
       }),
       false},
      {"data partition", &s, slice([](AvcSliceFields& f) { f.nal_unit_type = 2; }), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(h26x::read_slice(c.stream->slice(c.f), c.stream->config()).has_value(), c.present) << c.name;
  }
  EXPECT_FALSE(h26x::read_slice(std::vector<uint8_t>{}, s.config()));

  AvcSliceFields f;
  // A P slice that is not IDR, so frame number and order count have values of their own and are
  // fully covered by the cuts.
  f.nal_unit_type = 1;
  f.slice_type = 0;
  f.frame_num = 2;
  f.poc_lsb = 5;
  const BuiltUnit u = test_support::avc_slice(f, s.sps, s.pps);
  const Configuration config = s.config();
  expect_cuts(u.bytes, u.needed, [&](std::span<const uint8_t> b) { return h26x::read_slice(b, config); },
              "slice");
}

// The H.265 counterpart of AvcStream under the same rule: the slice layout follows the sets, so
// configuration and slices must be made from the same fields. The record leaves out the video
// parameter set, which the reader does not require.
struct HevcStream {
  HevcSpsFields sps;
  HevcPpsFields pps;
  Configuration config() const {
    return *Configuration::from_hevc_record(test_support::hvcc_record(
        3, {{33, {test_support::hevc_sps(sps).bytes}}, {34, {test_support::hevc_pps(pps).bytes}}}));
  }
  Unit slice(const HevcSliceFields& f) const { return test_support::hevc_slice(f, sps, pps).bytes; }
};

TEST(H265Slice, SegmentsTypesAndReferences) {
  HevcStream s;
  s.sps = hd_sps();
  s.pps.dependent_slice_segments = true;
  s.pps.output_flag_present = true;
  // Two reserved bits and an output flag now stand between the picture set id and the order count.
  // The order count of 200 below comes out right only if both are skipped.
  s.pps.extra_slice_header_bits = 2;
  const Configuration config = s.config();

  HevcSliceFields trail;
  trail.nal_unit_type = 1;
  trail.slice_type = 0;
  trail.poc_lsb = 200;
  const auto t = h26x::read_slice(s.slice(trail), config);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->poc_lsb, 200u);
  EXPECT_EQ(t->address, 0u);
  EXPECT_FALSE(t->intra);
  EXPECT_TRUE(t->reference);
  EXPECT_EQ(t->field, Field::frame);

  HevcSliceFields dependent = trail;
  dependent.first_in_picture = false;
  dependent.dependent = true;
  dependent.address = 509;
  const auto d = h26x::read_slice(s.slice(dependent), config);
  ASSERT_TRUE(d);
  // A dependent segment's header ends after the address. With no slice type of its own it reports
  // intra, so it cannot clear a picture's all-intra result, and its order count stays 0.
  EXPECT_TRUE(d->dependent && d->intra);
  EXPECT_EQ(d->poc_lsb, 0u);
  // 509 is the last of the 510 blocks; the table below shows 510 refused.
  EXPECT_EQ(d->address, 509u);

  struct Case {
    const char* name;
    HevcSliceFields f;
    bool present;
  };
  auto with = [&](auto change) {
    HevcSliceFields f = trail;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"CRA with a B slice", with([](HevcSliceFields& f) { f.nal_unit_type = 21; }), false},
      {"CRA with an I slice",
       with([](HevcSliceFields& f) {
         f.nal_unit_type = 21;
         f.slice_type = 2;
       }),
       true},
      {"slice_type 3", with([](HevcSliceFields& f) { f.slice_type = 3; }), false},
      {"segment address 0 after the first",
       with([](HevcSliceFields& f) {
         f.first_in_picture = false;
         f.address = 0;
       }),
       false},
      {"segment address past the picture",
       with([](HevcSliceFields& f) {
         f.first_in_picture = false;
         f.address = 510;
       }),
       false},
      {"unknown picture set", with([](HevcSliceFields& f) { f.pps_id = 1; }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(h26x::read_slice(s.slice(c.f), config).has_value(), c.present) << c.name;

  // Reference pictures by type and temporal id; IDR units carry no order count.
  struct Ref {
    uint8_t type;
    uint8_t tid_plus1;
    bool reference;
  };
  // The rows show three ways to lose the reference mark: an even type below 10, one of the leading
  // picture types 6 to 9 even when odd, or a temporal id above 0, as in {1, 2, false}. Types from
  // 16 on at temporal id 0 are references.
  const Ref refs[] = {{0, 1, false}, {1, 1, true}, {1, 2, false}, {4, 1, false}, {5, 1, true},
                      {6, 1, false}, {7, 1, false}, {8, 1, false}, {9, 1, false}, {16, 1, true},
                      {19, 1, true}, {20, 1, true}, {21, 1, true}};
  for (const Ref& r : refs) {
    HevcSliceFields f;
    f.nal_unit_type = r.type;
    f.temporal_id_plus1 = r.tid_plus1;
    f.slice_type = 2;
    f.poc_lsb = 3;
    const auto h = h26x::read_slice(s.slice(f), config);
    ASSERT_TRUE(h) << int{r.type};
    EXPECT_EQ(h->reference, r.reference) << int{r.type};
    EXPECT_EQ(h->nal_unit_type, r.type);
    EXPECT_EQ(h->idr, r.type == 19 || r.type == 20);
    // IDR types 19 and 20 code no order count, so the 3 given above is not written and reads as 0.
    EXPECT_EQ(h->poc_lsb, h->idr ? 0u : 3u) << int{r.type};
  }

  const BuiltUnit u = test_support::hevc_slice(trail, s.sps, s.pps);
  expect_cuts(u.bytes, u.needed, [&](std::span<const uint8_t> b) { return h26x::read_slice(b, config); },
              "slice segment");
}

// ---------------------------------------------------------------------------------------------
// Samples

struct AvcSample {
  // Must stay the first member: configuration and both units are initialised from it in
  // declaration order. Changing the stream of a finished object would leave those three as they
  // were.
  AvcStream stream;
  Configuration config = stream.config();
  Unit sps = test_support::avc_sps(stream.sps).bytes;
  Unit pps = test_support::avc_pps(stream.pps).bytes;
  Unit idr(uint32_t first_mb = 0) const {
    AvcSliceFields f;
    f.first_mb = first_mb;
    return stream.slice(f);
  }
};

h26x::SampleAssessment assess(const std::vector<Unit>& units, const Configuration& config, bool stop_at_other = false) {
  // The prefix size is taken from the configuration, so writer and reader agree whatever the
  // record says.
  return h26x::assess_sample(test_support::length_prefixed(units, config.unit_length_size), config, stop_at_other);
}

// The offset of unit `index` in a sample of these units behind 4-byte lengths.
uint64_t offset_of(const std::vector<Unit>& units, size_t index) {
  uint64_t at = 0;
  // An index equal to the number of units gives the full sample length, which the cut test relies
  // on.
  for (size_t i = 0; i < index; ++i) at += 4 + units[i].size();
  return at;
}

TEST(H26xSample, AWholeIdrPicture) {
  const AvcSample s;
  const auto a = assess({test_support::avc_delimiter(), s.sps, s.pps, s.idr()}, s.config);
  EXPECT_FALSE(a.rejected);
  // A stop offset of 0 goes with an accepted sample, but also with a rejection at the very start
  // or for want of a slice, so rejected has to be looked at first.
  EXPECT_EQ(a.stop_offset, 0u);
  EXPECT_EQ(a.slices, 1u);
  EXPECT_EQ(a.fields, 1u);
  EXPECT_TRUE(a.idr);
  EXPECT_TRUE(a.all_intra);
  EXPECT_FALSE(a.recovery_point);
  EXPECT_EQ(a.reference, Reference::yes);
  EXPECT_EQ(a.first_slice.address, 0u);

  // The walk reaches the end without finding an error, but a sample without a slice is no picture,
  // so it is rejected with offset 0 and no reference value.
  const auto sets_only = assess({s.sps, s.pps}, s.config);
  EXPECT_TRUE(sets_only.rejected);
  EXPECT_EQ(sets_only.stop_offset, 0u);
  EXPECT_EQ(sets_only.reference, Reference::none);

  const auto empty = h26x::assess_sample({}, s.config, false);
  EXPECT_TRUE(empty.rejected);
  EXPECT_EQ(empty.stop_offset, 0u);
}

TEST(H26xSample, SlicesMustMakeOnePicture) {
  const AvcSample s;
  // The first slice starts at macroblock 20, so the beginning of the picture is missing. The stop
  // is at that slice, not at the later one with address 0.
  const std::vector<Unit> late_start = {s.sps, s.idr(20), s.idr(0)};
  const auto a = assess(late_start, s.config);
  EXPECT_TRUE(a.rejected);
  EXPECT_EQ(a.stop_offset, offset_of(late_start, 1));
  EXPECT_EQ(a.reference, Reference::none);

  // A second slice at address 0 starts a new picture, and a sample may hold only one frame.
  const std::vector<Unit> two_frames = {s.idr(0), s.idr(0)};
  const auto b = assess(two_frames, s.config);
  EXPECT_TRUE(b.rejected);
  EXPECT_EQ(b.stop_offset, offset_of(two_frames, 1));
  EXPECT_EQ(b.slices, 1u);  // what was accepted before the stop

  AvcSliceFields p;
  // These fields are changed step by step and a slice is taken at each stage, so the order of the
  // lines matters: first two slices of one frame, then the same place in frame 2, then an IDR
  // slice.
  p.nal_unit_type = 1;
  p.slice_type = 5;
  p.nal_ref_idc = 0;
  p.first_mb = 0;
  p.frame_num = 1;
  const Unit p0 = s.stream.slice(p);
  p.first_mb = 30;
  const Unit p30 = s.stream.slice(p);
  p.frame_num = 2;
  const Unit other_frame = s.stream.slice(p);
  // An IDR slice must have frame number 0, an intra type and a nonzero reference value, or it
  // would be refused as a header before it could be compared with the first slice.
  p.frame_num = 0;
  p.nal_unit_type = 5;
  p.slice_type = 7;
  p.nal_ref_idc = 3;
  const Unit idr30 = s.stream.slice(p);

  const auto two_slices = assess({p0, p30}, s.config);
  EXPECT_FALSE(two_slices.rejected);
  EXPECT_EQ(two_slices.slices, 2u);
  EXPECT_FALSE(two_slices.all_intra);
  EXPECT_EQ(two_slices.reference, Reference::no);

  const auto mixed_reference = assess({p0, idr30}, s.config);
  EXPECT_TRUE(mixed_reference.rejected);  // frame number and IDR flag differ
  const auto other = assess({p0, other_frame}, s.config);
  EXPECT_TRUE(other.rejected);
  // The stop is at the second unit's length prefix, right after the first prefix of 4 bytes and
  // its unit.
  EXPECT_EQ(other.stop_offset, 4 + p0.size());
  const auto idr_then_non_idr = assess({s.idr(0), p30}, s.config);
  EXPECT_TRUE(idr_then_non_idr.rejected);
}

TEST(H26xSample, FieldPairs) {
  AvcStream stream;
  stream.sps.frame_mbs_only = false;
  const Configuration config = stream.config();
  auto field = [&](bool bottom, uint32_t first_mb, uint8_t type, uint32_t slice_type) {
    AvcSliceFields f;
    f.field_pic = true;
    f.bottom_field = bottom;
    f.first_mb = first_mb;
    f.nal_unit_type = type;
    f.slice_type = slice_type;
    return stream.slice(f);
  };
  // An IDR top field and a non-IDR P bottom field, each in two slices.
  const std::vector<Unit> pair = {field(false, 0, 5, 7), field(false, 40, 5, 7), field(true, 0, 1, 5),
                                  field(true, 40, 1, 5)};
  const auto a = assess(pair, config);
  EXPECT_FALSE(a.rejected);
  EXPECT_EQ(a.fields, 2u);
  EXPECT_EQ(a.slices, 4u);
  // The IDR mark comes from the first field and stays although the second field is not IDR,
  // whereas a single P slice is enough to clear all_intra.
  EXPECT_TRUE(a.idr);
  EXPECT_FALSE(a.all_intra);
  EXPECT_EQ(a.first_slice.field, Field::top);

  // Two top fields cannot form a frame; a second start is accepted only for the other parity.
  const std::vector<Unit> same_parity = {field(false, 0, 5, 7), field(false, 0, 5, 7)};
  EXPECT_TRUE(assess(same_parity, config).rejected);

  // A sample holds one pair: a further field start is a picture too many.
  const std::vector<Unit> three = {field(false, 0, 5, 7), field(true, 0, 1, 5), field(true, 0, 1, 5)};
  const auto b = assess(three, config);
  EXPECT_TRUE(b.rejected);
  EXPECT_EQ(b.stop_offset, offset_of(three, 2));
  EXPECT_EQ(b.fields, 2u);
}

TEST(H26xSample, BytePatternsInsideUnits) {
  const AvcSample s;
  const Unit slice = s.idr();
  auto with_tail = [&](std::vector<uint8_t> tail) {
    Unit u = slice;
    u.insert(u.end(), tail.begin(), tail.end());
    return u;
  };
  // The position of the added bytes in the sample: prefix and sequence set, then prefix and the
  // intact slice. Expected stops are counted from here.
  const size_t tail_at = 4 + s.sps.size() + 4 + slice.size();
  struct Case {
    const char* name;
    std::vector<uint8_t> tail;
    std::optional<uint64_t> stop;  // within the sample
  };
  // The leading 0x11 puts the pattern one byte into the tail, hence tail_at + 1. After two zeros,
  // the values 0, 1 and 2 may not appear and 3 is allowed only as an escape in front of 0 to 3 or
  // at the end. That makes 03 01 fine, 03 05 needless, and 04 ordinary data. Zeros at the very end
  // are judged by their number instead: 15 pass, 16 do not.
  const Case cases[] = {
      {"15 trailing zeros", std::vector<uint8_t>(15, 0), std::nullopt},
      {"16 trailing zeros", std::vector<uint8_t>(16, 0), tail_at},
      {"start code inside", {0x11, 0x00, 0x00, 0x01, 0x22}, tail_at + 1},
      {"00 00 00 inside", {0x11, 0x00, 0x00, 0x00, 0x22}, tail_at + 1},
      {"00 00 02 inside", {0x11, 0x00, 0x00, 0x02, 0x22}, tail_at + 1},
      {"escaped 00 00 03 01", {0x11, 0x00, 0x00, 0x03, 0x01, 0x22}, std::nullopt},
      {"needless 00 00 03 05", {0x11, 0x00, 0x00, 0x03, 0x05, 0x22}, tail_at + 1},
      {"00 00 03 last before the zeros", {0x11, 0x00, 0x00, 0x03, 0x00, 0x00}, std::nullopt},
      {"00 00 03 00 00 03 chained", {0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x01}, std::nullopt},
      {"00 00 04 is data", {0x00, 0x00, 0x04, 0x77}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto a = assess({s.sps, with_tail(c.tail)}, s.config);
    EXPECT_EQ(a.rejected, c.stop.has_value()) << c.name;
    EXPECT_EQ(a.stop_offset, c.stop.value_or(0)) << c.name;
    if (c.stop) {
      EXPECT_EQ(a.slices, 1u) << c.name;  // the slice header was accepted first
    }
  }
  // Pairs are looked for many positions at a time: a start code is found wherever it begins
  // in a long unit, across the edges of those steps, and lone zeros between data never are.
  for (size_t at = 0; at < 40; ++at) {
    // With 48 bytes and starts up to 39, the code ends at 41 at the latest, so data follows it and
    // the zeros are not taken for trailing ones.
    std::vector<uint8_t> tail(48, 0x11);
    tail[at] = 0x00;
    tail[at + 1] = 0x00;
    tail[at + 2] = 0x01;
    const auto a = assess({s.sps, with_tail(tail)}, s.config);
    EXPECT_TRUE(a.rejected) << at;
    EXPECT_EQ(a.stop_offset, tail_at + at) << at;
  }
  std::vector<uint8_t> lone_zeros(64, 0x11);
  // Every other byte is zero, so a single zero turns up all along the tail but two never stand
  // together.
  for (size_t k = 0; k < lone_zeros.size(); k += 2) lone_zeros[k] = 0x00;
  EXPECT_FALSE(assess({s.sps, with_tail(lone_zeros)}, s.config).rejected);
  // Parameter sets are checked too.
  Unit zeros_in_sps = s.sps;
  zeros_in_sps.insert(zeros_in_sps.end(), 16, 0);
  EXPECT_EQ(assess({zeros_in_sps, slice}, s.config).stop_offset, 4 + s.sps.size());
}

TEST(H26xSample, LengthsKindsAndOtherUnits) {
  const AvcSample s;
  const Unit slice = s.idr();
  // 0x0E is type 14 and 0x62 is type 2, a data partition. Both have valid headers but count as
  // Other, so only the last argument of assess decides whether they stop the walk.
  const Unit type14 = {0x0E, 0x80, 0x11};
  const Unit partition = {0x62, 0x80, 0x11};
  const std::vector<Unit> with_other = {s.sps, type14, slice};
  const auto stopped = assess(with_other, s.config, true);
  EXPECT_TRUE(stopped.rejected);
  EXPECT_EQ(stopped.stop_offset, offset_of(with_other, 1));
  EXPECT_FALSE(assess(with_other, s.config, false).rejected);
  EXPECT_FALSE(assess({s.sps, partition, slice}, s.config, false).rejected);

  // 0x86 is type 6 with the forbidden bit. An invalid header stops the walk even when other units
  // are allowed.
  const std::vector<Unit> forbidden = {s.sps, {0x86, 0x11}, slice};
  EXPECT_EQ(assess(forbidden, s.config).stop_offset, offset_of(forbidden, 1));
  // A length of 0 leaves no header byte to read, so the stop is at that prefix although a good
  // slice came before it.
  const std::vector<Unit> empty_unit = {slice, {}};
  const auto e = assess(empty_unit, s.config);
  EXPECT_TRUE(e.rejected);
  EXPECT_EQ(e.stop_offset, offset_of(empty_unit, 1));

  // A length that passes the end, and a prefix cut short.
  auto sample = test_support::length_prefixed({s.sps, slice});
  // The last byte of the second big-endian length. One more makes that unit reach a byte past the
  // sample, and the stop is at its prefix.
  sample[4 + s.sps.size() + 3] += 1;
  EXPECT_EQ(h26x::assess_sample(sample, s.config, false).stop_offset, 4 + s.sps.size());
  auto short_prefix = test_support::length_prefixed({slice});
  // Two bytes are left where a prefix needs four; the remainder is an error and is not ignored as
  // padding.
  short_prefix.insert(short_prefix.end(), {0x00, 0x00});
  const auto p = h26x::assess_sample(short_prefix, s.config, false);
  EXPECT_TRUE(p.rejected);
  EXPECT_EQ(p.stop_offset, 4 + slice.size());

  // One- and two-byte lengths.
  for (const unsigned field : {0u, 1u}) {
    const auto config = *Configuration::from_decoder_record(test_support::avcc_record(field, {s.sps}, {s.pps}));
    const auto a = h26x::assess_sample(test_support::length_prefixed({s.pps, slice}, field + 1), config, false);
    EXPECT_FALSE(a.rejected) << field;
    EXPECT_EQ(a.slices, 1u);
  }
}

TEST(H26xSample, RecoveryPointBeforeTheFirstSliceOnly) {
  const AvcSample s;
  AvcSliceFields f;
  f.nal_unit_type = 1;
  f.slice_type = 7;
  const Unit i_slice = s.stream.slice(f);
  // The message of type 5 comes first, so its 20 bytes must be stepped over by their size to find
  // type 6, the recovery point.
  const Unit recovery = test_support::avc_sei({{5, std::vector<uint8_t>(20, 0x42)}, {6, {0x80}}});
  const Unit unregistered_only = test_support::avc_sei({{5, std::vector<uint8_t>(20, 0x42)}});

  const auto before = assess({recovery, i_slice}, s.config);
  EXPECT_FALSE(before.rejected);
  EXPECT_TRUE(before.recovery_point);
  EXPECT_FALSE(before.idr);
  EXPECT_FALSE(assess({i_slice, recovery}, s.config).recovery_point);
  EXPECT_FALSE(assess({unregistered_only, i_slice}, s.config).recovery_point);

  // Only the unit's first 4,096 bytes are looked into.
  const Unit far = test_support::avc_sei({{5, std::vector<uint8_t>(4100, 0x42)}, {6, {0x80}}});
  EXPECT_FALSE(assess({far, i_slice}, s.config).recovery_point);
  // Sizes are coded in steps of 255. For 4000 that takes 16 bytes, so the recovery point starts at
  // 1 + 1 + 16 + 4000 = 4018, within the limit. For 4100 it starts at 4119, beyond it.
  const Unit near = test_support::avc_sei({{5, std::vector<uint8_t>(4000, 0x42)}, {6, {0x80}}});
  EXPECT_TRUE(assess({near, i_slice}, s.config).recovery_point);
  // The size bytes of the recovery point must be there; its payload need not be.
  const Unit cut_size = {0x06, 0x06, 0xFF};
  EXPECT_FALSE(assess({cut_size, i_slice}, s.config).recovery_point);
  // The size of 5 is complete though no payload follows. In the unit before it, 0xFF announces a
  // further size byte that is not there.
  const Unit size_only = {0x06, 0x06, 0x05};
  EXPECT_TRUE(assess({size_only, i_slice}, s.config).recovery_point);
}

TEST(H26xSample, H265SegmentsAndOrderCounts) {
  HevcStream s;
  s.sps = hd_sps();
  s.pps.dependent_slice_segments = true;
  const Configuration config = s.config();
  auto segment = [&](uint8_t type, bool first, uint32_t address, bool dependent, uint32_t poc, uint32_t slice_type) {
    HevcSliceFields f;
    f.nal_unit_type = type;
    f.first_in_picture = first;
    f.address = address;
    f.dependent = dependent;
    f.poc_lsb = poc;
    f.slice_type = slice_type;
    return s.slice(f);
  };
  // The middle segment is dependent and has no order count, so the 0 passed for it is not compared
  // with the 8 of the others. It still counts as a slice.
  const std::vector<Unit> cra = {test_support::hevc_sei({{6, {0x80}}}), segment(21, true, 0, false, 8, 2),
                                 segment(21, false, 200, true, 0, 2), segment(21, false, 300, false, 8, 2)};
  const auto a = assess(cra, config);
  EXPECT_FALSE(a.rejected);
  EXPECT_EQ(a.slices, 3u);
  EXPECT_TRUE(a.recovery_point);
  EXPECT_FALSE(a.idr);
  EXPECT_EQ(a.first_slice.nal_unit_type, 21);
  EXPECT_TRUE(a.all_intra);

  // The second segment is independent and has order count 9 against 8, so it belongs to another
  // picture even though its address would fit.
  const std::vector<Unit> other_count = {segment(1, true, 0, false, 8, 0), segment(1, false, 300, false, 9, 0)};
  const auto b = assess(other_count, config);
  EXPECT_TRUE(b.rejected);
  EXPECT_EQ(b.stop_offset, offset_of(other_count, 1));

  // A RASL picture is no reference; a suffix SEI is not looked into.
  const std::vector<Unit> rasl = {segment(8, true, 0, false, 4, 0),
                                  test_support::Unit{40 << 1, 1, 0x06, 0x01, 0x80, 0x80}};
  // The suffix unit holds a message of type 6, which in a prefix SEI ahead of the slice would
  // count as a recovery point.
  const auto c = assess(rasl, config);
  EXPECT_FALSE(c.rejected);
  EXPECT_EQ(c.reference, Reference::no);
  EXPECT_FALSE(c.recovery_point);
}

// Cuts a sample of `units` (4-byte lengths) at every byte: a cut inside a unit stops the
// walk at that unit's length prefix; a cut between units ends a whole walk, rejected only
// when no slice came before it. Each cut is copied into a buffer of exactly its size.
void expect_sample_cuts(const std::vector<Unit>& units, const Configuration& config, const std::string& what) {
  // offset_of counts four bytes for each prefix, so other length sizes would give wrong
  // expectations.
  ASSERT_EQ(config.unit_length_size, 4) << what;
  const auto whole = test_support::length_prefixed(units);
  // Holds the number of units until a slice is found, which also ends the search; without any
  // slice, every cut between units is expected to be rejected.
  size_t first_slice = units.size();
  for (size_t i = 0; i < units.size() && first_slice == units.size(); ++i) {
    const auto cls = h26x::unit_kind(config.codec, units[i]);
    if (cls && cls->kind == UnitKind::Slice) first_slice = i;
  }
  // The number of units that lie wholly before the cut. Cuts only grow, so it moves forward and is
  // not reset.
  size_t unit = 0;
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    while (unit < units.size() && offset_of(units, unit + 1) <= cut) ++unit;
    const std::vector<uint8_t> sample(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    const auto a = h26x::assess_sample(sample, config, false);
    // With units of 2 and 5 bytes the boundaries are 0, 6 and 15. A cut at 6 is on a boundary with
    // one whole unit; a cut at 9 falls in the second unit and must stop at 6.
    if (cut == offset_of(units, unit)) {
      // Units 0 to unit - 1 are whole, so the first slice is among them only when unit is greater
      // than first_slice.
      EXPECT_EQ(a.rejected, unit <= first_slice) << what << " cut at " << cut;
      EXPECT_EQ(a.stop_offset, 0u) << what << " cut at " << cut;
    } else {
      EXPECT_TRUE(a.rejected) << what << " cut at " << cut;
      EXPECT_EQ(a.stop_offset, offset_of(units, unit)) << what << " cut at " << cut;
    }
  }
}

TEST(H26xSample, EveryCutStopsAtTheUnitItFallsIn) {
  const AvcSample s;
  AvcSliceFields second;
  // A second slice further down the same picture, so cuts within it follow an accepted slice and
  // must still be rejected.
  second.first_mb = 40;
  expect_sample_cuts({test_support::avc_delimiter(), s.sps, s.pps, test_support::avc_sei({{6, {0x80, 0x01}}}),
                      s.idr(), s.stream.slice(second)},
                     s.config, "built sample");
  for (const char* name : {"avc_slices", "hevc_main"}) {
    const auto clip = test_support::load_h26x_clip(name);
    // Only the first access unit is used, since each cut copies and reads the sample again.
    expect_sample_cuts(clip.access_units[0], clip.config, name);
  }
}

// The clips ffmpeg made (make_fixtures.sh): every access unit, read against the movie's
// record, is one whole picture; the parameter sets inside the stream read as the record's.
TEST(H26xRealClips, EveryAccessUnitIsOneWholePicture) {
  for (const std::string& name : test_support::h26x_clip_names()) {
    SCOPED_TRACE(name);
    const auto clip = test_support::load_h26x_clip(name);
    ASSERT_EQ(clip.access_units.size(), 12u);
    // Gathered over the whole clip, because these features need to appear only somewhere in it.
    // The checks after the loop also demand that they are absent from the other clips.
    bool recovery_point = false;
    bool cra = false;
    bool rasl = false;
    uint32_t most_slices = 0;
    for (size_t i = 0; i < clip.access_units.size(); ++i) {
      uint32_t slice_units = 0;
      for (const Unit& u : clip.access_units[i]) {
        const auto cls = h26x::unit_kind(clip.codec, u);
        ASSERT_TRUE(cls);
        // Counted from the unit headers alone, so the number that assess_sample reports is
        // compared with an independent count.
        if (cls->kind == UnitKind::Slice) ++slice_units;
      }
      // The last argument makes a unit of kind Other stop the walk, so acceptance also shows that
      // the clips contain none that is reached.
      const auto a = h26x::assess_sample(clip.sample(i), clip.config, true);
      EXPECT_FALSE(a.rejected) << "access unit " << i << " stopped at " << a.stop_offset;
      EXPECT_EQ(a.slices, slice_units) << "access unit " << i;
      EXPECT_EQ(a.fields, 1u);
      EXPECT_NE(a.reference, Reference::none);
      if (i == 0) {
        EXPECT_TRUE(a.idr);
        EXPECT_TRUE(a.all_intra);
      }
      // Counts only on an all-intra picture that is not IDR, which is an entry point that the IDR
      // mark does not show.
      recovery_point = recovery_point || (a.recovery_point && !a.idr && a.all_intra);
      cra = cra || a.first_slice.nal_unit_type == 21;
      // Types 8 and 9 are RASL pictures. The clip must hold at least one that is also reported as
      // no reference.
      rasl = rasl || ((a.first_slice.nal_unit_type == 8 || a.first_slice.nal_unit_type == 9) &&
                      a.reference == Reference::no);
      most_slices = std::max(most_slices, a.slices);
    }
    EXPECT_EQ(recovery_point, name == "avc_open_gop");
    EXPECT_EQ(cra, clip.codec == Codec::h265);
    EXPECT_EQ(rasl, clip.codec == Codec::h265);
    EXPECT_EQ(most_slices, name == "avc_slices" ? 4u : 1u);

    for (const Unit& u : clip.units) {
      // unit_kind puts all parameter sets under one kind, so the type is taken from the header
      // byte here: 7 in the low five bits for H.264, and 33 in bits 1 to 6 for H.265.
      if (clip.codec == Codec::h264 && (u[0] & 0x1F) == 7) {
        const auto s = h26x::read_sequence_set(u);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->width, clip.config.sequence_sets[0].width);
        EXPECT_EQ(s->height, clip.config.sequence_sets[0].height);
      } else if (clip.codec == Codec::h265 && ((u[0] >> 1) & 0x3F) == 33) {
        const auto s = h26x::read_hevc_sequence_set(u);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->width, clip.config.hevc_sequence_sets[0].width);
        EXPECT_EQ(s->height, clip.config.hevc_sequence_sets[0].height);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Edit lists

TEST(H26xEditList, VersionsSignsAndBounds) {
  // An entry of version 0 is 12 bytes: duration, media time and rate, four bytes each. 0x03E8 is
  // 1000, 0xFFFFFFFF must be read as signed -1, and 0x0200 is 512.
  const std::vector<uint8_t> v0 = {0, 0, 0, 0, 0, 0, 0, 2,  // version 0, two entries
                                   0, 0, 0x03, 0xE8, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0,
                                   0, 0, 0x07, 0xD0, 0, 0, 0x02, 0x00, 0, 1, 0, 0};
  const auto a = h26x::read_edit_list(v0);
  ASSERT_TRUE(a);
  ASSERT_EQ(a->size(), 2u);
  EXPECT_EQ((*a)[0].segment_duration, 1000u);
  EXPECT_EQ((*a)[0].media_time, -1);
  EXPECT_EQ((*a)[1].media_time, 512);
  // The last entry's values are enough; its media rate may be cut off.
  EXPECT_TRUE(h26x::read_edit_list(std::span(v0).first(v0.size() - 4)));
  // One byte less than the cut above goes into the last media time, and the whole list is refused
  // instead of shortened.
  EXPECT_FALSE(h26x::read_edit_list(std::span(v0).first(v0.size() - 5)));

  std::vector<uint8_t> v1 = {1, 0, 0, 0, 0, 0, 0, 1};
  // Version 1 uses eight bytes for duration and for media time. The set bit in the fourth byte
  // gives 2^32, which a 32-bit read would lose, and the media time ends in 0xFE to give -2.
  for (const uint8_t b : {0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0, 1, 0, 0}) {
    v1.push_back(b);
  }
  const auto b = h26x::read_edit_list(v1);
  ASSERT_TRUE(b);
  EXPECT_EQ((*b)[0].segment_duration, uint64_t{1} << 32);
  EXPECT_EQ((*b)[0].media_time, -2);

  // The count claims 4,294,967,295 entries over eight bytes of data, so it has to be checked
  // against what is there.
  const std::vector<uint8_t> too_many = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(h26x::read_edit_list(too_many));
  const std::vector<uint8_t> none = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(h26x::read_edit_list(none)->size(), 0u);
  // Data too short to hold a version and a count reads as an empty list, not as a failure; only
  // entries that are announced and missing make the result absent.
  EXPECT_EQ(h26x::read_edit_list(std::vector<uint8_t>{0, 0, 0})->size(), 0u);
  EXPECT_EQ(h26x::read_edit_list(std::vector<uint8_t>{})->size(), 0u);
}

}  // namespace h26x_cases
}  // namespace
