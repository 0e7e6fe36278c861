// H.264 and H.265 units, `avcC` and `hvcC` records and length-prefixed samples built field by
// field, for the shapes encoders do not write (field pairs, picture order count type 1,
// broken limits, damaged samples), and the splitter that turns a start-code stream into
// access units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/rebuild/h26x/h26x.h"

namespace test_support {

using Unit = std::vector<uint8_t>;

// A built unit and the length (NAL header included) the readers need of it: a cut shorter
// than `needed` loses a field they read.
struct BuiltUnit {
  Unit bytes;
  size_t needed = 0;
};

struct AvcSpsFields {
  uint8_t nal_ref_idc = 3;
  uint8_t profile_idc = 100;
  uint32_t id = 0;
  // Written only for the profiles that carry them.
  uint32_t chroma_format_idc = 1;
  bool separate_colour_plane = false;
  uint32_t bit_depth_luma_minus8 = 0;
  uint32_t bit_depth_chroma_minus8 = 0;
  bool scaling_matrix = false;  // every list present, with deltas that end each list early
  uint32_t log2_max_frame_num_minus4 = 0;
  uint32_t poc_type = 0;
  uint32_t log2_max_poc_lsb_minus4 = 2;
  bool delta_pic_order_always_zero = false;
  int32_t offset_for_non_ref_pic = 0;
  int32_t offset_for_top_to_bottom_field = 0;
  std::vector<int32_t> offset_for_ref_frame;
  uint32_t max_num_ref_frames = 1;
  bool gaps_in_frame_num_allowed = false;
  uint32_t width_mbs_minus1 = 10;
  uint32_t height_map_units_minus1 = 6;
  bool frame_mbs_only = true;
  bool cropping = false;
  uint32_t crop_left = 0, crop_right = 0, crop_top = 0, crop_bottom = 0;
};

struct AvcPpsFields {
  uint32_t id = 0;
  uint32_t sps_id = 0;
  bool entropy_coding_mode = true;
  bool bottom_field_pic_order_in_frame_present = false;
};

struct AvcSliceFields {
  uint8_t nal_ref_idc = 3;
  uint8_t nal_unit_type = 5;
  uint32_t first_mb = 0;
  uint32_t slice_type = 7;  // I, all slices of the picture alike
  uint32_t pps_id = 0;
  uint32_t frame_num = 0;
  bool field_pic = false;
  bool bottom_field = false;
  uint32_t idr_pic_id = 0;
  uint32_t poc_lsb = 0;
  int32_t delta_bottom = 0;  // type 0
  int32_t delta0 = 0;        // type 1
  int32_t delta1 = 0;
  size_t data_bytes = 24;  // slice data after the fields read, non-zero filler
};

BuiltUnit avc_sps(const AvcSpsFields& f);
BuiltUnit avc_pps(const AvcPpsFields& f);
// Coded against the sequence and picture sets given (bit widths, which fields are present).
BuiltUnit avc_slice(const AvcSliceFields& f, const AvcSpsFields& sps, const AvcPpsFields& pps);
// An SEI unit holding the messages given as (payload type, payload bytes), in order.
Unit avc_sei(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& messages);
Unit hevc_sei(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& messages);

struct HevcSpsFields {
  uint32_t max_sub_layers_minus1 = 0;
  // Per sub-layer below the highest: sub_layer_profile_present_flag, sub_layer_level_present_flag.
  std::vector<std::pair<bool, bool>> sub_layers;
  uint32_t id = 0;
  uint32_t chroma_format_idc = 1;
  bool separate_colour_plane = false;
  uint32_t width = 176;
  uint32_t height = 104;
  bool conformance_window = true;
  uint32_t conf_left = 0, conf_right = 0, conf_top = 0, conf_bottom = 2;
  uint32_t bit_depth_luma_minus8 = 0;
  uint32_t bit_depth_chroma_minus8 = 0;
  uint32_t log2_max_poc_lsb_minus4 = 4;
  bool ordering_info_for_all = true;
  uint32_t log2_min_cb_minus3 = 0;
  uint32_t log2_diff_max_min_cb = 3;
};

struct HevcPpsFields {
  uint32_t id = 0;
  uint32_t sps_id = 0;
  bool dependent_slice_segments = false;
  bool output_flag_present = false;
  uint32_t extra_slice_header_bits = 0;
};

struct HevcSliceFields {
  uint8_t nal_unit_type = 19;  // IDR_W_RADL
  uint8_t temporal_id_plus1 = 1;
  bool first_in_picture = true;
  uint32_t pps_id = 0;
  bool dependent = false;
  uint32_t address = 0;
  uint32_t slice_type = 2;  // I
  uint32_t poc_lsb = 0;
  size_t data_bytes = 24;
};

Unit hevc_vps();
BuiltUnit hevc_sps(const HevcSpsFields& f);
BuiltUnit hevc_pps(const HevcPpsFields& f);
BuiltUnit hevc_slice(const HevcSliceFields& f, const HevcSpsFields& sps, const HevcPpsFields& pps);
// A delimiter, an end of sequence and a filler unit of each codec.
Unit avc_delimiter();
Unit hevc_delimiter();

// The payload of an `avcC` box holding these sets.
std::vector<uint8_t> avcc_record(unsigned length_size_minus1, const std::vector<Unit>& sequence_sets,
                                 const std::vector<Unit>& picture_sets);
struct HvccArray {
  uint8_t type = 0;
  std::vector<Unit> units;
};
// The payload of an `hvcC` box; `announced` overrides the count of arrays it declares.
std::vector<uint8_t> hvcc_record(unsigned length_size_minus1, const std::vector<HvccArray>& arrays,
                                 std::optional<uint8_t> announced = std::nullopt);

// Units behind big-endian lengths of `length_size` bytes.
std::vector<uint8_t> length_prefixed(const std::vector<Unit>& units, size_t length_size = 4);

// The units of a start-code stream in order, each without its start code and without the
// zero bytes before the next one.
std::vector<Unit> annexb_units(std::span<const uint8_t> stream);
// The units grouped into access units: a new one begins at a delimiter, parameter set or
// prefix SEI after a slice, or at a slice that begins a picture (first_mb_in_slice 0, or
// first_slice_segment_in_pic_flag) after a slice.
std::vector<std::vector<Unit>> access_units(h26x::Codec codec, const std::vector<Unit>& units);

// The payload of the first box of type `type` in a QuickTime file, found by its type bytes
// with a size that fits (enough for the small movies ffmpeg writes with the index in front).
std::optional<std::vector<uint8_t>> box_payload(std::span<const uint8_t> file, const char (&type)[5]);

}  // namespace test_support
