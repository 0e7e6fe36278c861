/*
 * Writes codec units bit by bit from plain field structs. The set and slice builders of both
 * codecs fill a BitWriter and end in finish, which adds trailing bits, filler and escapes and
 * works out how many bytes the readers need; SEI units go through sei instead. A slice has to be
 * built with the same field structs as its parameter sets, since they fix its bit widths and which
 * fields exist. The remaining functions wrap units in records or length prefixes, or take a stream
 * or file apart again.
 */
#include "support/h26x_builder.h"

#include <cstring>

#include "support/bit_writer.h"

namespace test_support {
namespace {

// H.264 profiles whose sequence set holds chroma format, bit depths and scaling lists. For another
// profile, such as 66, a reader would take those bits for the next fields.
bool carries_chroma_info(uint8_t profile_idc) {
  for (const int p : {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135}) {
    if (profile_idc == p) return true;
  }
  return false;
}

// Ends the RBSP in `w`, whose first `read_bits` bits the readers look at: trailing bits, then
// `data_bytes` of filler, escaped behind `header`. `needed` counts the escaped bytes that hold
// the bits read.
BuiltUnit finish(const Unit& header, BitWriter& w, size_t read_bits, size_t data_bytes = 0) {
  w.trailing();
  const std::vector<uint8_t> filler(data_bytes, 0xA5);
  w.bytes(filler);
  const std::vector<uint8_t>& rbsp = w.data();
  // Rounded up to whole bytes: 19 bits read need 3 bytes, and a cut before the third would lose a
  // field.
  const size_t read_bytes = (read_bits + 7) / 8;
  BuiltUnit out;
  out.bytes = header;
  out.needed = header.size();
  // Escape byte by byte (as `escaped` does) to find where the last byte read lands.
  unsigned zeros = 0;
  for (size_t i = 0; i < rbsp.size(); ++i) {
    // Two zeros followed by a byte of 3 or less would look like a start code or an escape, so a 3
    // goes between: 00 00 01 becomes 00 00 03 01. The count restarts after it, so 00 00 00 00 01
    // becomes 00 00 03 00 00 03 01.
    if (zeros >= 2 && rbsp[i] <= 3) {
      out.bytes.push_back(3);
      zeros = 0;
    }
    out.bytes.push_back(rbsp[i]);
    zeros = rbsp[i] == 0 ? zeros + 1 : 0;
    if (i + 1 == read_bytes) out.needed = out.bytes.size();
  }
  if (zeros >= 2) out.bytes.push_back(3);
  return out;
}

Unit sei(const Unit& header, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& messages) {
  BitWriter w;
  for (const auto& [type, payload] : messages) {
    // Type and size are each a run of FF bytes worth 255 plus one last byte below 255: a payload
    // of 300 bytes has size FF 2D, and one of 255 has FF 00.
    uint32_t t = type;
    for (; t >= 255; t -= 255) w.u(8, 0xFF);
    w.u(8, t);
    size_t s = payload.size();
    for (; s >= 255; s -= 255) w.u(8, 0xFF);
    w.u(8, s);
    w.bytes(payload);
  }
  w.trailing();
  Unit out = header;
  const auto body = escaped(w.data());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

BuiltUnit avc_sps(const AvcSpsFields& f) {
  BitWriter w;
  w.u(8, f.profile_idc).u(8, 0).u(8, 40).ue(f.id);
  if (carries_chroma_info(f.profile_idc)) {
    w.ue(f.chroma_format_idc);
    if (f.chroma_format_idc == 3) w.flag(f.separate_colour_plane);
    w.ue(f.bit_depth_luma_minus8).ue(f.bit_depth_chroma_minus8).flag(false).flag(f.scaling_matrix);
    if (f.scaling_matrix) {
      const unsigned lists = f.chroma_format_idc == 3 ? 12 : 8;
      for (unsigned i = 0; i < lists; ++i) {
        // Present, with one delta of +2 and then a delta that makes next 0 (the rest repeat).
        w.flag(true).se(2).se(-10);
      }
    }
  }
  w.ue(f.log2_max_frame_num_minus4).ue(f.poc_type);
  if (f.poc_type == 0) {
    w.ue(f.log2_max_poc_lsb_minus4);
  } else if (f.poc_type == 1) {
    w.flag(f.delta_pic_order_always_zero).se(f.offset_for_non_ref_pic).se(f.offset_for_top_to_bottom_field);
    w.ue(static_cast<uint32_t>(f.offset_for_ref_frame.size()));
    for (const int32_t o : f.offset_for_ref_frame) w.se(o);
  }
  w.ue(f.max_num_ref_frames).flag(f.gaps_in_frame_num_allowed);
  w.ue(f.width_mbs_minus1).ue(f.height_map_units_minus1).flag(f.frame_mbs_only);
  if (!f.frame_mbs_only) w.flag(true);  // mb_adaptive_frame_field_flag
  w.flag(true).flag(f.cropping);
  if (f.cropping) w.ue(f.crop_left).ue(f.crop_right).ue(f.crop_top).ue(f.crop_bottom);
  // bit_count is read before finish runs, so the trailing bits stay out of it and every field
  // written above counts as needed. With nal_ref_idc 3 the header is 0x67.
  return finish({static_cast<uint8_t>((f.nal_ref_idc << 5) | 7)}, w, w.bit_count());
}

BuiltUnit avc_pps(const AvcPpsFields& f) {
  BitWriter w;
  w.ue(f.id).ue(f.sps_id).flag(f.entropy_coding_mode).flag(f.bottom_field_pic_order_in_frame_present);
  // Only the fields up to here are counted. With the defaults that is four single bits, so needed
  // is 2: the header and one byte.
  const size_t read_bits = w.bit_count();
  // The rest of a plain picture set: one slice group, one reference, no weighting, QP 26.
  w.ue(0).ue(0).ue(0).flag(false).u(2, 0).se(0).se(0).se(0).flag(true).flag(false).flag(false);
  return finish({0x68}, w, read_bits);
}

BuiltUnit avc_slice(const AvcSliceFields& f, const AvcSpsFields& sps, const AvcPpsFields& pps) {
  BitWriter w;
  w.ue(f.first_mb).ue(f.slice_type).ue(f.pps_id);
  if (sps.separate_colour_plane) w.u(2, 0);
  w.u(sps.log2_max_frame_num_minus4 + 4, f.frame_num);
  if (!sps.frame_mbs_only) {
    w.flag(f.field_pic);
    if (f.field_pic) w.flag(f.bottom_field);
  }
  if (f.nal_unit_type == 5) w.ue(f.idr_pic_id);
  // The second delta belongs to the bottom field of a frame, so a field picture leaves it out even
  // when the picture set turns it on.
  const bool frame_delta = pps.bottom_field_pic_order_in_frame_present && !f.field_pic;
  if (sps.poc_type == 0) {
    w.u(sps.log2_max_poc_lsb_minus4 + 4, f.poc_lsb);
    if (frame_delta) w.se(f.delta_bottom);
  } else if (sps.poc_type == 1 && !sps.delta_pic_order_always_zero) {
    w.se(f.delta0);
    if (frame_delta) w.se(f.delta1);
  }
  return finish({static_cast<uint8_t>((f.nal_ref_idc << 5) | f.nal_unit_type)}, w, w.bit_count(), f.data_bytes);
}

Unit avc_sei(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& messages) {
  return sei({0x06}, messages);
}

Unit hevc_sei(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& messages) {
  return sei({39 << 1, 1}, messages);
}

Unit avc_delimiter() { return {0x09, 0xF0}; }
Unit hevc_delimiter() { return {35 << 1, 1, 0x50}; }

Unit hevc_vps() {
  // A video parameter set's opening bytes; the readers pass it over by its length.
  return {32 << 1, 1, 0x0C, 0x01, 0xFF, 0xFF, 0x01, 0x60, 0x00, 0x00, 0x03, 0x00, 0x90, 0x80};
}

BuiltUnit hevc_sps(const HevcSpsFields& f) {
  BitWriter w;
  w.u(4, 0).u(3, f.max_sub_layers_minus1).flag(true);
  // profile_tier_level: Main profile, level 3.
  w.u(2, 0).flag(false).u(5, 1).u(32, 0x60000000).u(48, 0x900000000000).u(8, 90);
  const unsigned n = f.max_sub_layers_minus1;
  for (unsigned i = 0; i < n; ++i) {
    const auto flags = i < f.sub_layers.size() ? f.sub_layers[i] : std::pair<bool, bool>{false, false};
    w.flag(flags.first).flag(flags.second);
  }
  // The flag pairs are padded to eight pairs once a lower sub-layer exists: n = 2 writes 4 bits of
  // flags and 12 of padding.
  if (n > 0) w.u(16 - 2 * n, 0);
  for (unsigned i = 0; i < n; ++i) {
    const auto flags = i < f.sub_layers.size() ? f.sub_layers[i] : std::pair<bool, bool>{false, false};
    if (flags.first) w.u(32, 0x40000000).u(32, 0x12345678).u(24, 0x9ABCDE);
    if (flags.second) w.u(8, 60);
  }
  w.ue(f.id).ue(f.chroma_format_idc);
  if (f.chroma_format_idc == 3) w.flag(f.separate_colour_plane);
  w.ue(f.width).ue(f.height).flag(f.conformance_window);
  if (f.conformance_window) w.ue(f.conf_left).ue(f.conf_right).ue(f.conf_top).ue(f.conf_bottom);
  w.ue(f.bit_depth_luma_minus8).ue(f.bit_depth_chroma_minus8).ue(f.log2_max_poc_lsb_minus4);
  w.flag(f.ordering_info_for_all);
  for (unsigned i = f.ordering_info_for_all ? 0 : n; i <= n; ++i) w.ue(4).ue(2).ue(0);
  w.ue(f.log2_min_cb_minus3).ue(f.log2_diff_max_min_cb);
  const size_t read_bits = w.bit_count();
  // Transform sizes, depths and the remaining flags of a plain set.
  w.ue(0).ue(3).ue(1).ue(1).flag(false).flag(false).flag(true).flag(false).ue(0).flag(false);
  w.flag(false).flag(true).flag(true).flag(false);
  return finish({33 << 1, 1}, w, read_bits);
}

BuiltUnit hevc_pps(const HevcPpsFields& f) {
  BitWriter w;
  w.ue(f.id).ue(f.sps_id).flag(f.dependent_slice_segments).flag(f.output_flag_present).u(3, f.extra_slice_header_bits);
  const size_t read_bits = w.bit_count();
  w.flag(false).flag(false).ue(0).ue(0).se(0).flag(false).flag(false).flag(false);
  return finish({34 << 1, 1}, w, read_bits);
}

BuiltUnit hevc_slice(const HevcSliceFields& f, const HevcSpsFields& sps, const HevcPpsFields& pps) {
  BitWriter w;
  const bool irap = f.nal_unit_type >= 16 && f.nal_unit_type <= 23;
  w.flag(f.first_in_picture);
  if (irap) w.flag(false);
  w.ue(f.pps_id);
  if (!f.first_in_picture) {
    if (pps.dependent_slice_segments) w.flag(f.dependent);
    // The defaults give 64-sample blocks, so 176 x 104 rounds up to 3 x 2 = 6 blocks and a 3-bit
    // address; a single block would need no address bits.
    const uint32_t ctb = 1u << (sps.log2_min_cb_minus3 + sps.log2_diff_max_min_cb + 3);
    const uint32_t blocks = ((sps.width + ctb - 1) / ctb) * ((sps.height + ctb - 1) / ctb);
    unsigned address_bits = 0;
    while ((1u << address_bits) < blocks) ++address_bits;
    w.u(address_bits, f.address);
  }
  // A dependent segment takes the rest of its header from the slice segment before it, so it stops
  // after the address.
  if (!f.dependent) {
    w.u(pps.extra_slice_header_bits, 0).ue(f.slice_type);
    if (pps.output_flag_present) w.flag(true);
    if (sps.separate_colour_plane) w.u(2, 0);
    // IDR pictures, types 19 and 20, carry no order count bits; a decoder takes them as zero.
    if (f.nal_unit_type != 19 && f.nal_unit_type != 20) w.u(sps.log2_max_poc_lsb_minus4 + 4, f.poc_lsb);
  }
  return finish({static_cast<uint8_t>(f.nal_unit_type << 1), f.temporal_id_plus1}, w, w.bit_count(), f.data_bytes);
}

std::vector<uint8_t> avcc_record(unsigned length_size_minus1, const std::vector<Unit>& sequence_sets,
                                 const std::vector<Unit>& picture_sets) {
  std::vector<uint8_t> out = {1, 100, 0, 40, static_cast<uint8_t>(0xFC | length_size_minus1),
                              static_cast<uint8_t>(0xE0 | sequence_sets.size())};
  const auto put = [&](const Unit& u) {
    out.push_back(static_cast<uint8_t>(u.size() >> 8));
    out.push_back(static_cast<uint8_t>(u.size()));
    out.insert(out.end(), u.begin(), u.end());
  };
  for (const Unit& u : sequence_sets) put(u);
  out.push_back(static_cast<uint8_t>(picture_sets.size()));
  for (const Unit& u : picture_sets) put(u);
  return out;
}

std::vector<uint8_t> hvcc_record(unsigned length_size_minus1, const std::vector<HvccArray>& arrays,
                                 std::optional<uint8_t> announced) {
  // configurationVersion 1, Main profile, level 3, then the fixed fields up to lengthSizeMinusOne.
  std::vector<uint8_t> out = {1, 0x01, 0x60, 0, 0, 0, 0x90, 0, 0, 0, 0, 0, 90, 0xF0, 0x00, 0xFC, 0xFD, 0xF8, 0xF8, 0, 0,
                              static_cast<uint8_t>(0x0C | length_size_minus1)};
  // An override changes this byte alone; the arrays below are all still written, so the record can
  // announce more or fewer than it holds.
  out.push_back(announced ? *announced : static_cast<uint8_t>(arrays.size()));
  for (const HvccArray& a : arrays) {
    out.push_back(static_cast<uint8_t>(0x80 | a.type));
    out.push_back(static_cast<uint8_t>(a.units.size() >> 8));
    out.push_back(static_cast<uint8_t>(a.units.size()));
    for (const Unit& u : a.units) {
      out.push_back(static_cast<uint8_t>(u.size() >> 8));
      out.push_back(static_cast<uint8_t>(u.size()));
      out.insert(out.end(), u.begin(), u.end());
    }
  }
  return out;
}

std::vector<uint8_t> length_prefixed(const std::vector<Unit>& units, size_t length_size) {
  std::vector<uint8_t> out;
  for (const Unit& u : units) {
    // Most significant byte first: 300 bytes with a 4-byte length gives 00 00 01 2C. The size must
    // fit in length_size bytes, as higher bits are dropped.
    for (size_t k = length_size; k-- > 0;) out.push_back(static_cast<uint8_t>(u.size() >> (8 * k)));
    out.insert(out.end(), u.begin(), u.end());
  }
  return out;
}

std::vector<Unit> annexb_units(std::span<const uint8_t> stream) {
  std::vector<size_t> starts;  // first byte after each 00 00 01
  for (size_t i = 0; i + 2 < stream.size(); ++i) {
    if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
      starts.push_back(i + 3);
      i += 2;
    }
  }
  std::vector<Unit> units;
  for (size_t k = 0; k < starts.size(); ++k) {
    // The next start code begins three bytes before the next unit. A four-byte start code leaves
    // its extra zero at the end of this unit, where the loop below trims it; a well-formed unit
    // does not itself end in zero.
    size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : stream.size();
    while (end > starts[k] && stream[end - 1] == 0) --end;
    units.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(starts[k]),
                       stream.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return units;
}

std::vector<std::vector<Unit>> access_units(h26x::Codec codec, const std::vector<Unit>& units) {
  std::vector<std::vector<Unit>> out;
  bool slice_seen = false;
  for (const Unit& u : units) {
    const auto cls = h26x::unit_kind(codec, u);
    bool begins = false;
    if (cls && cls->kind == h26x::UnitKind::Slice) {
      // first_mb_in_slice 0 codes as a single one bit; so does first_slice_segment_in_pic_flag.
      const size_t header = cls->header_length;
      begins = slice_seen && u.size() > header && (u[header] & 0x80) != 0;
      slice_seen = true;
    } else if (cls && (cls->kind == h26x::UnitKind::Delimiter || cls->kind == h26x::UnitKind::ParameterSet ||
                       cls->kind == h26x::UnitKind::Sei)) {
      begins = slice_seen;
      // Cleared so that the sets, SEI and slice that follow join the group this unit opened:
      // delimiter, SPS, PPS and slice stay together.
      if (begins) slice_seen = false;
    }
    // Units of other kinds, and ones unit_kind gives no answer for, join the current group; the
    // first unit opens one whatever it is.
    if (out.empty() || begins) out.emplace_back();
    out.back().push_back(u);
  }
  return out;
}

std::optional<std::vector<uint8_t>> box_payload(std::span<const uint8_t> file, const char (&type)[5]) {
  // i stands on the type bytes, with the 4-byte size just before them. Searching bytes rather than
  // walking boxes finds one at whatever depth it lies.
  for (size_t i = 4; i + 4 <= file.size(); ++i) {
    if (std::memcmp(file.data() + i, type, 4) != 0) continue;
    const size_t size = (size_t{file[i - 4]} << 24) | (size_t{file[i - 3]} << 16) | (size_t{file[i - 2]} << 8) |
                        file[i - 1];
    // The size counts from i - 4, so size - 4 bytes must remain from i on. A size of 8 is an empty
    // payload; a candidate that fails is passed over and the search goes on.
    if (size < 8 || size - 4 > file.size() - i) continue;
    return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(i + 4),
                                file.begin() + static_cast<std::ptrdiff_t>(i - 4 + size));
  }
  return std::nullopt;
}

}  // namespace test_support
