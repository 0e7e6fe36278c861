// The pictures of a repaired ProRes movie, one output position at a time: the fragment's source
// frames read again from the source disk through the helper, a window at a time, each window
// held to the frame digests frozen with the plan and rebuilt by the engine around the reference
// clip; the frames a position needs decoded by the frame validator in batches at full size;
// every decoded picture kept only until the last position that needs it; and each output frame
// drawn with its repairs from neighbouring frames.
//
// Everything here blocks and runs on the export's worker (the movie writer's thread), one
// position at a time, in ascending order: it frees pictures by their last use. The state is the
// object's; the export driver reads it again once the movie writer returned.
#pragma once

#include <QImage>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/clients/engine/engine_command.h"
#include "app/clients/engine/video_only_synthesis.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/fragments/stage_timings.h"
#include "app/work/extraction/chunk_extraction.h"
#include "app/records/scene/scene_records.h"
#include "app/work/extraction/group_extraction.h"
#include "helper-protocol/scan_messages.h"

namespace app {

namespace movie_picture_texts {
// The fragment's place (1-based), the number of fragments, the picture (1-based), the pictures.
inline constexpr const char* drawing = DOVRIN_TEXT("Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…");
}  // namespace movie_picture_texts

// The source frames currently rebuilt as a clip the validator can decode, and the helper's
// extraction they came from (none when the driver rebuilt the whole recording itself).
struct DecodedWindow {
  FrameRange range;
  std::filesystem::path clip;
  std::optional<ExtractedChunk> chunk;
};

// What the pictures reach outside themselves; every function blocks and is called on the
// worker. moviePicturePartsFor fills them for the application; tests put scripts in their place.
struct MoviePictureParts {
  using Clock = std::chrono::steady_clock;
  // The exact frames `range` of the group, read out by the helper.
  std::function<ChunkResult(FrameRange range, const CancellationToken&)> extractChunk;
  // The extraction given back: its hand-over folder removed (when named) and the helper told.
  std::function<void(std::optional<std::filesystem::path> artifact, std::string scanJobId, std::string extractionId)>
      discardExtraction;
  std::function<EngineResult<VideoOnlySynthesisSummary>(const engine_commands::SynthesizeVideoOnly&,
                                                        const CancellationToken&)>
      synthesizeVideoOnly;
  // One validator batch of 1 to 9 frames of `clip` at full size, pictures as frame-<n>.ppm in
  // `directory`.
  std::function<EngineResult<SdkHelperFrameResults>(const std::filesystem::path& clip, const std::vector<int64_t>& frames,
                                                    const std::filesystem::path& directory, const CancellationToken&)>
      sdkFrameBatch;
  // The export's progress line (any thread; the application posts it to the GUI thread). Shown
  // at most about once a second, and for the last picture.
  std::function<void(QString)> showMessage;
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
};

struct MoviePictureInput {
  SceneFragmentPlan plan;
  helper_protocol::HelperPhysicalScanGroupSummary group;
  std::filesystem::path profileTemplate;  // the reference clip
  std::filesystem::path scratch;          // pieces, their reports and the validator's pictures
  int64_t width = 0;                      // every picture's exact size
  int64_t height = 0;
  int64_t framesPerWindow = 1;
  int64_t position = 0;  // the fragment among the exported ones, 0-based
  int64_t total = 1;
};

class MoviePictures {
 public:
  using Clock = MoviePictureParts::Clock;

  // `timing` must outlive the object and is changed only by picture().
  MoviePictures(MoviePictureInput input, MoviePictureParts parts, StageTimings& timing);

  // [frame] followed by the source of every repair of `frame`, in the plan's order.
  static std::vector<int64_t> needs(const SceneFragmentPlan& plan, int64_t frame);
  // Where the source range ends: one past the last source frame, else one past the last frame.
  static int64_t sourceEnd(const SceneFragmentPlan& plan);

  // The repaired picture of output position `position` (ascending, one call at a time). A
  // failure is handed to the movie writer as invalidAsset (or, cancelled, as its cancellation)
  // and kept, as the export reports it, in failure().
  common::Result<QImage, FragmentFailure> picture(int64_t position, const CancellationToken& token);

  // The window the driver rebuilt itself (the whole recording of an older plan).
  void setWindow(DecodedWindow window) { window_ = std::move(window); }
  // The window held now, given over to the driver's clean-up.
  std::optional<DecodedWindow> takeWindow() { return std::exchange(window_, std::nullopt); }
  const std::optional<DecodedWindow>& window() const { return window_; }

  const std::optional<GroupExtractionFailure>& failure() const { return failure_; }
  // Time spent obtaining pictures, failed calls included.
  double pictureSeconds() const { return pictureSeconds_; }
  // The source frames whose pictures are held now.
  std::vector<int64_t> cachedFrames() const;

 private:
  common::Result<QImage, GroupExtractionFailure> draw(int64_t position, const CancellationToken& token);
  common::Result<void, GroupExtractionFailure> replaceWindow(int64_t first, const CancellationToken& token);
  common::Result<void, GroupExtractionFailure> decode(const std::vector<int64_t>& batch, const CancellationToken& token);
  void dropWindow();
  double since(Clock::time_point start) const;

  MoviePictureInput input_;
  MoviePictureParts parts_;
  StageTimings& timing_;
  std::vector<std::vector<int64_t>> needs_;  // by position
  std::map<int64_t, int64_t> lastUse_;       // source frame -> last position needing it
  std::map<int64_t, std::vector<FrameRepair>> repairsByFrame_;
  std::map<int64_t, std::string> sourceHashes_;
  int64_t sourceEnd_ = 0;
  int64_t columns_ = 1;
  int64_t rows_ = 1;
  std::map<int64_t, QImage> cache_;
  std::optional<DecodedWindow> window_;
  std::optional<GroupExtractionFailure> failure_;
  double pictureSeconds_ = 0;
  std::optional<Clock::time_point> shown_;
};

// The application's parts: the helper reached through the model's GUI thread (the worker waits,
// its token cancels the wait), the engine client's runs, the model's progress line.
class AppModel;
MoviePictureParts moviePicturePartsFor(AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse job,
                                       helper_protocol::HelperPhysicalScanGroupSummary group,
                                       PhysicalDeviceDescriptor device);

}  // namespace app
