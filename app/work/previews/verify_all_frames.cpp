/*
 * Connects the general frame check to the app model and the engine by filling a FrameCheckWork
 * with three callbacks: one admits work, one decodes a batch, one reports progress.
 * FullFrameVerification::verify calls them and gives the result. The progress callback also keeps
 * the number of frames judged so far, which the failure path then writes into the interruption
 * note.
 */
#include "app/work/previews/verify_all_frames.h"

#include <QUuid>

#include <system_error>

#include "app/base/core/localization.h"
#include "platform/file_system.h"
#include "platform/processors.h"

namespace app {

namespace {

// A stop request takes the form of an EngineCancelled error, so it leaves the check by the same
// path as any other failure and is recognised later by cancelled().
EngineResult<void> stopUnlessAllowed(const AppModel& model) {
  if (model.simpleRestoreStopRequested()) return EngineCancelled{};
  return {};
}

// One batch in a folder of its own, removed whatever the run gave.
EngineResult<SdkHelperFrameResults> batchInCheckFolder(EngineClient& engine, const std::filesystem::path& clip,
                                                       const std::filesystem::path& directory,
                                                       const FrameBatch& frames, const CancellationToken& token) {
  // The fresh UUID keeps batches that run at the same time in separate folders under the one
  // directory.
  const std::filesystem::path folder =
      directory / (checkFolderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
  // If the folder cannot be made, the batch ends here with that error and the engine is not
  // called.
  if (auto made = platform::linux_file_system().create_directory(folder.string()); !made.ok())
    return std::move(made).error();
  auto reports = engine.sdkFrameBatch(clip, frames, folder, smallestPictureSide, token);
  // A failed removal goes into `ignored`, so it cannot turn a finished batch into a failure or
  // hide the engine's own error.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return reports;
}

QString stopText() { return localized("De controle van de beelden is gestopt."); }

}  // namespace

Task<EngineResult<FullFrameVerification>> simpleVerifyAllFrames(AppModel& model, std::filesystem::path clip,
                                                                 int64_t count, SimpleDisplayGeometry geometry,
                                                                 std::filesystem::path directory, int64_t groupID) {
  const int64_t lanes = DecodeClip::lanesFor(platform::processor_count());
  co_return co_await simpleVerifyAllFrames(model, std::move(clip), count, geometry, std::move(directory), groupID,
                                           lanes);
}

Task<EngineResult<FullFrameVerification>> simpleVerifyAllFrames(AppModel& model, std::filesystem::path clip,
                                                                 int64_t count, SimpleDisplayGeometry geometry,
                                                                 std::filesystem::path directory, int64_t groupID,
                                                                 int64_t lanes) {
  const CancellationToken token = co_await current_token();
  int64_t judged = 0;
  FrameCheckWork work;
  work.admit = [&model] { return stopUnlessAllowed(model); };
  // Holds its own copies of the engine handle and both paths and does not touch the model, unlike
  // the other two callbacks.
  work.batch = [engine = model.sharedEngine(), clip, directory](const FrameBatch& frames,
                                                                const CancellationToken& batchToken) {
    return batchInCheckFolder(*engine, clip, directory, frames, batchToken);
  };
  // `judged` is captured by reference, which holds because this coroutine stays suspended in
  // verify() while the callback is in use. The detail line is set before the stop is read, so it
  // also shows the last progress before a stop.
  work.progress = [&model, &judged, groupID](int64_t done, int64_t total) {
    judged = done;
    model.setSimpleDetail(localized("Video %@: alle beelden controleren (%@ van %@)…", groupID,
                                    done, total));
    return stopUnlessAllowed(model);
  };
  EngineResult<FullFrameVerification> result =
      co_await FullFrameVerification::verify(count, geometry.width, geometry.height, lanes, std::move(work));
  if (result.ok()) co_return result;

  VerificationInterruption note;
  note.checkedFrames = judged;
  note.expectedFrames = count;
  // Broader than the error itself: if a decode fails after a stop was requested, the note has
  // cancel_requested true but keeps the decode error's text, because the stop text is used only
  // for a cancelled error.
  note.cancelRequested = result.error().cancelled() || model.simpleRestoreStopRequested() || token.cancelled();
  note.error = result.error().cancelled() ? stopText() : result.error().description();
  auto writeNote = [note, directory] { (void)note.writeInto(directory); };
  co_await on_worker(writeNote, token);
  co_return result;
}

}  // namespace app
