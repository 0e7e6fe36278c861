// MXF packets built byte by byte, for what an encoder will not write: partition packs with body
// offsets before sound, sound before picture, continuity counts that wrap, fill items, rate codes
// with the 1.001 bit, timecode components of any base, ProRes pictures cut off.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace test_support {

using Key = std::array<uint8_t, 16>;

// The essence element keys: picture (0x15), sound (0x16) with the element's track byte 15.
Key mxf_picture_key(uint8_t element = 0x01);
Key mxf_sound_key(uint8_t element = 0x01);
// The system metadata pack, a header (0x02), body (0x03) or footer (0x04) partition pack, a
// fill item, a local set of a given set byte, and the Timecode Component set.
Key mxf_system_pack_key();
Key mxf_partition_key(uint8_t kind);
Key mxf_fill_key();
Key mxf_local_set_key(uint8_t set);
Key mxf_timecode_component_key();

// One KLV packet; `long_length` writes the length as 0x83 and 3 bytes.
std::vector<uint8_t> mxf_klv(const Key& key, const std::vector<uint8_t>& value, bool long_length = true);

struct SystemPack {
  uint8_t rate_byte = 0x04;  // rate code 2 (25) without the 1.001 bit
  uint16_t continuity = 0;
  // SMPTE 12M BCD bytes: frames, seconds, minutes, hours (after the 0x81 type byte at 40).
  std::optional<std::array<uint8_t, 4>> timecode;
};
std::vector<uint8_t> mxf_system_pack(const SystemPack& pack);
// A partition pack of 88 value bytes with its BodyOffset and BodySID.
std::vector<uint8_t> mxf_partition(uint8_t kind, uint64_t body_offset, uint32_t body_sid);
// A local set of (tag, value) items.
std::vector<uint8_t> mxf_local_set(const Key& key, const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& items);
// Big-endian bytes of a number.
std::vector<uint8_t> mxf_be(uint64_t value, unsigned bytes);
// The value of a ProRes picture element of `length` bytes: a frame size and "icpf".
std::vector<uint8_t> mxf_prores_value(size_t length);

}  // namespace test_support
