/*
 * Checks the rules that choose which frames become thumbnails and whether a decoder's answer for a
 * frame can be accepted. Frame choice is tested as a table, the acceptance check by spoiling one
 * field of a good answer at a time, and the grouping of batch answers with a repeated frame. No
 * decoder runs here; the answers are built by hand.
 */
#include "app/records/previews/thumbnail_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace thumbnail_frames_cases {

using Frames = std::optional<std::vector<int64_t>>;

TEST(ThumbnailFramesTest, FirstMiddleAndLastOfARecordingEverySampleOfASampleClip) {
  struct Case {
    std::optional<int64_t> sampled;
    int64_t recording;
    Frames frames;
  };
  const int64_t most = std::numeric_limits<int64_t>::max();
  // Without a sample count the frames are 0, count / 2 and count - 1, with repeats dropped: 6
  // gives 0, 3, 5, while 2 gives 0, 1 because middle and last coincide. Counts of zero or below
  // give frame 0 alone, and for the smallest int64_t subtracting 1 would overflow. With a sample
  // count each sample is taken; 9 is still accepted, 0 and 10 are not.
  const std::vector<Case> cases = {
      {std::nullopt, 0, std::vector<int64_t>{0}},
      {std::nullopt, 1, std::vector<int64_t>{0}},
      {std::nullopt, 2, std::vector<int64_t>{0, 1}},
      {std::nullopt, 5, std::vector<int64_t>{0, 2, 4}},
      {std::nullopt, 6, std::vector<int64_t>{0, 3, 5}},
      {std::nullopt, 100, std::vector<int64_t>{0, 50, 99}},
      {std::nullopt, -7, std::vector<int64_t>{0}},
      {std::nullopt, std::numeric_limits<int64_t>::min(), std::vector<int64_t>{0}},
      {std::nullopt, most, std::vector<int64_t>{0, most / 2, most - 1}},
      // The recording's count plays no part for a sample clip.
      {3, 100, std::vector<int64_t>{0, 1, 2}},
      {9, 0, std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {0, 100, std::nullopt},
      {10, 100, std::nullopt},
      {-1, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::simpleThumbnailFrames(c.sampled, c.recording), c.frames)
        << "sampled " << c.sampled.value_or(-99) << ", recording " << c.recording;
  }
}

// An answer that meets the expectation of 4 frames at 4096 x 2160 used below, so a test needs to
// change only what it wants refused.
app::SdkHelperFrameResult goodAnswer(int64_t frame) {
  app::SdkHelperFrameResult result;
  result.decoded = result.processed = result.outputWritten = true;
  result.processedWidth = 960;
  result.processedHeight = 540;
  result.clipFrameCount = 4;
  result.clipWidth = 4096;
  result.clipHeight = 2160;
  result.referenceFrame = frame;
  return result;
}

TEST(ThumbnailFramesTest, EveryRowOfTheFrameCheckIsHeld) {
  const app::SimpleThumbnailExpectation expected{4, 4096, 2160};
  EXPECT_TRUE(app::simpleThumbnailFramePasses(goodAnswer(2), expected, 2));
  // Each fault spoils a single field, so a wrongly accepted answer points at the one check that is
  // missing. Frame 3 does exist in a clip of 4 frames; it is refused because frame 2 was asked
  // for.
  const std::vector<std::pair<const char*, std::function<void(app::SdkHelperFrameResult&)>>> faults = {
      {"not decoded", [](auto& r) { r.decoded = false; }},
      {"not processed", [](auto& r) { r.processed = false; }},
      {"processed width 0", [](auto& r) { r.processedWidth = 0; }},
      {"processed height 0", [](auto& r) { r.processedHeight = 0; }},
      {"no picture written", [](auto& r) { r.outputWritten = false; }},
      {"one frame too many", [](auto& r) { r.clipFrameCount = 5; }},
      {"another width", [](auto& r) { r.clipWidth = 3840; }},
      {"another height", [](auto& r) { r.clipHeight = 2176; }},
      {"another frame", [](auto& r) { r.referenceFrame = 3; }},
  };
  for (const auto& [what, fault] : faults) {
    // A fresh copy for each fault, so that they do not add up.
    app::SdkHelperFrameResult result = goodAnswer(2);
    fault(result);
    EXPECT_FALSE(app::simpleThumbnailFramePasses(result, expected, 2)) << what;
  }
}

TEST(ThumbnailFramesTest, AFrameAnsweredTwiceKeepsItsFirstAnswer) {
  app::SdkHelperFrameResult second = goodAnswer(1);
  // Makes the repeated answer differ from the first; otherwise the comparison below could not tell
  // which of the two was kept.
  second.processed = false;
  const auto byFrame = app::simpleBatchAnswersByFrame({goodAnswer(2), goodAnswer(1), second});
  ASSERT_EQ(byFrame.size(), 2u);
  EXPECT_EQ(byFrame.at(1), goodAnswer(1));
  EXPECT_EQ(byFrame.at(2), goodAnswer(2));
  EXPECT_TRUE(app::simpleBatchAnswersByFrame({}).empty());
}

}  // namespace thumbnail_frames_cases
}  // namespace
