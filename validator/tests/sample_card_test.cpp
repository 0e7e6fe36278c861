// The generated camera card: its frames, found by the engine's frame scan, decode through the
// stand-in to the coded gradient and frame number each was made with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/braw/braw.h"
#include "engine/sources/source.h"
#include "support/braw_builder.h"
#include "support/external_tool.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "validator/tests/standin_driver.h"
#include "build_paths.h"

namespace {
namespace sample_card_cases {

using namespace standin_test;
using test_support::ScratchDir;

// One unbroken run of frames in card order, with the width taken from its first frame.
struct Recording {
  std::vector<movie_builder::Bytes> frames;
  uint16_t width = 0;
};

TEST(SampleCard, FramesTheScanFindsDecodeThroughTheStandin) {
  ScratchDir dir;
  const std::string card = dir.file("card.img");
  ASSERT_TRUE(run_tool({DOVRIN_SAMPLE_IMAGE_BINARY, card, "--size-mib", "8"}).has_value());
  auto source = source::FileSource::open(card);
  ASSERT_TRUE(source.ok()) << source.error().text();
  auto scan = braw::scan_frames(*source, 1 << 20, 10'000);
  ASSERT_TRUE(scan.ok()) << scan.error().text();
  // 62 is the sum of the three recordings checked below, 30 + 20 + 12.
  EXPECT_EQ(scan->validated_count, 62u);
  EXPECT_EQ(scan->rejected_count, 0u);

  // Recordings are runs of frames that follow one another without a gap.
  std::vector<Recording> recordings;
  // No frame starts at this offset, so the first candidate always opens a recording and back()
  // below never meets an empty vector.
  uint64_t previous_end = UINT64_MAX;
  for (const braw::FrameCandidate& frame : scan->candidates) {
    ASSERT_TRUE(frame.validated && frame.sample_offset && frame.candidate_end);
    // A frame that does not start where the last one ended opens a new recording. Frames at
    // 100-300, 300-500 and 900-1100, for example, would give two recordings, of two frames and
    // one.
    if (*frame.sample_offset != previous_end) recordings.push_back(Recording{{}, *frame.width});
    // The end offset is exclusive, so the difference is the frame's exact length.
    movie_builder::Bytes bytes(*frame.candidate_end - *frame.sample_offset);
    ASSERT_TRUE(source->read_exact_at(*frame.sample_offset, bytes).ok());
    recordings.back().frames.push_back(std::move(bytes));
    previous_end = *frame.candidate_end;
  }
  // This must stop the test on a mismatch, since the next lines index three recordings.
  ASSERT_EQ(recordings.size(), 3u);
  EXPECT_EQ(recordings[0].frames.size(), 30u);
  EXPECT_EQ(recordings[1].frames.size(), 20u);
  EXPECT_EQ(recordings[2].frames.size(), 12u);

  Session s;
  ASSERT_NE(s.factory, nullptr);
  for (size_t r = 0; r < recordings.size(); ++r) {
    movie_builder::BrawMovieSpec spec;
    spec.frame_bytes = recordings[r].frames;
    // Each recording is wrapped in a movie of its own, so frame numbers restart at 0 in each file.
    const std::string path = dir.write("recording-" + std::to_string(r) + ".braw", movie_builder::braw_movie(spec).bytes);
    const size_t count = recordings[r].frames.size();
    // First, middle and last frame: 0, 15 and 29 of the 30-frame recording, 0, 6 and 11 of the
    // 12-frame one.
    for (const size_t k : {size_t{0}, count / 2, count - 1}) {
      const FrameRun run = s.decode(path, k);
      ASSERT_EQ(run.process, S_OK) << "recording " << r << " frame " << k;
      braw_builder::PictureSpec picture;
      picture.width = recordings[r].width;
      // The gradient depends on k, the frame's place in its recording, so a frame cut or ordered
      // wrongly would fail the pixel comparison.
      picture.pixels = braw_builder::sample_gradient(k);
      EXPECT_EQ(run.rgba, braw_builder::expected_rgba(picture)) << "recording " << r << " frame " << k;
    }
  }
}

}  // namespace sample_card_cases
}  // namespace
