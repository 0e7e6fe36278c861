// Disk images for the carve pass: files laid at sector offsets in noise, one laid into
// another's range (a file written over the clusters of a deleted one), an image cut short.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

class CarveLayout {
 public:
  // `size` bytes of fixed noise in which no sector starts with a file signature.
  explicit CarveLayout(uint64_t size, uint32_t seed = 7);

  // Writes `file` at `offset` over whatever lies there, growing the image when it passes the end.
  CarveLayout& place(uint64_t offset, const std::vector<uint8_t>& file);
  // Cuts the image to `size` bytes.
  CarveLayout& truncate(uint64_t size);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A carve fixture under data/carve.
std::vector<uint8_t> carve_fixture(const std::string& name);

// The recording `mov` (ftyp, wide, mdat, moov) as a camera leaves it when the power fails during
// recording: no moov, and the mdat's size still 0.
std::vector<uint8_t> interrupted_recording(const std::vector<uint8_t>& mov);

}  // namespace test_support
