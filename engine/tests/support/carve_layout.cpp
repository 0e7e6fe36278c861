/*
 * Composes disk images in memory from noise and placed files, and derives an interrupted recording
 * from a finished one. Placements apply in call order, so a later file overwrites an earlier one
 * where they overlap.
 */
#include "support/carve_layout.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "support/data_file.h"
#include "support/scratch_dir.h"

namespace test_support {

CarveLayout::CarveLayout(uint64_t size, uint32_t seed) : bytes_(pattern_bytes(size, seed)) {
  // Noise may start a sector with 47 (a stream's sync byte) and more rarely with other
  // signatures; each sector's first bytes are made harmless so that only placed files count.
  for (uint64_t o = 0; o < bytes_.size(); o += 512) {
    // Setting the top bit turns 0x47 into 0xC7 and rules out ASCII. Byte 4 gets the same because
    // types such as "ftyp" stand there, after a size.
    bytes_[o] = 0x80 | bytes_[o];
    if (o + 4 < bytes_.size()) bytes_[o + 4] = 0x80 | bytes_[o + 4];
  }
}

CarveLayout& CarveLayout::place(uint64_t offset, const std::vector<uint8_t>& file) {
  // Growth fills any gap before the file with zeros, not noise.
  if (bytes_.size() < offset + file.size()) bytes_.resize(offset + file.size(), 0);
  std::copy(file.begin(), file.end(), bytes_.begin() + static_cast<ptrdiff_t>(offset));
  return *this;
}

CarveLayout& CarveLayout::truncate(uint64_t size) {
  bytes_.resize(size);
  return *this;
}

std::vector<uint8_t> carve_fixture(const std::string& name) {
  std::vector<uint8_t> b = read_data_file("carve/" + name);
  // An empty file is reported as missing too.
  if (b.empty()) throw std::runtime_error("missing test file carve/" + name);
  return b;
}

std::vector<uint8_t> interrupted_recording(const std::vector<uint8_t>& mov) {
  auto be32 = [&](size_t at) {
    return uint32_t{mov[at]} << 24 | uint32_t{mov[at + 1]} << 16 | uint32_t{mov[at + 2]} << 8 | mov[at + 3];
  };
  size_t p = 0;
  while (p + 8 <= mov.size()) {
    const uint32_t size = be32(p);
    if (std::memcmp(mov.data() + p + 4, "mdat", 4) == 0) {
      // Keeps everything through the end of the mdat, then clears its size field.
      std::vector<uint8_t> out(mov.begin(), mov.begin() + static_cast<ptrdiff_t>(p + size));
      std::fill(out.begin() + static_cast<ptrdiff_t>(p), out.begin() + static_cast<ptrdiff_t>(p + 4), 0);
      return out;
    }
    // A size below 8 cannot be stepped over, and 0 would loop forever.
    if (size < 8) break;
    p += size;
  }
  throw std::runtime_error("the recording holds no mdat");
}

}  // namespace test_support
