// Proof that a clip the system built decodes frame by frame with the official RAW SDK, and the
// SDK's rendering of those frames as small pictures: the frame validator run through the engine
// client (one frame alone until the first picture, then the rest in one batch), each answer
// judged against what the clip has to be, each picture read on a worker and its file removed.
// On the GUI thread.
#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/base/core/task.h"
#include "app/clients/engine/engine_client.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/previews/simple_preview_template.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// The two decodes of one clip. decodeFrame writes the frame's picture as a P6 PPM at the path
// given; decodeBatch writes "frame-<n>.ppm" into the folder given for each frame. Called on the
// GUI thread; a decoder that blocks runs its work on a worker.
struct SimplePreviewDecoder {
  std::function<Task<EngineResult<SdkHelperFrameResult>>(int64_t frame, std::filesystem::path outputPPM)> decodeFrame;
  std::function<Task<EngineResult<SdkHelperFrameResults>>(std::vector<int64_t> frames,
                                                          std::filesystem::path directory)>
      decodeBatch;

  // The model's engine client on `clip`: its validator at preview size (at most 960 pixels on
  // the longer side), one run at a time on a worker.
  static SimplePreviewDecoder standard(AppModel& model, std::filesystem::path clip);
};

// The answer of the last frame checked and one picture per frame, in frame order.
struct SimpleSdkThumbnails {
  SdkHelperFrameResult clip;
  std::vector<QImage> pictures;
};

// Decodes the frames of `clip`: every frame of a clip of `sampledFrameCount` sample frames (1 to
// 9), else frames 0, n ÷ 2 and n − 1 of the group's n frames. Each answer must prove its frame
// for the expected frame count and size (`displayGeometry`, else the group's). After each frame
// that passed, `onSample` receives every picture so far (false from it ends the call as
// cancelled); without one the pictures are stored with the group. Each frame's PPM is removed
// when its frame is done.
//
// Failures: an impossible frame list ("invalid preview sample count", nothing run); a single
// run's own failure; a batch run's failure as a sentence; a frame the batch did not answer
// ("missing preview sample"); "Beeld %@ kon niet worden gedecodeerd." for a frame whose answer
// does not prove it; "Voorbeeld kon niet worden gelezen." for a picture refused as such. Without
// `allowPartial` the first failure ends the call; with it every frame has its turn (a failed
// batch ends the loop) and the call then fails with the first failure. Cancellation wins over
// everything.
Task<SimplePreviewStepResult<SimpleSdkThumbnails>> simpleSdkThumbnails(
    AppModel& model, std::filesystem::path clip, helper_protocol::HelperPhysicalScanGroupSummary group,
    std::filesystem::path directory, std::optional<int64_t> sampledFrameCount, bool allowPartial,
    std::optional<SimpleDisplayGeometry> displayGeometry, SimplePreviewPicturesCallback onSample,
    std::optional<SimplePreviewDecoder> decoder);

}  // namespace app
