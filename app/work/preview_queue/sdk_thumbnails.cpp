/*
 * Decodes selected frames of a clip through a frame validator and turns each proven frame into an
 * in-memory picture. The main loop takes the frames in order: it obtains an answer, judges it
 * against the expected clip, reads the PPM on a worker, then hands over the pictures so far and
 * removes the file. Until a first picture exists each frame gets a run of its own; after that a
 * single batch run answers all remaining frames, and later turns look their answers up in it.
 * Control returns to the calling coroutine between worker steps, so cancellation is tested again
 * after waits.
 */
#include "app/work/preview_queue/sdk_thumbnails.h"

#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/work/previews/preview_statuses.h"
#include "app/records/previews/thumbnail_frames.h"
#include "app/records/previews/validator_picture.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;

// Keeps a cancelled run apart from a failed one, because the loop ends at once on a cancellation
// but may carry on after a failure when partial results are allowed.
SimplePreviewStepFailure failureOf(const EngineFailure& failure) {
  return failure.cancelled() ? SimplePreviewStepFailure::cancellation()
                             : SimplePreviewStepFailure::failure(failure.description());
}

QString unreadablePicture() { return localized("Voorbeeld kon niet worden gelezen."); }

// The picture of one frame, read and scaled off the GUI thread. A file refused as a picture is
// worded as one; a file that cannot be read at all keeps the system's words.
common::Result<QImage, QString> readPicture(const fs::path& file) {
  common::Result<QImage> picture = readValidatorPicture(file);
  if (picture.ok()) return std::move(picture).value();
  if (picture.error().kind == common::ErrorKind::invalid_data) return unreadablePicture();
  return QString::fromStdString(picture.error().text());
}

// The error_code overload reports through its argument instead of throwing, so a file that was
// never written merely gives false.
bool removeQuietly(const fs::path& file) {
  std::error_code ignored;
  return fs::remove(file, ignored);
}

// The default decodes: the engine client's validator runs, on a worker. Arguments by value: the
// task owns what it reads.
Task<EngineResult<SdkHelperFrameResult>> checkFrame(std::shared_ptr<EngineClient> engine, fs::path clip,
                                                    int64_t frame, fs::path outputPPM) {
  const CancellationToken token = co_await current_token();
  // The closure holds copies of the engine handle and the paths, so the run on the worker does not
  // depend on the caller's variables.
  auto run = [engine, clip, frame, outputPPM](const CancellationToken& runToken) {
    return engine->sdkFrameCheck(clip, frame, outputPPM, runToken);
  };
  co_return co_await on_worker(run, token);
}

Task<EngineResult<SdkHelperFrameResults>> checkBatch(std::shared_ptr<EngineClient> engine, fs::path clip,
                                                     std::vector<int64_t> frames, fs::path directory) {
  const CancellationToken token = co_await current_token();
  auto run = [engine, clip, frames, directory](const CancellationToken& runToken) {
    return engine->sdkFrameBatch(clip, frames, directory, previewPictureSide, runToken);
  };
  co_return co_await on_worker(run, token);
}

}  // namespace

SimplePreviewDecoder SimplePreviewDecoder::standard(AppModel& model, fs::path clip) {
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();
  SimplePreviewDecoder decoder;
  // Both closures copy the engine handle and the clip path, which lets the decoder outlive this
  // call.
  decoder.decodeFrame = [engine, clip](int64_t frame, fs::path outputPPM) {
    return checkFrame(engine, clip, frame, std::move(outputPPM));
  };
  decoder.decodeBatch = [engine, clip](std::vector<int64_t> frames, fs::path directory) {
    return checkBatch(engine, clip, std::move(frames), std::move(directory));
  };
  return decoder;
}

Task<SimplePreviewStepResult<SimpleSdkThumbnails>> simpleSdkThumbnails(
    AppModel& model, fs::path clip, Group group, fs::path directory, std::optional<int64_t> sampledFrameCount,
    bool allowPartial, std::optional<SimpleDisplayGeometry> displayGeometry, SimplePreviewPicturesCallback onSample,
    std::optional<SimplePreviewDecoder> decoder) {
  const CancellationToken token = co_await current_token();
  const std::optional<std::vector<int64_t>> frames = simpleThumbnailFrames(sampledFrameCount, group.frameCount);
  if (!frames)
    co_return SimplePreviewStepFailure::failure(
        EngineClientError::invalidJSON("invalid preview sample count").description());
  const SimplePreviewDecoder decode = decoder ? std::move(*decoder) : SimplePreviewDecoder::standard(model, clip);
  // A clip of samples must hold just those samples, any other clip the whole group. With 9 samples
  // of a 300-frame group the expected count is 9; without a sample count it is 300.
  const SimpleThumbnailExpectation expected{sampledFrameCount.value_or(group.frameCount),
                                            displayGeometry ? displayGeometry->width : group.width,
                                            displayGeometry ? displayGeometry->height : group.height};
  const int groupId = static_cast<int>(group.groupId);

  SimpleSdkThumbnails made;
  std::vector<QString> failures;
  // Stays empty until a batch run has answered, and is then kept for the remaining turns, so the
  // batch is asked for at most once with success.
  std::optional<std::map<int64_t, SdkHelperFrameResult>> batch;
  for (size_t i = 0; i < frames->size(); ++i) {
    const int64_t frame = (*frames)[i];
    if (token.cancelled()) co_return SimplePreviewStepFailure::cancellation();
    model.setSimpleDetail(
        localized("Video %@: officiële SDK-controle van beeld %@…", groupId, frame));
    const fs::path picturePath = directory / ("frame-" + std::to_string(frame) + ".ppm");

    // The frame's turn; its first failure ends the turn.
    std::optional<SimplePreviewStepFailure> failure;
    SdkHelperFrameResult answer;
    // A frame is tried alone as long as nothing has decoded. For frames 0 to 8, frame 0 runs alone
    // and, once its picture is in, 1 to 8 go into one batch; if 0 fails and partial results are
    // allowed, 1 runs alone too.
    if (made.pictures.empty()) {
      auto running = decode.decodeFrame(frame, picturePath);
      EngineResult<SdkHelperFrameResult> single = co_await std::move(running);
      if (single.ok())
        answer = std::move(single).value();
      else
        failure = failureOf(single.error());
    } else {
      if (!batch) {
        // Starts at the current frame, not the one after it, because this frame has no answer yet.
        const std::vector<int64_t> rest(frames->begin() + static_cast<std::ptrdiff_t>(i), frames->end());
        auto running = decode.decodeBatch(rest, directory);
        EngineResult<SdkHelperFrameResults> answered = co_await std::move(running);
        if (answered.ok())
          batch = simpleBatchAnswersByFrame(answered.value());
        else if (answered.error().cancelled() || token.cancelled())
          failure = SimplePreviewStepFailure::cancellation();
        else
          failure = SimplePreviewStepFailure::failure(answered.error().description());
      }
      if (batch) {
        const auto found = batch->find(frame);
        if (found == batch->end())
          failure = SimplePreviewStepFailure::failure(
              EngineClientError::invalidJSON("missing preview sample").description());
        else
          answer = found->second;
      }
    }
    // The failure test comes first, so an answer left at its default values by a failed run is not
    // judged.
    if (!failure && !simpleThumbnailFramePasses(answer, expected, frame))
      failure = SimplePreviewStepFailure::failure(
          localized("Beeld %@ kon niet worden gedecodeerd.", frame));
    if (!failure) {
      auto reading = [picturePath] { return readPicture(picturePath); };
      common::Result<QImage, QString> picture = co_await on_worker(reading, token);
      // Tested before the reading's result, so a cancellation during the read is not reported as
      // an unreadable picture.
      if (token.cancelled())
        failure = SimplePreviewStepFailure::cancellation();
      else if (!picture.ok())
        failure = SimplePreviewStepFailure::failure(picture.error());
      else
        made.pictures.push_back(std::move(picture).value());
    }
    if (!failure) {
      // Overwritten by each accepted frame, which leaves the last one's answer in the result.
      made.clip = answer;
      if (onSample) {
        auto delivering = onSample(made.pictures);
        const bool delivered = co_await std::move(delivering);
        if (!delivered) failure = SimplePreviewStepFailure::cancellation();
      } else {
        simpleStorePreviews(model, made.pictures, groupId);
      }
    }
    // Comes before the failure is acted on, because the branches below can leave the loop or the
    // function.
    auto removing = [picturePath] { return removeQuietly(picturePath); };
    (void)co_await on_worker(removing, token);

    if (!failure) continue;
    // The token is asked as well, so a run that failed while the task was being cancelled still
    // counts as cancelled.
    if (failure->cancelled || token.cancelled()) co_return SimplePreviewStepFailure::cancellation();
    if (!allowPartial) co_return *failure;
    failures.push_back(failure->description);
    // A failed batch (or a failure after the first picture before any batch) leaves nothing
    // else to decode in this call.
    if (!made.pictures.empty() && !batch) break;
  }
  // One failed frame fails the whole call even when others passed; their pictures have by then
  // reached the caller through onSample or the store. The first failure is reported, since later
  // ones may only follow from it.
  if (!failures.empty()) co_return SimplePreviewStepFailure::failure(failures.front());
  co_return made;
}

}  // namespace app
