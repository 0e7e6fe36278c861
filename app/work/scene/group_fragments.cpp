/*
 * Turns each kept scene of an analysed recording into a fragment (movie, poster, plan and assets
 * record in the root folder), then writes the record of the whole group. makeGroupFragments drives
 * this: it hands one scene after another to makeFragment on a worker, collects the results, and
 * has finishGroupFragments save them once no scene has failed. A fragment is built from the
 * checkpoint's pictures and the analysis repairs, and its movie is made again unless the saved
 * assets record still fits the newly computed plan. The scene labels are shared by the fragments
 * of the group and saved at the end. The first failure or stop ends the work, while fragments
 * finished before it stay on disk and in the caller's list.
 */
#include "app/work/scene/group_fragments.h"

#include <fcntl.h>
#include <unistd.h>

#include <QUuid>

#include <cerrno>
#include <cmath>
#include <span>
#include <set>
#include <utility>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/fragments/fragment_files.h"
#include "app/clients/fragments/plan_reader.h"
#include "app/work/scene/preparation_rules.h"
#include "app/records/scene/preparation_texts.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_pictures.h"
#include "app/records/scene/scene_stills.h"
#include "common/sha256.h"
#include "platform/document_file.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Step = common::Result<void, FragmentStepFailure>;

FragmentStepFailure failed(FragmentFailure failure) { return FragmentStepFailure{false, std::move(failure)}; }
// The error kind is only a filler here, so callers must test the cancelled flag before they read
// the failure.
FragmentStepFailure stopped() { return FragmentStepFailure{true, FragmentError::invalidAsset}; }

// O_NOFOLLOW refuses a folder whose last path component is a symbolic link; the caller checks the
// descriptor, since a failed open gives an invalid one.
platform::UniqueFd openFolder(const fs::path& folder) {
  return platform::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
}

// Cancellation is asked first; without a stillWanted callback the work counts as wanted.
bool wanted(const FragmentWriting& writing, const CancellationToken& token) {
  if (token.cancelled()) return false;
  return !writing.stillWanted || writing.stillWanted();
}

// Every frame of the scene has a picture and a picture digest, and every repair source of the
// scene a picture: checked before the first file of the fragment is written, so that a scene
// the analysis should not have given leaves no half-made fragment.
Step scenePicturesPresent(const SceneGroupCheckpoint& checkpoint, std::span<const int64_t> frames,
                          std::span<const FrameRepair> repairs) {
  SceneFrame frame;
  // The range is tested before the checkpoint is read: with 10 frames, -1 and 10 both fail. One
  // SceneFrame is filled again on each call, so its content holds only until the next one.
  const auto present = [&](int64_t index, bool digest) {
    if (index < 0 || static_cast<uint64_t>(index) >= checkpoint.frameCount()) return false;
    checkpoint.frame(static_cast<size_t>(index), frame);
    return frame.image.has_value() && (!digest || frame.sha256.has_value());
  };
  for (const int64_t index : frames)
    if (!present(index, true)) return failed(FragmentError::invalidAsset);
  for (const FrameRepair& repair : repairs)
    if (!present(repair.source, false)) return failed(FragmentError::invalidAsset);
  return {};
}

// The saved assets record of the fragment, decoded only; nothing when it cannot be read.
std::optional<RecoveryFragment> savedAssets(int rootFd, const std::string& name) {
  // A missing, oversized or undecodable record gives nothing instead of an error, which merely
  // makes the caller produce the movie again.
  platform::DocumentRules rules;
  rules.role = "fragment assets";
  rules.maximum_bytes = FragmentFiles::maxDocumentBytes;
  const common::Result<std::string> text = platform::read_document_at(rootFd, name, rules);
  if (!text.ok()) return std::nullopt;
  common::Result<RecoveryFragment> decoded = readDocument<RecoveryFragment>(*text);
  if (!decoded.ok()) return std::nullopt;
  return std::move(*decoded);
}

// A failure without a kind carries its reason in the cause, so only then does an interrupted cause
// mean that the work was stopped.
bool isCancellation(const FragmentFailure& failure) {
  return !failure.kind && failure.cause.kind == common::ErrorKind::interrupted;
}

common::Result<std::string, FragmentStepFailure> digestOf(const fs::path& file) {
  common::Result<std::string> digest = EngineClient::sha256(file);
  if (!digest.ok()) return failed(std::move(digest).error());
  return std::move(*digest);
}

}  // namespace

// Group 3 with frames 12 to 40 gives "g3-f12-40", the stem of the fragment's file names. Frames
// missing in between do not show in it, so two scenes with the same ends share a name and the plan
// digest has to tell them apart.
std::string fragmentId(int64_t groupID, int64_t first, int64_t last) {
  return "g" + std::to_string(groupID) + "-f" + std::to_string(first) + "-" + std::to_string(last);
}

// Works from checks to files: pictures, poster, label and plan are settled in memory first, then
// movie, poster, plan and assets record are written in that order. Cancellation is only looked at
// while a movie is being made; after its rename, or when the movie is reused, the remaining files
// are written without asking again.
common::Result<MadeFragment, FragmentStepFailure> makeFragment(const GroupFragmentSource& source,
                                                               const FragmentScene& scene, SceneLabels& labels,
                                                               const FragmentWriting& writing,
                                                               const CancellationToken& token) {
  // The id below takes the first and last frame, and the checkpoint is dereferenced, so both must
  // be known to exist here.
  if (scene.frames.empty() || !source.checkpoint || !source.rate.valid()) return failed(FragmentError::invalidAsset);
  platform::FileSystem& fileSystem = writing.fileSystem ? *writing.fileSystem : platform::linux_file_system();
  const SceneGroupCheckpoint& checkpoint = *source.checkpoint;
  const SceneRepairResult& result = source.analysis.result;
  const DetectionGrid grid = source.analysis.grid;
  const std::optional<SliceGeometry>& geometry = source.analysis.geometry;
  const std::vector<int64_t>& frames = scene.frames;
  const std::string id = fragmentId(source.groupID, frames.front(), frames.back());

  const std::vector<FrameRepair> repairs = preparation_rules::sceneRepairs(result.repairs, frames);
  TRY(scenePicturesPresent(checkpoint, frames, repairs));
  const int64_t repaired = preparation_rules::repairedFrameCount(repairs);
  const int64_t damaged = preparation_rules::damagedFrameCount(frames, result.unrepaired);
  const double share = SceneAnalysisIO::rebuiltShare(frames, repairs, grid, geometry);

  // The picture callback keeps only the raw number of this descriptor, so the owner has to live
  // until the movie has been made.
  const platform::UniqueFd folderFd = openFolder(source.folder);
  if (!folderFd.valid()) return failed(FragmentError::invalidAsset);
  const int folder = folderFd.get();
  const SceneAnalysisIO::FramePicture picture = [&checkpoint, folder](int64_t frame) {
    return preparation_rules::framePicture(checkpoint, frame, folder);
  };

  // The poster and the scene's label, before any file of the fragment is written.
  common::Result<QImage, FragmentError> poster =
      SceneAnalysisIO::repairedImage(frames.front(), repairs, grid, geometry, picture);
  if (!poster.ok()) return failed(poster.error());
  common::Result<FeaturePrint, FragmentError> print = SceneAnalysisIO::feature(*poster);
  if (!print.ok()) return failed(print.error());
  common::Result<std::string, FeatureDistanceError> label = labels.label(*print, source.settings);
  // A print that cannot be compared with the known scenes leaves the poster without a scene.
  if (!label.ok()) return failed(FragmentError::invalidAsset);

  // The plan.
  SceneFragmentPlan plan;
  plan.scanID = source.scanID;
  plan.sourceHash = source.sourceHash;
  plan.groupID = source.groupID;
  plan.profileHash = checkpoint.profileHash;
  plan.frameIndices = frames;
  auto hashes = preparation_rules::imageHashes(frames, checkpoint);
  if (!hashes.ok()) return failed(hashes.error());
  plan.imageHashes = std::move(*hashes);
  plan.playbackRate = source.rate.numerator;
  // The denominator is set only when it says something: 30/1 stores just 30, while 30000/1001
  // stores both numbers.
  if (source.rate.denominator != 1) plan.playbackRateDenominator = source.rate.denominator;
  plan.originalTimingVerified = false;
  if (!repairs.empty()) {
    plan.repairs = repairs;
    plan.repairGrid = std::vector<int64_t>{grid.columns, grid.rows};
  }
  // A checkpoint that has a pack hash passes it on; otherwise the plan lists its source frames and
  // gets a hash computed from them.
  if (checkpoint.packHash) {
    plan.version = 2;
    plan.packHash = *checkpoint.packHash;
  } else {
    plan.version = 4;
    std::vector<SceneSourceFrame> sources = preparation_rules::sourceFrames(frames, repairs, checkpoint);
    common::Sha256 joined;
    // The digests are hashed one after another without separators, in the order of the source
    // list, so the same frames in another order give another pack hash.
    for (const SceneSourceFrame& frame : sources) joined.update(frame.sha256.data(), frame.sha256.size());
    plan.packHash = common::to_hex(joined.finish());
    plan.sourceFrames = std::move(sources);
  }
  if (geometry && preparation_rules::planHasSliceGeometry(repairs)) plan.sliceGeometry = *geometry;
  const std::string planBytes = documentText(plan);
  // A plan the reader would refuse is not written: the fragment could never be exported.
  if (planBytes.size() > FragmentPlans::maxPlanBytes) return failed(FragmentError::invalidAsset);
  // Taken over the same bytes that are later written to the plan file, so it can be compared with
  // a saved fragment before anything is written.
  const std::string planDigest = common::sha256_hex(planBytes);

  const platform::UniqueFd rootFd = openFolder(source.root);
  if (!rootFd.valid()) return failed(common::Error::from_errno(errno, "cannot open " + source.root.string()));
  const std::optional<RecoveryFragment> saved = savedAssets(rootFd.get(), id + ".assets.json");
  // Reuse spares only the movie; the poster, plan and assets record below are written in either
  // case.
  const bool reuse = saved && preparation_rules::reusableFragment(*saved, id, planDigest, rootFd.get());

  const fs::path movieFile = source.root / (id + ".mp4");
  const fs::path posterFile = source.root / (id + ".jpg");
  const fs::path planFile = source.root / (id + ".plan.json");
  if (!reuse) {
    // The movie is made under a unique name in the root folder itself, because a rename cannot
    // cross file systems and the old movie must stay whole until the new one is complete.
    const fs::path temporary =
        source.root / (QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".mp4");
    // The movie counts positions within the scene, not frames of the recording: for frames 40, 41
    // and 43, position 2 asks for frame 43.
    const SceneAnalysisIO::MoviePicture image = [&](int64_t position) -> common::Result<QImage, FragmentError> {
      if (position < 0 || static_cast<size_t>(position) >= frames.size()) return FragmentError::invalidAsset;
      return SceneAnalysisIO::repairedImage(frames[static_cast<size_t>(position)], repairs, grid, geometry, picture);
    };
    const auto count = static_cast<int64_t>(frames.size());
    // A movie function in the writing parts takes the place of the built-in one and gets the same
    // arguments.
    const common::Result<void, FragmentFailure> written =
        writing.movie ? writing.movie(count, temporary, writing.lanes, image, token)
                      : SceneAnalysisIO::movie(count, temporary, writing.lanes, image, token);
    const auto dropTemporary = [&temporary] {
      std::error_code ignored;
      fs::remove(temporary, ignored);
    };
    if (!written.ok()) {
      dropTemporary();
      // An error that arrives while the token is cancelled is reported as a stop, whatever the
      // error says.
      if (isCancellation(written.error()) || token.cancelled()) return stopped();
      return failed(written.error());
    }
    // Making the movie can take long, so this asks once more at the last point where the old movie
    // is still untouched.
    if (!wanted(writing, token)) {
      dropTemporary();
      return stopped();
    }
    // One rename over the old movie: the catalog published before names either movie, never none.
    if (const common::Status moved = fileSystem.rename_replace(temporary.string(), movieFile.string()); !moved.ok()) {
      dropTemporary();
      return failed(moved.error());
    }
    // The rename survives a power loss only once the folder itself is synced. The temporary name
    // is already gone here, so there is nothing to drop on failure.
    if (const common::Status synced = fileSystem.sync_directory(source.root.string()); !synced.ok())
      return failed(synced.error());
  }

  if (!SceneAnalysisIO::jpeg(*poster, posterFile, fileSystem).ok()) return failed(FragmentError::invalidAsset);
  const common::Status planned = SceneAnalysisIO::saveProduced(
      planFile, [&planBytes](const json::DocumentWriter::Sink& sink) { return sink(planBytes); }, fileSystem);
  if (!planned.ok()) return failed(planned.error());

  RecoveryFragment fragment;
  fragment.id = id;
  fragment.title = scene.title.toStdString();
  fragment.scene = std::move(*label);
  fragment.frameCount = static_cast<int64_t>(frames.size());
  fragment.rateNumerator = source.rate.numerator;
  fragment.rateDenominator = source.rate.denominator;
  fragment.timingVerified = false;
  // The three digests are read back from the files on disk, so they describe what is there,
  // including a movie that was reused.
  fragment.planSHA256 = TRY(digestOf(planFile));
  // Only file names are stored, without the folder, so they are to be read relative to the root.
  fragment.previewFile = movieFile.filename().string();
  fragment.previewSHA256 = TRY(digestOf(movieFile));
  fragment.thumbnailFile = posterFile.filename().string();
  fragment.thumbnailSHA256 = TRY(digestOf(posterFile));
  if (repaired > 0) {
    fragment.repairedFrames = repaired;
    // The share is a fraction rounded to whole percents: 0.125 becomes 13, and 0.004 becomes 0
    // although repaired frames are counted.
    fragment.rebuiltPercent = static_cast<int64_t>(std::llround(share * 100.0));
  }
  if (damaged > 0) fragment.damagedFrames = damaged;
  // Saved last, because a later run decides on reuse from this record: by now the files it names
  // are in place and their digests known.
  const common::Status recorded = SceneAnalysisIO::save(fragment, source.root / (id + ".assets.json"), fileSystem);
  if (!recorded.ok()) return failed(recorded.error());
  // The second value tells whether a movie was newly made.
  return MadeFragment{std::move(fragment), !reuse};
}

// Saves the group record, then the labels, then clears stale fragments. Only a failed record save
// is an error, and it returns before anything is removed.
common::Result<PreparedGroupRecord, FragmentStepFailure> finishGroupFragments(
    const GroupFragmentSource& source, int64_t frameCount, const std::string& contract,
    const std::vector<RecoveryFragment>& fragments, const SceneLabels& labels, platform::FileSystem& fileSystem) {
  PreparedGroupRecord record;
  record.schemaVersion = 1;
  record.scanID = source.scanID;
  record.groupID = source.groupID;
  record.frameCount = frameCount;
  // Without a checkpoint the three counts keep their default values.
  if (source.checkpoint) {
    const preparation_rules::FrameCounts counts = preparation_rules::countFrames(*source.checkpoint);
    record.decodedFrames = counts.decoded;
    record.failedFrames = counts.failed;
    record.changedFrames = counts.changed;
  }
  record.decodeContract = contract;
  record.fragments = fragments;
  record.damageSchema = PreparedGroupRecord::currentDamageSchema;
  record.analysisRules = PreparedGroupRecord::currentAnalysisRules;
  // Uses the same keptScene test as makeGroupFragments, so the count matches the scenes that
  // became fragments. With 500 decoded frames and kept scenes of 300 and 150, 50 are recorded as
  // not shown.
  int64_t shown = 0;
  for (const std::vector<int64_t>& range : source.analysis.result.ranges)
    if (preparation_rules::keptScene(range, source.rate)) shown += static_cast<int64_t>(range.size());
  record.framesNotShown = record.decodedFrames - shown;
  const common::Result<void, PreparedRecordFailure> saved = record.save(source.root, fileSystem);
  if (!saved.ok()) return failed(saved.error());

  // Labels that cannot be saved are learnt again from the posters by a later run.
  if (const platform::UniqueFd rootFd = openFolder(source.root); rootFd.valid()) {
    const fs::path root = source.root;
    // The descriptor handed to the writer is ignored; the text goes to the same folder by its
    // path.
    const SceneLabels::DocumentWriter write = [&root, &fileSystem](int, const std::string& name,
                                                                   const std::string& text) {
      return SceneAnalysisIO::saveProduced(
          root / name, [&text](const json::DocumentWriter::Sink& sink) { return sink(text); }, fileSystem);
    };
    (void)labels.save(rootFd.get(), write);
  }
  // Cleaning comes after the new record is saved, so files are not removed while the saved record
  // may still be an older one that names them.
  std::set<std::string, std::less<>> keeping;
  for (const RecoveryFragment& fragment : fragments) keeping.insert(fragment.id);
  PreparedCatalog::removeStaleFragments(source.root, source.groupID, keeping);
  return record;
}

namespace {

// The cancelled flag is tested first because a stop also carries an error kind and would otherwise
// be shown as a failure. A kind becomes its localized text; without one the underlying cause is
// passed on.
GroupExtractionFailure groupFailure(const FragmentStepFailure& failure) {
  if (failure.cancelled) return ExtractionCancelled{};
  if (failure.failure.kind) return SimplePreviewError(localizedDescription(*failure.failure.kind));
  return failure.failure.cause;
}

}  // namespace

// The timings, step start and fragment list are references, so the caller must keep them alive
// until the task ends. The list is appended to and not cleared: entries it already holds go into
// the group record too.
Task<GroupFragmentsResult> makeGroupFragments(GroupFragmentSource source, int64_t frameCount, std::string contract,
                                              std::shared_ptr<SceneLabels> labels, GroupFragmentsParts parts,
                                              StageTimings& timings,
                                              StageTimings::MonotonicClock::time_point& stepStart,
                                              std::vector<RecoveryFragment>& fragments) {
  using Clock = StageTimings::MonotonicClock;
  const CancellationToken token = co_await current_token();
  if (!labels) labels = std::make_shared<SceneLabels>();
  // Closes the scenes stage from the caller's start time; the clock then restarts for the
  // previews.
  timings.add(StageTimings::Stage::scenes, stepStart);
  stepStart = Clock::now();

  // Shared and constant, so that worker closures can hold it and the range pointers collected
  // below stay valid through the loop.
  const auto shared = std::make_shared<const GroupFragmentSource>(std::move(source));
  std::vector<const std::vector<int64_t>*> kept;
  for (const std::vector<int64_t>& range : shared->analysis.result.ranges)
    if (preparation_rules::keptScene(range, shared->rate)) kept.push_back(&range);
  // The same callback is asked here between scenes and on the worker after a movie is made, so it
  // must be callable from both.
  parts.writing.stillWanted = parts.stillWanted;
  const auto writing = std::make_shared<const FragmentWriting>(parts.writing);
  const QString group = QString::number(shared->groupID);
  const QString scenes = QString::number(static_cast<qulonglong>(kept.size()));

  // Each scene is awaited before the next one starts, so the shared labels are used by one worker
  // at a time.
  for (size_t k = 0; k < kept.size(); ++k) {
    if (token.cancelled() || (parts.stillWanted && !parts.stillWanted())) co_return GroupExtractionFailure(ExtractionCancelled{});
    const QString number = QString::number(static_cast<qulonglong>(k + 1));
    if (parts.showMessage) parts.showMessage(localized(preparation_texts::makingPreview, number, scenes, group));
    FragmentScene scene;
    scene.frames = *kept[k];
    // Numbers count kept scenes only: if the second of three ranges is dropped, the titles get 1
    // and 2.
    scene.title = PreparedCatalog::fragmentTitle(shared->groupID, static_cast<int64_t>(k + 1));
    auto make = [shared, scene = std::move(scene), labels, writing](const CancellationToken& t) {
      return makeFragment(*shared, scene, *labels, *writing, t);
    };
    common::Result<MadeFragment, FragmentStepFailure> made = co_await on_worker(make, token);
    if (!made.ok()) co_return groupFailure(made.error());
    // Added as soon as it is made, so the caller still has the finished fragments when a later
    // scene fails.
    fragments.push_back(std::move(made->fragment));
  }

  timings.add(StageTimings::Stage::previews, stepStart);
  // The closure copies the finished list and the contract, so the worker does not read the
  // caller's list.
  auto finish = [shared, frameCount, contract, fragments, labels, writing]() {
    platform::FileSystem& fileSystem = writing->fileSystem ? *writing->fileSystem : platform::linux_file_system();
    return finishGroupFragments(*shared, frameCount, contract, fragments, *labels, fileSystem);
  };
  common::Result<PreparedGroupRecord, FragmentStepFailure> finished = co_await on_worker(finish, token);
  if (!finished.ok()) co_return groupFailure(finished.error());
  co_return std::move(*finished);
}

}  // namespace app
