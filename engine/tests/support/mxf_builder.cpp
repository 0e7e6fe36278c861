/*
 * Builds MXF packets as key, BER length and value. The value builders fill fixed offsets or append
 * items, then hand the result to mxf_klv, while mxf_be supplies the big-endian numbers. Bytes that
 * no parameter covers are constants or zero, so a test sees just the fields it set.
 */
#include "engine/tests/support/mxf_builder.h"

#include <cstring>

namespace test_support {

namespace {
Key essence(uint8_t b4, uint8_t b5, uint8_t item, uint8_t b13, uint8_t b14, uint8_t b15) {
  return {0x06, 0x0E, 0x2B, 0x34, b4, b5, 0x01, 0x01, 0x0D, 0x01, 0x03, 0x01, item, b13, b14, b15};
}
}  // namespace

Key mxf_picture_key(uint8_t element) { return essence(0x01, 0x02, 0x15, 0x01, 0x05, element); }
Key mxf_sound_key(uint8_t element) { return essence(0x01, 0x02, 0x16, 0x01, 0x03, element); }
Key mxf_system_pack_key() { return essence(0x02, 0x05, 0x04, 0x01, 0x01, 0x00); }
Key mxf_partition_key(uint8_t kind) {
  return {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0D, 0x01, 0x02, 0x01, 0x01, kind, 0x04, 0x00};
}
Key mxf_fill_key() {
  return {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x02, 0x03, 0x01, 0x02, 0x10, 0x01, 0x00, 0x00, 0x00};
}
Key mxf_local_set_key(uint8_t set) {
  return {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x53, 0x01, 0x01, 0x0D, 0x01, 0x01, 0x01, 0x01, 0x01, set, 0x00};
}
Key mxf_timecode_component_key() { return mxf_local_set_key(0x14); }

std::vector<uint8_t> mxf_be(uint64_t value, unsigned bytes) {
  std::vector<uint8_t> out(bytes);
  // Fills from the last byte backwards: 0x1234 in 2 bytes gives 12 34. Higher bits that don't fit
  // are dropped.
  for (unsigned k = 0; k < bytes; ++k) out[bytes - 1 - k] = static_cast<uint8_t>(value >> (8 * k));
  return out;
}

std::vector<uint8_t> mxf_klv(const Key& key, const std::vector<uint8_t>& value, bool long_length) {
  std::vector<uint8_t> out(key.begin(), key.end());
  if (long_length) {
    out.push_back(0x83);
    const auto length = mxf_be(value.size(), 3);
    out.insert(out.end(), length.begin(), length.end());
  } else {
    // The short form is a single byte, valid for values of up to 127 bytes; longer ones need
    // long_length.
    out.push_back(static_cast<uint8_t>(value.size()));
  }
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

std::vector<uint8_t> mxf_system_pack(const SystemPack& pack) {
  std::vector<uint8_t> value(57, 0);
  value[0] = 0x5C;
  value[1] = pack.rate_byte;
  value[5] = static_cast<uint8_t>(pack.continuity >> 8);
  value[6] = static_cast<uint8_t>(pack.continuity);
  // Without a timecode the type byte at 40 stays zero along with the rest of the field.
  if (pack.timecode) {
    value[40] = 0x81;
    std::memcpy(value.data() + 41, pack.timecode->data(), 4);
  }
  // The 57 value bytes fit the short length form, written as 0x39.
  return mxf_klv(mxf_system_pack_key(), value, false);
}

std::vector<uint8_t> mxf_partition(uint8_t kind, uint64_t body_offset, uint32_t body_sid) {
  std::vector<uint8_t> value(88, 0);
  const auto offset = mxf_be(body_offset, 8);
  const auto sid = mxf_be(body_sid, 4);
  // BodyOffset follows 52 bytes of versions, KAG size, offsets, byte counts and IndexSID; BodySID
  // comes right after it at 60.
  std::memcpy(value.data() + 52, offset.data(), 8);
  std::memcpy(value.data() + 60, sid.data(), 4);
  return mxf_klv(mxf_partition_key(kind), value);
}

std::vector<uint8_t> mxf_local_set(const Key& key, const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& items) {
  std::vector<uint8_t> value;
  for (const auto& [tag, bytes] : items) {
    // Tag and length take 2 bytes each, so an item can hold at most 65535 bytes; a 4-byte item
    // takes 8.
    const auto t = mxf_be(tag, 2), l = mxf_be(bytes.size(), 2);
    value.insert(value.end(), t.begin(), t.end());
    value.insert(value.end(), l.begin(), l.end());
    value.insert(value.end(), bytes.begin(), bytes.end());
  }
  return mxf_klv(key, value);
}

std::vector<uint8_t> mxf_prores_value(size_t length) {
  std::vector<uint8_t> value(length, 0x5A);
  // The size counts the whole value, its own 4 bytes included. length must be at least 8 to hold
  // size and "icpf".
  const auto size = mxf_be(length, 4);
  std::memcpy(value.data(), size.data(), 4);
  std::memcpy(value.data() + 4, "icpf", 4);
  return value;
}

}  // namespace test_support
