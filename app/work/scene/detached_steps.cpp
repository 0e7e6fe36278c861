/*
 * Every task takes the run's cancellation token first, moves its arguments into a closure and
 * awaits that closure on a worker, so the worker uses only what the closure owns. Closures that
 * take a token themselves can stop part of the way through their work; the others have no check of
 * their own. The two that work on a checkpoint's pictures open the group folder once and reach the
 * pictures through that descriptor. Template digests go through one cache, which templateDigests
 * hands out.
 */
#include "app/work/scene/detached_steps.h"

#include <fcntl.h>

#include <utility>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_pictures.h"
#include "common/sha256.h"
#include "platform/folder_descriptors.h"

namespace app {

namespace {
// The test runs at frame 0, 256, 512 and so on, so a cancelled check stops before its first
// picture, and a later one after at most 256 more frames.
constexpr size_t kFramesPerCancellationCheck = 256;
}  // namespace

Task<FragmentResult<FragmentCatalog>> readOlderCatalog(std::filesystem::path root, std::string scanID,
                                                        std::string sourceIdentity) {
  const CancellationToken token = co_await current_token();
  auto work = [root = std::move(root), scanID = std::move(scanID), sourceIdentity = std::move(sourceIdentity)] {
    return FragmentFiles::readCatalog(root, scanID, sourceIdentity);
  };
  co_return co_await on_worker(work, token);
}

Task<std::map<int64_t, PreparedGroupRecord>> adoptOlderCatalog(FragmentCatalog catalog, std::filesystem::path root,
                                                              std::string contract) {
  const CancellationToken token = co_await current_token();
  auto work = [catalog = std::move(catalog), root = std::move(root), contract = std::move(contract)] {
    // The saved checkpoints are read first because the adoption takes them as input; both reads
    // stay in one worker step.
    const std::map<int64_t, SceneGroupCheckpoint> checkpoints = SceneAnalysisIO::savedCheckpoints(root, contract);
    return PreparedCatalog::adoptCatalog(catalog, root, contract, checkpoints);
  };
  co_return co_await on_worker(work, token);
}

platform::DigestCache& templateDigests() {
  // Built on the first call and kept until the program ends. The language makes that first
  // construction thread-safe, which matters because the call comes from inside a worker's closure.
  static platform::DigestCache cache;
  return cache;
}

common::Result<std::string> templateDigest(const std::filesystem::path& templateFile, platform::DigestCache& digests) {
  const platform::UniqueFd fd(::open(templateFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return common::Error::from_errno(errno, "cannot open " + templateFile.string());
  // Hashing goes by the open descriptor, not the path, so a file renamed over the path meanwhile
  // cannot mix its identity with the other file's bytes.
  return digests.digestOf(fd.get());
}

Task<common::Result<std::string>> templateProfileHash(std::filesystem::path templateFile) {
  const CancellationToken token = co_await current_token();
  auto work = [file = std::move(templateFile)] { return templateDigest(file, templateDigests()); };
  co_return co_await on_worker(work, token);
}

Task<common::Result<std::filesystem::path>> findGroupFolder(std::filesystem::path root, int64_t groupID,
                                                            std::string profileHash, std::string contract) {
  const CancellationToken token = co_await current_token();
  auto work = [root = std::move(root), groupID, profileHash = std::move(profileHash), contract = std::move(contract)] {
    return SceneAnalysisIO::preparedGroupDirectory(root, groupID, profileHash, contract, false);
  };
  co_return co_await on_worker(work, token);
}

Task<common::Result<void, PictureCheckFailure>> verifyCheckpointPictures(
    std::filesystem::path folder, std::shared_ptr<const SceneGroupCheckpoint> checkpoint) {
  const CancellationToken token = co_await current_token();
  auto work = [folder = std::move(folder), checkpoint = std::move(checkpoint)](
                  const CancellationToken& cancelled) -> common::Result<void, PictureCheckFailure> {
    const PictureCheckFailure invalid(FragmentError::invalidAsset);
    const platform::UniqueFd folderFd = platform::openFolderAt(AT_FDCWD, folder.string());
    if (!folderFd.valid()) return invalid;
    SceneFrame frame;
    for (size_t i = 0; i < checkpoint->frameCount(); ++i) {
      if (i % kFramesPerCancellationCheck == 0 && cancelled.cancelled()) return PictureCheckFailure::cancellation();
      checkpoint->frame(i, frame);
      // A frame without a picture or without a digest has nothing to compare and does not fail the
      // check.
      if (!frame.image || !frame.sha256) continue;
      // The name is compared before anything is opened, so the read below only asks for the
      // frame's own picture name.
      if (*frame.image != sceneFrameImageName(frame.index)) return invalid;
      auto bytes = SceneAnalysisIO::picture(folderFd.get(), *frame.image);
      // A failed read keeps its own error; only a wrong name, a wrong digest or an unopenable
      // folder gives the fixed invalid-asset value.
      if (!bytes.ok()) return PictureCheckFailure(std::move(bytes).error());
      if (common::sha256_hex(*bytes) != *frame.sha256) return invalid;
    }
    return {};
  };
  co_return co_await on_worker(work, token);
}

Task<common::Result<SceneRanges, SceneRepair::Failure>> analyseScenes(SceneAnalysisInput input) {
  const CancellationToken token = co_await current_token();
  auto work = [input = std::move(input)](
                  const CancellationToken& cancelled) -> common::Result<SceneRanges, SceneRepair::Failure> {
    // Must stay open until sceneRanges returns: the request carries only the bare descriptor
    // number and does not own it.
    const platform::UniqueFd folderFd = platform::openFolderAt(AT_FDCWD, input.folder.string());
    if (!folderFd.valid()) return SceneRepair::Failure(FragmentError::invalidAsset);
    // The frames are unpacked into a list of their own, which lives as long as the request that is
    // built from it.
    std::vector<SceneFrame> frames(input.checkpoint->frameCount());
    for (size_t i = 0; i < frames.size(); ++i) input.checkpoint->frame(i, frames[i]);
    SceneAnalysisIO::SceneRangeRequest request;
    request.frames = frames;
    request.folderFd = folderFd.get();
    request.sliceColumns = input.sliceColumns;
    request.sliceRows = input.sliceRows;
    request.layout = input.checkpoint->sliceLayout;
    request.width = input.width;
    request.height = input.height;
    request.align = true;
    return SceneAnalysisIO::sceneRanges(request, cancelled);
  };
  co_return co_await on_worker(work, token);
}

}  // namespace app
