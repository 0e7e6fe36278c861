// Byte builders of RED recordings (R3D) in both layouts, for the tests, the fuzz seeds and the
// benchmark of the R3D rebuild. No program on the machine writes R3D, so the chunks are laid
// out here from the layout's tables: RED1 first chunks, "REDV" frames and "REDA" sound, padded
// to 512 bytes and closed by tables and "REOB"; RED2 first chunks with identity, rdx and notes
// records, "RDI\x01" frames of eight codestreams with notes at 94, padded to 4 KiB and closed
// by "RDX\x01", "RII\x01" and an end chunk.
//
// Frame images are pseudo-random bytes that never hold a zero or an FF followed by a byte of
// 0x90 or more, so that a frame holds until a test puts damage into it (`inserted`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace test_support::r3d {

using Bytes = std::vector<uint8_t>;

// `length` bytes of image data from `seed`.
Bytes image_data(size_t length, uint32_t seed);

// ---- RED1

struct Red1Header {
  uint8_t major = 4;
  uint8_t minor = 4;
  uint32_t width = 4096;
  uint32_t height = 2160;
  uint16_t numerator = 24;
  uint16_t denominator = 1;
  size_t size = 324;  // the chunk's length, at least 60
};
Bytes red1_first_chunk(const Red1Header& h);

struct Red1Frame {
  uint32_t number = 0;
  uint8_t major = 4;
  uint8_t minor = 4;
  uint32_t width = 4096;
  uint32_t height = 2160;
  size_t codestreams = 1;  // each adds the markers FF 90, FF 93, FF D9 to the image
  size_t data_bytes = 1'500;
  uint32_t seed = 1;
  Bytes inserted;          // put into the first codestream's data, in its middle
  size_t trailing_zeros = 0;
};
// A "REDV" chunk: its image starts at 40 (offset 8 counted from byte 32).
Bytes redv(const Red1Frame& f);
// A "REDA" chunk of `data_bytes` bytes of sound.
Bytes reda(size_t data_bytes, uint32_t seed);

// A RED1 recording as a camera lays it out: the first chunk, each chunk on the next 512-byte
// boundary (an "RPAD" chunk before it; the first directly behind a 324-byte first chunk), and,
// when `closed`, the four tables and "REOB".
struct Recording {
  Bytes bytes;
  std::vector<uint64_t> positions;  // where each of the chunks given lies
};
Recording red1_recording(const Bytes& first_chunk, const std::vector<Bytes>& chunks, bool closed = true);

// ---- RED2

struct Red2Header {
  uint8_t major = 1;
  uint8_t minor = 0x0a;
  uint32_t width = 8192;
  uint32_t height = 4320;
  uint32_t numerator = 24'000;
  uint16_t denominator = 1'001;
  bool rdx = true;
  uint8_t identity_seed = 7;  // fills the identity's bytes around the version and the value at 48
  uint16_t value_at_48 = 0x1234;
  Bytes notes = {'n', 'o', 't', 'e', 's'};  // the notes record's bytes behind its length
  size_t tail_bytes = 20;                  // bytes behind the notes record
};
Bytes red2_first_chunk(const Red2Header& h);

struct Red2Frame {
  uint32_t number = 0;
  uint32_t width = 0;   // 0: the header's
  uint32_t height = 0;  // 0: the header's
  Bytes notes = {'f', 'r', 'a', 'm', 'e'};
  size_t codestreams = 8;
  size_t data_bytes = 200;
  uint32_t seed = 1;
  Bytes inserted;      // put into the third codestream's data, in its middle
  size_t slack = 0;    // zero bytes behind the eighth codestream
};
// A "RDI\x01" chunk carrying the header's identity.
Bytes rdi(const Red2Header& h, const Red2Frame& f);
// Where the seventh codestream of a frame built from `f` starts.
uint32_t seventh_codestream(const Red2Frame& f);

// A RED2 recording: every chunk padded to a multiple of 4,096; when `closed`, a closing notes
// chunk (with an rdx record), an index chunk and an end chunk of type `end_type`.
Recording red2_recording(const Bytes& first_chunk, const std::vector<Bytes>& chunks, bool closed = true,
                         std::string_view end_type = "REOB");

// Helpers for reading back what was built.
uint32_t be32_at(const Bytes& b, size_t at);

}  // namespace test_support::r3d
