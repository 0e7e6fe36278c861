/*
 * Loads a test clip from two fixtures: the start-code stream, split into units and access units,
 * and the movie, from which just the decoder record is taken. load_h26x_clip joins them in one
 * H26xClip, and sample needs both halves, since it frames an access unit with the length size that
 * the record gave.
 */
#include "support/video_clips.h"

#include <stdexcept>

#include "support/gz_fixture.h"

namespace test_support {

std::vector<uint8_t> H26xClip::sample(size_t i) const {
  return length_prefixed(access_units.at(i), config.unit_length_size);
}

H26xClip load_h26x_clip(const std::string& name) {
  H26xClip clip;
  clip.name = name;
  // Matches at the start of the name alone; a name without this prefix is taken for H.264.
  const bool hevc = name.rfind("hevc", 0) == 0;
  clip.codec = hevc ? h26x::Codec::h265 : h26x::Codec::h264;
  clip.stream = load_gz_fixture("video/" + name + (hevc ? ".hevc.gz" : ".h264.gz"));
  clip.units = annexb_units(clip.stream);
  clip.access_units = access_units(clip.codec, clip.units);
  const auto movie = load_gz_fixture("video/" + name + ".mov.gz");
  const auto record = hevc ? box_payload(movie, "hvcC") : box_payload(movie, "avcC");
  if (!record) throw std::runtime_error(name + ": the movie holds no decoder record");
  const auto config = hevc ? h26x::Configuration::from_hevc_record(*record)
                           : h26x::Configuration::from_decoder_record(*record);
  if (!config) throw std::runtime_error(name + ": the movie's decoder record does not read");
  clip.config = *config;
  return clip;
}

const std::vector<std::string>& h26x_clip_names() {
  static const std::vector<std::string> names = {
      "avc_baseline", "avc_main",     "avc_high_pyramid", "avc_no_b",   "avc_slices",  "avc_high422_10",
      "avc_mbaff",    "avc_open_gop", "hevc_main",        "hevc_main10", "hevc_422_10"};
  return names;
}

}  // namespace test_support
