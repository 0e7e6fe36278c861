#include "validator/sdk-standin/clip_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/movie_builder.h"

namespace {
namespace clip_index_cases {

// The frame rate is the media timescale over the first sample delta; a movie whose clock has
// timescale 0 has no rate to tell, and the clip says 0 rather than NaN. (A zero sample delta
// never gets this far: the sample-table reader refuses the track.)
TEST(StandinClipIndex, FrameRateIsZeroWhenTheClockDoesNotSay) {
  struct Case {
    std::string name;
    uint32_t timescale;
    uint32_t sample_delta;
    float rate;
  };
  const std::vector<Case> cases = {
      {"25 frames a second", 25, 1, 25.0f},
      {"23.976", 24000, 1001, 24000.0f / 1001.0f},
      {"timescale 0", 0, 1, 0.0f},
  };
  for (const Case& c : cases) {
    movie_builder::BrawMovieSpec spec;
    spec.video_timescale = c.timescale;
    spec.video_timing = {{3, c.sample_delta}};
    const movie_builder::Movie movie = movie_builder::braw_movie(spec);
    const source::SpanSource bytes(movie.bytes);
    auto index = raw_standin::index_clip(bytes);
    ASSERT_TRUE(index.ok()) << c.name << ": " << index.error().text();
    EXPECT_FALSE(std::isnan(index->frame_rate)) << c.name;
    EXPECT_FLOAT_EQ(index->frame_rate, c.rate) << c.name;
    EXPECT_EQ(index->samples.size(), 3u) << c.name;
  }
}

}  // namespace clip_index_cases
}  // namespace
