// Which frames an SDK thumbnail run checks and what a validator answer for one of them must say.
// Pure rules: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "app/records/engine/sdk_frame_results.h"

namespace app {

// A thumbnail run checks at most this many frames: one alone, the rest in one batch.
inline constexpr size_t simpleThumbnailFrameLimit = 9;

// The frames to check, ascending and distinct: every frame 0 … sampledFrameCount − 1 of a clip
// built from sample frames only; else frames 0, n ÷ 2 and n − 1 of the whole recording's n
// frames (each at least 0, so a recording of 0 or 1 frames gives [0]). None when the list would
// be empty or longer than 9 (a sample count of 0, below 0 or above 9).
std::optional<std::vector<int64_t>> simpleThumbnailFrames(std::optional<int64_t> sampledFrameCount,
                                                          int64_t recordingFrameCount);

// What the clip must report: its frame count and its picture size.
struct SimpleThumbnailExpectation {
  int64_t frameCount = 0;
  int64_t width = 0;
  int64_t height = 0;
};

// Whether the validator's answer for `frame` proves it: decoded and processed to a picture of at
// least 1 × 1, the picture written, the clip's frame count and size as expected, and the answer
// about this very frame.
bool simpleThumbnailFramePasses(const SdkHelperFrameResult& result, const SimpleThumbnailExpectation& expected,
                                int64_t frame);

// A batch's answers keyed by the frame they answer. A frame answered twice keeps its first
// answer: the validator never answers twice, and a decoder that does must not decide by order
// of arrival which answer is judged.
std::map<int64_t, SdkHelperFrameResult> simpleBatchAnswersByFrame(const SdkHelperFrameResults& results);

}  // namespace app
