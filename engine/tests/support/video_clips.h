// The small H.264 and H.265 clips committed under engine/tests/data/video (made by
// make_fixtures.sh there): each as the units of its start-code stream, its access units as
// length-prefixed samples, and the configuration of its QuickTime copy's avcC or hvcC record.
#pragma once

#include <string>
#include <vector>

#include "engine/rebuild/h26x/h26x.h"
#include "support/h26x_builder.h"

namespace test_support {

struct H26xClip {
  std::string name;
  h26x::Codec codec = h26x::Codec::h264;
  std::vector<uint8_t> stream;  // the start-code stream as written
  std::vector<Unit> units;      // its units in order
  std::vector<std::vector<Unit>> access_units;
  h26x::Configuration config;   // from the movie's record (the test fails when it does not read)
  // The access unit `i` behind lengths of the configuration's unit length size.
  std::vector<uint8_t> sample(size_t i) const;
};

// The clip `name` ("avc_main", "hevc_main10" …); the codec follows from its prefix.
H26xClip load_h26x_clip(const std::string& name);

// Every H.264 and H.265 clip, by name.
const std::vector<std::string>& h26x_clip_names();

}  // namespace test_support
