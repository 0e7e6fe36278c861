/*
 * Chooses the frames a thumbnail run checks, judges one answer against the expected clip and files
 * a batch's answers under their frame numbers, all without shared state.
 */
#include "app/records/previews/thumbnail_frames.h"

#include <algorithm>

namespace app {

std::optional<std::vector<int64_t>> simpleThumbnailFrames(std::optional<int64_t> sampledFrameCount,
                                                          int64_t recordingFrameCount) {
  std::vector<int64_t> frames;
  if (sampledFrameCount) {
    if (*sampledFrameCount < 1 || *sampledFrameCount > static_cast<int64_t>(simpleThumbnailFrameLimit)) {
      return std::nullopt;
    }
    for (int64_t frame = 0; frame < *sampledFrameCount; ++frame) frames.push_back(frame);
    return frames;
  }
  const int64_t n = recordingFrameCount;
  // With n = 2 the three candidates are 0, 1 and 1, which come out as [0, 1]. The test against
  // INT64_MIN keeps n − 1 from overflowing.
  frames = {0, std::max<int64_t>(0, n / 2), std::max<int64_t>(0, n > INT64_MIN ? n - 1 : 0)};
  std::sort(frames.begin(), frames.end());
  // unique drops only equal neighbours, so it relies on the order made by the sort.
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  return frames;
}

bool simpleThumbnailFramePasses(const SdkHelperFrameResult& result, const SimpleThumbnailExpectation& expected,
                                int64_t frame) {
  return result.decoded && result.processed && result.processedWidth >= 1 && result.processedHeight >= 1 &&
         result.outputWritten && result.clipFrameCount == expected.frameCount && result.clipWidth == expected.width &&
         result.clipHeight == expected.height && result.referenceFrame == frame;
}

std::map<int64_t, SdkHelperFrameResult> simpleBatchAnswersByFrame(const SdkHelperFrameResults& results) {
  std::map<int64_t, SdkHelperFrameResult> byFrame;
  // try_emplace leaves an entry that is already there untouched, which is how the first answer
  // wins.
  for (const SdkHelperFrameResult& result : results) byFrame.try_emplace(result.referenceFrame, result);
  return byFrame;
}

}  // namespace app
