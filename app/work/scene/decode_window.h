// One window of a recording's frames decoded into pictures: the window's exact frames read
// through the helper (a chunk of just this range, or the recording's one whole-group pack), a
// playable clip of just these frames built by the engine around the recording's template
// ("decode.braw" in a scratch folder "scene-work-<UUID>" of the workspace), the frames still to
// do decoded by the frame validator in waves of batches on parallel lanes, every good picture
// kept as "frame-<n>.jpg" in the group folder and every frame recorded in the group's
// checkpoint, which is saved at most every 20 seconds and at the end of the window.
//
// Whatever way the call ends, the scratch folder is removed first and the extraction discarded
// after it. GUI thread; the engine, the validator, the pictures and the checkpoint's saves run
// on workers.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/clients/engine/video_only_synthesis.h"
#include "app/records/fragments/stage_timings.h"
#include "app/work/extraction/chunk_extraction.h"
#include "app/records/previews/decode_clip.h"
#include "app/work/scene/preparation_run.h"
#include "app/work/previews/simple_preview_template.h"
#include "app/work/extraction/group_extraction.h"
#include "helper-protocol/scan_messages.h"

namespace app {

namespace window_limits {
inline constexpr int64_t batchFrames = 9;            // frames one validator run decodes
inline constexpr int largestPictureSide = 960;       // a kept picture's widest side
inline constexpr int64_t damageSchema = 4;           // the only slice-damage map used
inline constexpr std::chrono::seconds saveInterval{20};
inline constexpr const char* decodeFailed = "decode_failed";
}  // namespace window_limits

// What the window's decoding reaches outside itself. The application's wiring fills them from
// the model, the helper and the engine client (groupDecodePartsFor); tests put scripts in
// their place. The engine's two functions block and are called on a worker.
struct WindowDecodeParts {
  using Clock = std::chrono::steady_clock;
  // The run is still wanted (the run's check); false ends the window as a cancellation.
  std::function<bool()> stillWanted;
  // The frames of exactly `range` of `group`, each reading step's seconds passed to `measured`.
  std::function<Task<ChunkResult>(helper_protocol::HelperPhysicalScanGroupSummary group, FrameRange range,
                                  ExtractionMeasure measured)>
      extractChunk;
  // The helper's final reply for the whole recording.
  std::function<Task<GroupExtractionResult>(helper_protocol::HelperPhysicalScanGroupSummary group)> extractWholeGroup;
  // The extraction given back: its local folder removed (when named) and the helper told.
  std::function<void(std::optional<std::filesystem::path> artifact, std::string scanJobId, std::string extractionId)>
      discardExtraction;
  std::function<EngineResult<VideoOnlySynthesisSummary>(
      const std::filesystem::path& pack, const std::filesystem::path& profileTemplate, const DecodeClip& output,
      const std::filesystem::path& report, const CancellationToken& token)>
      synthesize;
  std::function<EngineResult<std::vector<std::vector<PreviewPicture>>>(
      const DecodeClip& clip, const std::vector<FrameBatch>& batches, const std::filesystem::path& scratch,
      const CancellationToken& token)>
      previewPictures;
  // The lanes the validator decodes on at once (DecodeClip::lanes in the application).
  std::function<int64_t()> lanes;
  // The progress line and the number of frames the checkpoint holds.
  std::function<void(QString)> showMessage;
  std::function<void(int64_t)> showFramesDone;
  // The clock the 20-second save rule and the stage times are read on.
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
};

// The group's state every window of it shares: its checkpoint, folder and frames still to do
// (`frames`, the same holder the narrowing refuses frames in), the frames that have a picture
// but no damage marks yet, where the scratch folders go, the template, the timing record and
// when the checkpoint was last saved.
struct WindowDecodeGroup {
  helper_protocol::HelperPhysicalScanGroupSummary group;
  PreparationWindowGroup& frames;
  std::set<int64_t> unmarkedFrames;
  std::filesystem::path workspace;
  SimplePreviewTemplate profileTemplate;
  StageTimings& timings;
  WindowDecodeParts::Clock::time_point lastSave{};
};

// Decodes the window `range` (whole-group pack when `wholeGroup`). On success every frame of
// `frames.pendingFrames` in the range has its record (a picture, or the validator's failure
// text, else "decode_failed"), the range's unmarked frames have their damage marks, and
// frames.json holds the checkpoint as last saved. A failure passes on unchanged, except that an
// invalid or changed asset is the fragments' invalid-asset sentence (as a SimplePreviewError)
// and an engine or validator failure comes as the storage failure that carries it.
Task<ChunkStepResult> decodeWindow(FrameRange range, bool wholeGroup, WindowDecodeGroup& group,
                                   const WindowDecodeParts& parts);

// The invalid-asset failure of a window, as it reaches the group.
GroupExtractionFailure invalidWindowAsset();

}  // namespace app
