// A damaged camera-RAW recording of each family with a whole one of the same camera to lend its
// header, made with the tests' builders: Canon RAW (index zeroed, two groups of eight
// overwritten), NEV (index zeroed, frame 5 of 16 damaged) and RED (the first chunk of four
// frames zeroed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct CameraRawPair {
  std::string family;     // "crm", "nev", "r3d"
  std::string extension;  // as the family's cameras write it: ".crm", ".nev", ".R3D"
  std::vector<uint8_t> damaged, whole;
};

std::vector<CameraRawPair> camera_raw_pairs();

}  // namespace test_support
