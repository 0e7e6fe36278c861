/*
 * Builds MPEG-2 stream pieces as byte vectors, each opening with its start code, and cuts a
 * finished stream back into samples. The header builders pack their fields through a local
 * BitWriter and come out as whole bytes, so pieces can be strung together with joined in stream
 * order. mpeg2_samples relies only on start codes, never on field values.
 */
#include "support/mpeg2_builder.h"

#include "support/bit_writer.h"

namespace test_support {

Bytes mpeg2_start_code(uint8_t code) { return {0, 0, 1, code}; }

Bytes mpeg2_sequence_header(uint32_t width, uint32_t height, uint8_t frame_rate_code, uint8_t aspect) {
  BitWriter w;
  w.bytes(mpeg2_start_code(0xB3));
  // Only the low 12 bits of each size fit here; the upper bits go in the sequence extension. A
  // width of 4096 is written as 0 and needs horizontal_extension 1.
  w.u(12, width & 0xFFF).u(12, height & 0xFFF).u(4, aspect).u(4, frame_rate_code);
  w.u(18, 0x3FFFF).flag(true).u(10, 112).flag(false).flag(false).flag(false);
  return w.data();
}

Bytes mpeg2_sequence_extension(bool progressive, uint8_t chroma_format, uint8_t horizontal_extension,
                               uint8_t vertical_extension) {
  BitWriter w;
  w.bytes(mpeg2_start_code(0xB5));
  w.u(4, 1).u(8, 0x48).flag(progressive).u(2, chroma_format).u(2, horizontal_extension).u(2, vertical_extension);
  w.u(12, 0).flag(true).u(8, 0).flag(false).u(2, 0).u(5, 0);
  return w.data();
}

Bytes mpeg2_gop_header(bool closed) {
  BitWriter w;
  w.bytes(mpeg2_start_code(0xB8));
  // Bit 12 of the 25-bit time code is its marker bit, so this is time zero with the marker set.
  w.u(25, 1 << 12).flag(closed).flag(false).u(5, 0);
  return w.data();
}

Bytes mpeg2_picture_header(uint32_t temporal_reference, uint8_t coding_type) {
  BitWriter w;
  w.bytes(mpeg2_start_code(0x00));
  w.u(10, temporal_reference).u(3, coding_type).u(16, 0xFFFF);
  if (coding_type == 2 || coding_type == 3) w.flag(false).u(3, 7);
  if (coding_type == 3) w.flag(false).u(3, 7);
  // The closing zero bit makes 30, 34 or 38 bits for I, P and B; padding brings them to 32, 40 and
  // 40.
  w.flag(false);
  while (w.bit_count() % 8 != 0) w.flag(false);
  return w.data();
}

Bytes mpeg2_picture_coding_extension(uint8_t structure) {
  BitWriter w;
  w.bytes(mpeg2_start_code(0xB5));
  w.u(4, 8).u(16, 0x11FF).u(2, 0).u(2, structure).u(8, 0).flag(structure == 3).flag(false).u(6, 0);
  return w.data();
}

Bytes mpeg2_slice(uint8_t row, uint8_t quantiser, size_t data_bytes) {
  Bytes out = mpeg2_start_code(row);
  out.push_back(static_cast<uint8_t>(quantiser << 3));
  // 0x5A filler can't imitate a start code prefix.
  out.insert(out.end(), data_bytes, 0x5A);
  return out;
}

Bytes mpeg2_slices(uint8_t first, uint8_t last) {
  Bytes out;
  // The wider counter lets the loop end even when last is 255.
  for (unsigned row = first; row <= last; ++row) {
    const Bytes s = mpeg2_slice(static_cast<uint8_t>(row));
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<Bytes> mpeg2_samples(std::span<const uint8_t> stream) {
  std::vector<Bytes> out;
  size_t begin = 0;
  bool slice_seen = false;
  for (size_t i = 0; i + 3 < stream.size(); ++i) {
    if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
    const uint8_t code = stream[i + 3];
    if (code >= 0x01 && code <= 0xAF) {
      // Cuts wait for a slice, so a sequence header, GOP header and picture header in a row stay
      // in one sample.
      slice_seen = true;
    } else if ((code == 0xB3 || code == 0xB8 || code == 0x00) && slice_seen) {
      out.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(begin),
                       stream.begin() + static_cast<std::ptrdiff_t>(i));
      begin = i;
      slice_seen = false;
    }
    i += 2;
  }
  if (begin < stream.size()) out.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(begin), stream.end());
  return out;
}

}  // namespace test_support
