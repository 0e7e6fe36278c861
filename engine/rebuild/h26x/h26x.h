// H.264 (AVC) and H.265 (HEVC) pictures judged without decoding: NAL unit kinds, emulation
// prevention, the parameter sets of `avcC` and `hvcC` records and of units found in a stream,
// the first fields of slice headers, and the verdict on one length-prefixed sample (access
// unit): are its units intact, do its slices make one picture, can decoding begin there.
//
// Everything here is total and silent: malformed, truncated or unsupported bytes give an
// absent result or a rejected assessment with the offset where the walk stopped, never an
// error, never a read outside the span handed in. Nothing keeps state between calls; every
// function may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace h26x {

enum class Codec : uint8_t { h264, h265 };

// Callers compare kinds by position, so the order is part of the contract.
enum class UnitKind : uint8_t { Slice, Delimiter, Sei, ParameterSet, SuffixSei, End, Filler, Other };

struct UnitClass {
  UnitKind kind = UnitKind::Other;
  size_t header_length = 0;  // 1 for H.264, 2 for H.265
};

// The kind of a unit from its first bytes, or nothing for an invalid unit (empty, forbidden
// bit set; for H.265 also shorter than its 2-byte header or with nuh_temporal_id_plus1 0).
// The unit may be cut short after its header. H.265 units of another layer are `Other`.
std::optional<UnitClass> unit_kind(Codec codec, std::span<const uint8_t> unit);

// A copy of `bytes` without emulation prevention: a 03 that follows two or more 00 bytes is
// dropped and the count of zeros starts again.
std::vector<uint8_t> unescaped(std::span<const uint8_t> bytes);

// A cursor over unescaped bytes, counted in bits from the most significant bit of the first
// byte. The bytes belong to the caller and must outlive the cursor. Every read advances the
// position by the bits it consumed, also when it fails; after a failure nothing more is
// meant to be read.
struct Bits {
  std::span<const uint8_t> bytes;
  uint64_t position = 0;

  // The next min(count, 32) bits, most significant first; 0 for a count of 0. Longer runs
  // go through `skip`, so that a wide field is never silently read as 32 bits.
  std::optional<uint32_t> bits(unsigned count);
  // Passes over `count` bits; false when fewer remain.
  bool skip(uint64_t count);
  // One ue(v) value: up to 31 leading zero bits, so at most 2^32 - 2. (The codec standards
  // call these readers unsigned and signed; both words are taken in C++.)
  std::optional<uint32_t> ue();
  // One se(v) value.
  std::optional<int32_t> se();

  uint64_t bits_left() const { return uint64_t{bytes.size()} * 8 - position; }
};

// Skip one scaling list of `size` (16 or 64) coefficients; true when it was read whole.
bool skip_scaling_list(Bits& bits, unsigned size);
// Skip profile_tier_level for `max_sub_layers_minus1` (0 to 6); true when read whole.
bool skip_profile_tier_level(Bits& bits, unsigned max_sub_layers_minus1);

// One H.264 sequence parameter set as kept. Fields of a picture-order-count type other than
// the set's own are left at their defaults.
struct SequenceSet {
  uint32_t id = 0;                   // 0 to 31
  bool chroma_info_present = false;  // the high profiles that carry chroma and bit depths
  uint32_t chroma_format_idc = 1;
  uint32_t bit_depth_luma_minus8 = 0;
  uint32_t bit_depth_chroma_minus8 = 0;
  bool separate_colour_plane = false;
  uint32_t frame_num_bits = 4;  // 4 to 16
  uint8_t poc_type = 0;         // 0, 1 or 2
  uint32_t poc_lsb_bits = 0;    // type 0: 4 to 16
  bool delta_pic_order_always_zero = false;    // type 1
  int32_t offset_for_non_ref_pic = 0;          // type 1
  std::vector<int32_t> offset_for_ref_frame;   // type 1, at most 255
  bool gaps_in_frame_num_allowed = false;
  bool frame_mbs_only = true;
  uint32_t picture_size_mbs = 0;  // width in macroblocks times frame height in macroblocks
  uint32_t width = 0;             // pixels after cropping
  uint32_t height = 0;
};

struct PictureSet {
  uint32_t id = 0;                // 0 to 255
  uint32_t sequence_set_id = 0;   // 0 to 31
  bool bottom_field_pic_order_in_frame_present = false;
};

struct HevcSequenceSet {
  uint32_t id = 0;            // 0 to 15
  uint32_t poc_lsb_bits = 0;  // 4 to 16
  uint32_t picture_size_ctbs = 0;
  uint32_t slice_address_bits = 0;  // ceil(log2(picture_size_ctbs)), 0 for one block
  uint32_t width = 0;               // pixels after the conformance window
  uint32_t height = 0;
  bool separate_colour_plane = false;
};

struct HevcPictureSet {
  uint32_t id = 0;               // 0 to 63
  uint32_t sequence_set_id = 0;  // 0 to 15
  uint32_t num_extra_slice_header_bits = 0;  // 0 to 7
  bool dependent_slice_segments_enabled = false;
  bool output_flag_present = false;
};

// Parameter-set readers. Each takes one whole unit, NAL header included, and gives nothing
// when the header is not of its type or a field is missing or out of its limits.
std::optional<SequenceSet> read_sequence_set(std::span<const uint8_t> unit);
std::optional<PictureSet> read_picture_set(std::span<const uint8_t> unit);
// H.265 units of type 33 and 34 (first byte 42 or 44 hexadecimal, its lowest bit aside).
std::optional<HevcSequenceSet> read_hevc_sequence_set(std::span<const uint8_t> unit);
std::optional<HevcPictureSet> read_hevc_picture_set(std::span<const uint8_t> unit);

// The parameter sets slices are read against. One built from a record has empty lists for
// the other codec, at least one sequence set and one picture set of its own, and every picture
// set names a sequence set in the list. Lookups take the first set in list order that matches.
struct Configuration {
  Codec codec = Codec::h264;
  uint8_t unit_length_size = 4;  // 1, 2 or 4
  std::vector<SequenceSet> sequence_sets;
  std::vector<PictureSet> picture_sets;
  std::vector<HevcSequenceSet> hevc_sequence_sets;
  std::vector<HevcPictureSet> hevc_picture_sets;

  // The payload of an `avcC` box (after its 8-byte header).
  static std::optional<Configuration> from_decoder_record(std::span<const uint8_t> payload);
  // The payload of an `hvcC` box; arrays other than sequence and picture sets (the video
  // parameter sets among them) are passed over by their lengths.
  static std::optional<Configuration> from_hevc_record(std::span<const uint8_t> payload);

  struct Sets {
    const PictureSet* picture = nullptr;
    const SequenceSet* sequence = nullptr;
  };
  // The H.264 picture set `id` and the sequence set it names; nothing when either is missing.
  // The pointers live as long as this configuration is not changed.
  std::optional<Sets> sets_of(uint32_t id) const;
};

enum class Field : uint8_t { top = 0, bottom = 1, frame = 2 };

// The first fields of one slice header.
struct SliceHeader {
  int32_t delta0 = 0;  // delta_pic_order_cnt[0] under H.264 picture order count type 1
  int32_t delta1 = 0;  // delta_pic_order_cnt_bottom (type 0) or delta_pic_order_cnt[1] (type 1)
  uint32_t address = 0;  // first_mb_in_slice, or slice_segment_address (0 for a first segment)
  uint32_t picture_set_id = 0;
  uint32_t frame_num = 0;  // 0 for H.265
  uint32_t poc_lsb = 0;    // pic_order_cnt_lsb or slice_pic_order_cnt_lsb, where read
  Field field = Field::frame;  // always frame for H.265
  bool intra = false;      // I or SI; true for an H.265 dependent segment
  bool idr = false;
  bool reference = false;
  bool dependent = false;  // H.265 dependent_slice_segment_flag
  // The unit's nal_unit_type: H.265 CRA, BLA and RASL pictures are told apart by it alone.
  uint8_t nal_unit_type = 0;
};

// The slice header of a slice unit, NAL header included, read against `configuration`; nothing
// when it cannot be read whole from the first 96 bytes after the NAL header, breaks a limit or
// names a parameter set the configuration lacks.
std::optional<SliceHeader> read_slice(std::span<const uint8_t> unit, const Configuration& configuration);

enum class Reference : uint8_t { none, no, yes };

struct SampleAssessment {
  // The walk stopped before the sample's end, or the sample holds no slice.
  bool rejected = false;
  // Where the walk stopped within the sample: the length prefix of a refused unit, or the byte
  // where a forbidden pattern or a run of trailing zeros begins; 0 when it reached the end.
  uint64_t stop_offset = 0;
  uint32_t slices = 0;
  uint32_t fields = 1;  // 2 once a slice starting the second field of a pair was accepted
  SliceHeader first_slice;
  bool idr = false;
  bool all_intra = false;
  bool recovery_point = false;  // an SEI recovery point came before the first slice
  // none: no slice accepted, or the first did not begin the picture.
  Reference reference = Reference::none;
};

// The verdict on one sample of units behind big-endian lengths of the configuration's unit
// length size. With `stop_at_other` set, a unit of kind `Other` ends the walk (the picture
// search sets it; other callers leave it clear). When rejected after slices were accepted, the
// fields describe what was accepted before the stop; with no slice accepted they mean nothing.
SampleAssessment assess_sample(std::span<const uint8_t> sample, const Configuration& configuration,
                               bool stop_at_other);

// One entry of an `elst` box.
struct EditListEntry {
  uint64_t segment_duration = 0;
  int64_t media_time = 0;
};

// The entries of an `elst` box payload (after its 8-byte header); nothing when an announced
// entry does not lie wholly within the payload.
std::optional<std::vector<EditListEntry>> read_edit_list(std::span<const uint8_t> payload);

}  // namespace h26x
