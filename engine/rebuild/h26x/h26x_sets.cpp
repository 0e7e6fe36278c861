// Parameter sets and the `avcC` and `hvcC` records that carry them.
#include <algorithm>

#include "engine/rebuild/h26x/h26x.h"
#include "engine/rebuild/h26x/h26x_internal.h"

namespace h26x {
namespace {

// The chroma format, bit depth and scaling list fields are in the bitstream only for these
// profiles. A wrong answer here would make every later field be read from the wrong bit.
bool carries_chroma_info(uint8_t profile_idc) {
  switch (profile_idc) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86:
    case 118: case 128: case 138: case 139: case 134: case 135:
      return true;
    default:
      return false;
  }
}

// A ue(v) value no greater than `limit`.
std::optional<uint32_t> ue_at_most(Bits& bits, uint32_t limit) {
  const auto v = bits.ue();
  if (!v || *v > limit) return std::nullopt;
  return v;
}

// Two levels of answer: an empty result means the bit could not be read, while the held bool is
// the bit itself. Callers must test the optional first and then dereference it, because a flag
// that reads as 0 is still a non-empty optional.
std::optional<bool> flag(Bits& bits) {
  const auto v = bits.bits(1);
  if (!v) return std::nullopt;
  return *v != 0;
}

// Reads `count` entries of a 16-bit big-endian length followed by that many bytes, from
// `offset` on, handing each to `take`; false when an entry passes the end of `payload` or
// `take` refuses it. `offset` ends after the last entry.
template <typename Take>
bool read_entries(std::span<const uint8_t> payload, size_t& offset, uint32_t count, Take take) {
  for (uint32_t i = 0; i < count; ++i) {
    // The checks subtract from the size instead of adding to `offset`. That holds as long as
    // `offset` starts at or before the end of `payload`, which both record readers make sure of
    // before calling; each step then keeps it there.
    if (payload.size() - offset < 2) return false;
    const size_t length = be16(payload, offset);
    offset += 2;
    if (payload.size() - offset < length) return false;
    // An entry of length 0 reaches `take` as an empty span, so the refusal of empty units is left
    // to the set readers.
    if (!take(payload.subspan(offset, length))) return false;
    offset += length;
  }
  return true;
}

}  // namespace

std::optional<SequenceSet> read_sequence_set(std::span<const uint8_t> unit) {
  // The mask keeps the top bit, which must be 0, and the five type bits, and ignores the two
  // reference bits between them. So 0x67 and 0x27 both pass as type 7.
  if (unit.empty() || (unit[0] & 0x9F) != 0x07) return std::nullopt;
  const std::vector<uint8_t> rbsp = unescaped(unit.subspan(1));
  // profile_idc is taken by index and the bit reader starts at bit 24, so these three bytes have
  // to exist first.
  if (rbsp.size() < 3) return std::nullopt;
  SequenceSet set;
  const uint8_t profile_idc = rbsp[0];
  Bits bits{rbsp, 24};  // after profile_idc, the constraint flags and level_idc

  const auto id = ue_at_most(bits, 31);
  if (!id) return std::nullopt;
  set.id = *id;

  // For other profiles nothing is read here and `chroma_format_idc` keeps the default of
  // `SequenceSet`, which the cropping units further down then use.
  if (carries_chroma_info(profile_idc)) {
    set.chroma_info_present = true;
    const auto chroma = ue_at_most(bits, 3);
    if (!chroma) return std::nullopt;
    set.chroma_format_idc = *chroma;
    if (*chroma == 3) {
      const auto separate = flag(bits);
      if (!separate) return std::nullopt;
      set.separate_colour_plane = *separate;
    }
    // A limit of 6 over a base of 8 admits depths from 8 to 14 bits.
    const auto luma_depth = ue_at_most(bits, 6);
    if (!luma_depth) return std::nullopt;
    const auto chroma_depth = ue_at_most(bits, 6);
    if (!chroma_depth) return std::nullopt;
    set.bit_depth_luma_minus8 = *luma_depth;
    set.bit_depth_chroma_minus8 = *chroma_depth;
    if (!bits.skip(1)) return std::nullopt;  // qpprime_y_zero_transform_bypass_flag
    const auto matrix = flag(bits);
    if (!matrix) return std::nullopt;
    if (*matrix) {
      // The list values are not kept, but their coded length varies, so each present list has to
      // be walked to find the next field. The first six lists have 16 entries (4x4) and the rest
      // 64 (8x8); 4:4:4 has four more of the large ones.
      const unsigned lists = *chroma == 3 ? 12 : 8;
      for (unsigned i = 0; i < lists; ++i) {
        const auto present = flag(bits);
        if (!present) return std::nullopt;
        if (*present && !skip_scaling_list(bits, i < 6 ? 16 : 64)) return std::nullopt;
      }
    }
  }

  // The limit of 12 gives a frame number field of 4 to 16 bits.
  const auto frame_num_minus4 = ue_at_most(bits, 12);
  if (!frame_num_minus4) return std::nullopt;
  set.frame_num_bits = *frame_num_minus4 + 4;

  // The order count type decides which fields follow, so it is read without a limit and the
  // branches below refuse whatever is not 0, 1 or 2.
  const auto poc_type = bits.ue();
  if (!poc_type) return std::nullopt;
  if (*poc_type == 0) {
    const auto lsb_minus4 = ue_at_most(bits, 12);
    if (!lsb_minus4) return std::nullopt;
    set.poc_lsb_bits = *lsb_minus4 + 4;
  } else if (*poc_type == 1) {
    const auto always_zero = flag(bits);
    if (!always_zero) return std::nullopt;
    set.delta_pic_order_always_zero = *always_zero;
    const auto non_ref = bits.se();
    if (!non_ref) return std::nullopt;
    set.offset_for_non_ref_pic = *non_ref;
    if (!bits.se()) return std::nullopt;  // offset_for_top_to_bottom_field
    // The limit bounds both the reservation and the loop, so a damaged count cannot ask for a
    // large allocation.
    const auto cycle = ue_at_most(bits, 255);
    if (!cycle) return std::nullopt;
    set.offset_for_ref_frame.reserve(*cycle);
    for (uint32_t i = 0; i < *cycle; ++i) {
      const auto offset = bits.se();
      if (!offset) return std::nullopt;
      set.offset_for_ref_frame.push_back(*offset);
    }
  } else if (*poc_type != 2) {
    return std::nullopt;
  }
  // Only 0, 1 and 2 get this far, so the narrowing loses nothing.
  set.poc_type = static_cast<uint8_t>(*poc_type);

  if (!bits.ue()) return std::nullopt;  // max_num_ref_frames
  const auto gaps = flag(bits);
  if (!gaps) return std::nullopt;
  set.gaps_in_frame_num_allowed = *gaps;

  // Both are at most 2^32 - 2, so the counts fit in 64 bits with room to spare.
  const auto width_minus1 = bits.ue();
  if (!width_minus1) return std::nullopt;
  const auto height_minus1 = bits.ue();
  if (!height_minus1) return std::nullopt;
  const auto frame_mbs_only = flag(bits);
  if (!frame_mbs_only) return std::nullopt;
  set.frame_mbs_only = *frame_mbs_only;
  if (!*frame_mbs_only && !bits.skip(1)) return std::nullopt;  // mb_adaptive_frame_field_flag
  const uint64_t width_mbs = uint64_t{*width_minus1} + 1;
  // Without frame_mbs_only the coded height counts pairs of macroblock rows. A stored 33 then
  // means 34 * 2 = 68 rows, or 1,088 lines, against 34 rows with the flag set.
  const uint64_t height_mbs = (uint64_t{*height_minus1} + 1) * (*frame_mbs_only ? 1 : 2);
  // This bound is what lets the narrowing casts below hold: 16 * 1,024 is 16,384 samples a side,
  // and 1,024 * 1,024 macroblocks is 1,048,576.
  if (width_mbs > 1024 || height_mbs > 1024) return std::nullopt;
  if (!bits.skip(1)) return std::nullopt;  // direct_8x8_inference_flag
  const auto cropping = flag(bits);
  if (!cropping) return std::nullopt;

  uint32_t crop_x = 0;
  uint32_t crop_y = 0;
  if (*cropping) {
    uint32_t offsets[4] = {};  // left, right, top, bottom
    for (uint32_t& o : offsets) {
      const auto v = bits.ue();
      if (!v) return std::nullopt;
      o = *v;
    }
    const uint32_t unit_x = set.chroma_format_idc == 1 || set.chroma_format_idc == 2 ? 2 : 1;
    // Crop offsets count in chroma samples, and in line pairs when fields are possible. For 4:2:0
    // with frame_mbs_only at 0 the unit is 2 * 2 = 4 lines, so a bottom offset of 2 removes 8
    // lines and turns 1,088 into 1,080.
    const uint32_t unit_y = (set.chroma_format_idc == 1 ? 2 : 1) * (*frame_mbs_only ? 1 : 2);
    // The offsets were read without a limit, so a plain 32-bit sum or product could wrap round to
    // a small, believable crop.
    crop_x = saturating_mul(saturating_add(offsets[0], offsets[1]), unit_x);
    crop_y = saturating_mul(saturating_add(offsets[2], offsets[3]), unit_y);
  }
  set.width = minus_or_zero(static_cast<uint32_t>(16 * width_mbs), crop_x);
  set.height = minus_or_zero(static_cast<uint32_t>(16 * height_mbs), crop_y);
  // Counts macroblocks of the coded picture before cropping, so 1920 by 1080 stored as 120 by 68
  // gives 8,160.
  set.picture_size_mbs = static_cast<uint32_t>(width_mbs * height_mbs);
  return set;
}

// Reads only as far as the bottom field flag and ignores the rest of the set. The sequence set id
// is checked for range alone; `from_decoder_record` checks that a set with that id exists.
std::optional<PictureSet> read_picture_set(std::span<const uint8_t> unit) {
  if (unit.empty() || (unit[0] & 0x9F) != 0x08) return std::nullopt;
  const std::vector<uint8_t> rbsp = unescaped(unit.subspan(1));
  Bits bits{rbsp};
  PictureSet set;
  const auto id = ue_at_most(bits, 255);
  if (!id) return std::nullopt;
  const auto sequence_id = ue_at_most(bits, 31);
  if (!sequence_id) return std::nullopt;
  if (!bits.skip(1)) return std::nullopt;  // entropy_coding_mode_flag
  const auto bottom_field = flag(bits);
  if (!bottom_field) return std::nullopt;
  set.id = *id;
  set.sequence_set_id = *sequence_id;
  set.bottom_field_pic_order_in_frame_present = *bottom_field;
  return set;
}

std::optional<HevcSequenceSet> read_hevc_sequence_set(std::span<const uint8_t> unit) {
  // An H.265 unit has a two-byte header with the type in bits 1 to 6 of the first byte, so type 33
  // appears as 33 * 2 = 0x42. The lowest bit belongs to the layer id and is ignored.
  if (unit.size() < 2 || (unit[0] & 0xFE) != 0x42) return std::nullopt;
  const std::vector<uint8_t> rbsp = unescaped(unit.subspan(2));
  Bits bits{rbsp};
  HevcSequenceSet set;
  if (!bits.skip(4)) return std::nullopt;  // sps_video_parameter_set_id
  const auto max_sub_layers_minus1 = bits.bits(3);
  if (!max_sub_layers_minus1 || *max_sub_layers_minus1 == 7) return std::nullopt;
  if (!bits.skip(1)) return std::nullopt;  // sps_temporal_id_nesting_flag
  // The length of this structure depends on the number of sub-layers, which is why that count is
  // read and bounded first.
  if (!skip_profile_tier_level(bits, *max_sub_layers_minus1)) return std::nullopt;

  const auto id = ue_at_most(bits, 15);
  if (!id) return std::nullopt;
  set.id = *id;
  const auto chroma = ue_at_most(bits, 3);
  if (!chroma) return std::nullopt;
  if (*chroma == 3) {
    const auto separate = flag(bits);
    if (!separate) return std::nullopt;
    set.separate_colour_plane = *separate;
  }
  // Unlike H.264, the size is stated directly in luma samples. The limit also keeps the rounding
  // up to whole blocks below well within 32 bits.
  const auto width = ue_at_most(bits, 16384);
  if (!width || *width == 0) return std::nullopt;
  const auto height = ue_at_most(bits, 16384);
  if (!height || *height == 0) return std::nullopt;

  const auto window = flag(bits);
  if (!window) return std::nullopt;
  uint32_t crop_x = 0;
  uint32_t crop_y = 0;
  if (*window) {
    uint32_t offsets[4] = {};  // left, right, top, bottom
    for (uint32_t& o : offsets) {
      const auto v = bits.ue();
      if (!v) return std::nullopt;
      o = *v;
    }
    crop_x = saturating_mul(saturating_add(offsets[0], offsets[1]), *chroma == 1 || *chroma == 2 ? 2 : 1);
    crop_y = saturating_mul(saturating_add(offsets[2], offsets[3]), *chroma == 1 ? 2 : 1);
  }
  set.width = minus_or_zero(*width, crop_x);
  set.height = minus_or_zero(*height, crop_y);

  // Neither depth is kept, but both must be read to reach the order count field.
  if (!ue_at_most(bits, 8) || !ue_at_most(bits, 8)) return std::nullopt;  // bit depths
  const auto lsb_minus4 = ue_at_most(bits, 12);
  if (!lsb_minus4) return std::nullopt;
  set.poc_lsb_bits = *lsb_minus4 + 4;

  const auto ordering_info = flag(bits);
  if (!ordering_info) return std::nullopt;
  // With the flag set there is one triple per sub-layer, otherwise a single one for the highest.
  // For a stored 2 that is three passes (0, 1, 2) or one (2).
  for (uint32_t i = *ordering_info ? 0 : *max_sub_layers_minus1; i <= *max_sub_layers_minus1; ++i) {
    if (!bits.ue() || !bits.ue() || !bits.ue()) return std::nullopt;
  }

  const auto min_cb_minus3 = bits.ue();
  if (!min_cb_minus3) return std::nullopt;
  const auto diff_max_min = bits.ue();
  if (!diff_max_min) return std::nullopt;
  // Both terms are unbounded as read, so they are added in 64 bits. A sum of 1 to 3 stands for
  // blocks of 16, 32 or 64 samples; 0 and 3, for example, give 1 << 6 = 64.
  const uint64_t log2_ctb_minus3 = uint64_t{*min_cb_minus3} + *diff_max_min;
  if (log2_ctb_minus3 < 1 || log2_ctb_minus3 > 3) return std::nullopt;
  // Partial blocks at the right and bottom edges count as whole ones, and the uncropped size is
  // used because slice addresses number the coded blocks. With 64-sample blocks, 1920 by 1088
  // makes 30 * 17 = 510 blocks, which need 9 address bits since 512 is the first power of two to
  // reach 510.
  const uint32_t ctb = 1u << (log2_ctb_minus3 + 3);
  // At most 1,024 by 1,024 blocks of 16 samples.
  set.picture_size_ctbs = ((*width + ctb - 1) / ctb) * ((*height + ctb - 1) / ctb);
  while ((uint64_t{1} << set.slice_address_bits) < set.picture_size_ctbs) ++set.slice_address_bits;
  return set;
}

std::optional<HevcPictureSet> read_hevc_picture_set(std::span<const uint8_t> unit) {
  // Type 34 shifted past the lowest bit is 0x44; the layer id bit is ignored as in the sequence
  // set.
  if (unit.size() < 2 || (unit[0] & 0xFE) != 0x44) return std::nullopt;
  const std::vector<uint8_t> rbsp = unescaped(unit.subspan(2));
  Bits bits{rbsp};
  HevcPictureSet set;
  const auto id = ue_at_most(bits, 63);
  if (!id) return std::nullopt;
  const auto sequence_id = ue_at_most(bits, 15);
  if (!sequence_id) return std::nullopt;
  const auto dependent = flag(bits);
  if (!dependent) return std::nullopt;
  const auto output_flag = flag(bits);
  if (!output_flag) return std::nullopt;
  // Between 0 and 7 further bits.
  const auto extra_bits = bits.bits(3);
  if (!extra_bits) return std::nullopt;
  set.id = *id;
  set.sequence_set_id = *sequence_id;
  set.dependent_slice_segments_enabled = *dependent;
  set.output_flag_present = *output_flag;
  set.num_extra_slice_header_bits = *extra_bits;
  return set;
}

// Accepts a record only as a whole: one unreadable set, a missing kind of set or a picture set
// naming an absent sequence set refuses all of it.
std::optional<Configuration> Configuration::from_decoder_record(std::span<const uint8_t> payload) {
  if (payload.size() < 5 || payload[0] != 1) return std::nullopt;
  Configuration config;
  config.codec = Codec::h264;
  // The two low bits hold the length size minus one. A stored 2 would mean 3-byte lengths and is
  // refused, leaving 1, 2 and 4.
  config.unit_length_size = static_cast<uint8_t>((payload[4] & 3) + 1);
  if (config.unit_length_size == 3) return std::nullopt;
  if (payload.size() < 6) return std::nullopt;
  size_t offset = 6;
  const bool sequences_read = read_entries(payload, offset, payload[5] & 0x1F, [&](std::span<const uint8_t> unit) {
    auto set = read_sequence_set(unit);
    if (!set) return false;
    config.sequence_sets.push_back(std::move(*set));
    return true;
  });
  // The sequence sets may end exactly at the end of the payload, so the picture set count byte has
  // to be checked for before it is read.
  if (!sequences_read || offset >= payload.size()) return std::nullopt;
  const uint32_t picture_count = payload[offset++];
  const bool pictures_read = read_entries(payload, offset, picture_count, [&](std::span<const uint8_t> unit) {
    const auto set = read_picture_set(unit);
    if (!set) return false;
    config.picture_sets.push_back(*set);
    return true;
  });
  if (!pictures_read || config.sequence_sets.empty() || config.picture_sets.empty()) return std::nullopt;
  for (const PictureSet& p : config.picture_sets) {
    const bool named = std::any_of(config.sequence_sets.begin(), config.sequence_sets.end(),
                                   [&](const SequenceSet& s) { return s.id == p.sequence_set_id; });
    if (!named) return std::nullopt;
  }
  // Whatever follows the picture sets (the high profiles' extension) is not needed.
  return config;
}

std::optional<Configuration> Configuration::from_hevc_record(std::span<const uint8_t> payload) {
  // The fixed part takes 22 bytes and the array count is byte 22, so at least 23 bytes are needed
  // and the first array starts at 23.
  if (payload.size() <= 22 || payload[0] != 1) return std::nullopt;
  Configuration config;
  config.codec = Codec::h265;
  config.unit_length_size = static_cast<uint8_t>((payload[21] & 3) + 1);
  if (config.unit_length_size == 3) return std::nullopt;
  const uint32_t arrays = payload[22];
  if (arrays == 0) return std::nullopt;
  size_t offset = 23;
  for (uint32_t a = 0; a < arrays; ++a) {
    if (payload.size() - offset < 3) return std::nullopt;
    const unsigned type = payload[offset] & 0x3F;
    const uint32_t count = be16(payload, offset + 1);
    offset += 3;
    // Units of other types are accepted unread, whatever they hold; walking them only moves
    // `offset` to the next array.
    const bool read = read_entries(payload, offset, count, [&](std::span<const uint8_t> unit) {
      if (type == 33) {
        const auto set = read_hevc_sequence_set(unit);
        if (!set) return false;
        config.hevc_sequence_sets.push_back(*set);
      } else if (type == 34) {
        const auto set = read_hevc_picture_set(unit);
        if (!set) return false;
        config.hevc_picture_sets.push_back(*set);
      }
      return true;
    });
    if (!read) return std::nullopt;
  }
  if (config.hevc_sequence_sets.empty() || config.hevc_picture_sets.empty()) return std::nullopt;
  // Checked after all arrays are read, so picture sets may come before the sequence sets they
  // name.
  for (const HevcPictureSet& p : config.hevc_picture_sets) {
    const bool named = std::any_of(config.hevc_sequence_sets.begin(), config.hevc_sequence_sets.end(),
                                   [&](const HevcSequenceSet& s) { return s.id == p.sequence_set_id; });
    if (!named) return std::nullopt;
  }
  return config;
}

// Searches the H.264 sets only, so a configuration from `from_hevc_record` yields nothing. Where
// an id occurs twice, the first set in record order is used.
std::optional<Configuration::Sets> Configuration::sets_of(uint32_t id) const {
  const auto picture = std::find_if(picture_sets.begin(), picture_sets.end(),
                                    [&](const PictureSet& p) { return p.id == id; });
  if (picture == picture_sets.end()) return std::nullopt;
  const auto sequence = std::find_if(sequence_sets.begin(), sequence_sets.end(),
                                     [&](const SequenceSet& s) { return s.id == picture->sequence_set_id; });
  if (sequence == sequence_sets.end()) return std::nullopt;
  // The pointers refer into this configuration's own vectors, so they hold only while it lives and
  // those vectors are left unchanged.
  return Sets{&*picture, &*sequence};
}

}  // namespace h26x
