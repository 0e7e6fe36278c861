/*
 * Takes one recording from its summary to analysed scenes. decodeGroupFrames runs the steps in a
 * fixed order, each needing the one before: template digest, decode contract, group folder, saved
 * checkpoint, read plan, room, windows, analysis; the first failure ends the group.
 * planGroupReads, groupWindows and roomNeeded are plain arithmetic on the summary and the
 * checkpoint, and groupDecodePartsFor ties the outside calls to the model and the run. The
 * checkpoint is the state that travels through: loaded or started fresh, filled by window after
 * window, then shared between the analysis and the result.
 */
#include "app/work/scene/group_decoding.h"

#include <fcntl.h>

#include <algorithm>
#include <utility>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/records/jobs/scene_chunking.h"
#include "app/work/scene/detached_steps.h"
#include "app/work/scene/preparation_rules.h"
#include "app/records/scene/decode_contract.h"
#include "app/records/scene/preparation_texts.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/previews/simple_preview_error.h"
#include "common/bounded.h"
#include "platform/folder_descriptors.h"

namespace app {

namespace {

using Stage = StageTimings::Stage;
using MonotonicClock = StageTimings::MonotonicClock;

// Cancellation is a kind of failure of its own, so the caller can tell it from a recording that
// went wrong.
GroupExtractionFailure cancelledGroup() { return ExtractionCancelled{}; }

// frames.json of the folder, streamed; nothing when it is missing or not a checkpoint.
std::optional<SceneGroupCheckpoint> readSaved(const std::filesystem::path& folder) {
  // A folder that cannot be opened counts as having no checkpoint, and the group then starts a
  // fresh one.
  const platform::UniqueFd folderFd = platform::openFolderAt(AT_FDCWD, folder.string());
  if (!folderFd.valid()) return std::nullopt;
  return SceneAnalysisIO::loadCheckpoint(folderFd.get());
}

}  // namespace

// Relies on the checkpoint holding the recording's first frames without gaps, since its frame
// count is taken as the first frame not yet recorded. With 40 of 100 frames saved and frame 7
// failed, readList becomes 7, 40, 41 up to 99. The result is empty for a recording without frames
// and for sizes that overflow.
std::optional<GroupReadPlan> planGroupReads(const helper_protocol::HelperPhysicalScanGroupSummary& group,
                                            const SceneGroupCheckpoint* saved) {
  // Also guards the division by the frame count further down.
  if (group.frameCount < 1) return std::nullopt;
  GroupReadPlan plan;
  std::vector<int64_t> failed;
  if (saved) {
    SceneFrame frame;
    for (size_t i = 0; i < saved->frameCount(); ++i) {
      saved->frame(i, frame);
      if (preparation_rules::failedFrame(frame)) failed.push_back(frame.index);
      // Only version 2 checkpoints are asked for damage marks. Such a frame keeps its picture and
      // goes on a list of its own, apart from the frames to read.
      if (saved->version == 2 && frame.image && !frame.damagedSlices) plan.redoList.push_back(frame.index);
    }
  }
  const int64_t recorded = saved ? static_cast<int64_t>(saved->frameCount()) : 0;
  // A full frame count is not enough: a failed frame or a picture without marks also calls for
  // decoding.
  plan.decodingNeeded = !saved || recorded != group.frameCount || !failed.empty() || !plan.redoList.empty();
  // A checkpoint that carries a pack hash goes on with the whole-group pack; one window then
  // covers the recording and its size is the exact total, with no estimate or margin.
  plan.wholeGroup = saved && saved->packHash.has_value();
  if (plan.wholeGroup) {
    plan.framesPerWindow = group.frameCount;
    plan.windowBytes = group.totalValidatedFrameBytes;
  } else {
    plan.framesPerWindow = SceneChunking::frames(group, group_decoding::windowBudget);
    // The added 1 rounds the mean up, so frames times mean never falls below the true total: 1,000
    // bytes in 3 frames give 333 + 1 = 334, and 3 times 334 is 1,002.
    const uint64_t meanFrame = group.totalValidatedFrameBytes / static_cast<uint64_t>(group.frameCount) + 1;
    const auto product = bounded::checked_mul(static_cast<uint64_t>(plan.framesPerWindow), meanFrame);
    if (!product) return std::nullopt;
    const auto withMargin = bounded::checked_add(*product, group_decoding::windowMargin);
    if (!withMargin) return std::nullopt;
    // The estimate with its margin can pass the size of a short recording, so the total is the
    // upper bound.
    plan.windowBytes = std::min(group.totalValidatedFrameBytes, *withMargin);
  }
  // Moved only now, because decodingNeeded above still reads the failed list.
  plan.readList = std::move(failed);
  for (int64_t n = recorded; n < group.frameCount; ++n) plan.readList.push_back(n);
  return plan;
}

// A whole-group plan gives one window over the full recording as soon as a single pending frame
// lies inside it, however few are left. Pending numbers outside the recording do not count, so a
// list of only those gives no window.
std::vector<FrameRange> groupWindows(const GroupReadPlan& plan, const std::vector<int64_t>& pending,
                                     int64_t frameCount) {
  if (!plan.wholeGroup) return SceneChunking::windows(pending, plan.framesPerWindow, frameCount);
  const bool any = std::any_of(pending.begin(), pending.end(), [frameCount](int64_t n) { return n >= 0 && n < frameCount; });
  if (!any) return {};
  return {FrameRange{0, frameCount}};
}

// Adds room for several windows' bytes, an amount per frame to read and a fixed reserve. Each step
// is checked, and an overflow gives an empty result, which checkRoom treats as too little room.
std::optional<uint64_t> roomNeeded(uint64_t windowBytes, uint64_t framesToRead) {
  const auto windows = bounded::checked_mul(group_decoding::windowsOfRoom, windowBytes);
  const auto perFrame = bounded::checked_mul(group_decoding::roomPerFrame, framesToRead);
  if (!windows || !perFrame) return std::nullopt;
  const auto both = bounded::checked_add(*windows, *perFrame);
  if (!both) return std::nullopt;
  return bounded::checked_add(*both, group_decoding::fixedRoom);
}

// Counts in gigabytes of 1,000,000,000 bytes and always goes up to the next whole one:
// 2,300,000,000 bytes show as 3, and so do exactly 2,000,000,000. Dividing before adding keeps
// even the largest value from overflowing.
QString roomMessage(uint64_t needed) {
  return localized(preparation_texts::roomNeeded, needed / 1'000'000'000 + 1);
}

// Each folder must have the whole amount by itself; the amounts are not added up for folders that
// share a volume. The first folder that cannot be read or has too little ends the check.
Task<ChunkStepResult> checkRoom(std::optional<uint64_t> needed, std::vector<std::filesystem::path> folders,
                                FreeSpaceReading freeSpace) {
  const CancellationToken token = co_await current_token();
  auto work = [needed, folders = std::move(folders), freeSpace = std::move(freeSpace)]() -> ChunkStepResult {
    for (const std::filesystem::path& folder : folders) {
      StorageResult<uint64_t> free = freeSpace(folder);
      if (!free.ok()) return GroupExtractionFailure(std::move(free).error());
      // Room that cannot be counted is not there.
      if (!needed || *free <= *needed)
        return GroupExtractionFailure(SimplePreviewError(roomMessage(needed.value_or(UINT64_MAX))));
    }
    return ChunkStepResult();
  };
  co_return co_await on_worker(work, token);
}

// The parts keep plain pointers to the model and the run, so both must outlive the parts and every
// task started from them. The scan job and the device are copied into the closures that need them.
GroupDecodeParts groupDecodePartsFor(AppModel& model, PreparationRun& run,
                                     helper_protocol::HelperPhysicalScanStatusResponse job,
                                     PhysicalDeviceDescriptor device) {
  AppModel* m = &model;
  PreparationRun* r = &run;
  // The run's check wants a token; this default one is never cancelled here, so stillWanted rests
  // on what the run itself knows.
  const CancellationToken never;
  GroupDecodeParts p;
  p.templateFor = [r](helper_protocol::HelperPhysicalScanGroupSummary group) { return r->templateFor(group); };
  // This closure is itself a coroutine: its captured pointer lives in the closure, not in the
  // coroutine's frame, and is read after the first suspension. The parts must therefore stay alive
  // until the task has ended.
  p.sdkFrameCheck = [m](std::filesystem::path clip) -> Task<EngineResult<SdkHelperFrameResult>> {
    const CancellationToken token = co_await current_token();
    EngineClient* engine = &m->engine();
    // The engine pointer and the clip path are copied into the worker's closure, which needs
    // nothing from the model.
    auto check = [engine, clip](const CancellationToken& t) { return engine->sdkFrameCheck(clip, 0, std::nullopt, t); };
    co_return co_await on_worker(check, token);
  };
  WindowDecodeParts& w = p.window;
  w.stillWanted = [r, never] { return r->check(never); };
  w.extractChunk = [m, job, device](helper_protocol::HelperPhysicalScanGroupSummary group, FrameRange range,
                                     ExtractionMeasure measured) {
    return extractChunk(*m, job, group, device, range, std::move(measured));
  };
  w.extractWholeGroup = [m, job, device](helper_protocol::HelperPhysicalScanGroupSummary group) {
    return simpleEnsureExtraction(*m, job, group, device, std::nullopt, false, std::nullopt, ExtractionMeasure());
  };
  w.discardExtraction = [m](std::optional<std::filesystem::path> artifact, std::string scanJobId,
                            std::string extractionId) { discardExtraction(*m, artifact, scanJobId, extractionId); };
  w.synthesize = [m](const std::filesystem::path& pack, const std::filesystem::path& profileTemplate,
                     const DecodeClip& output, const std::filesystem::path& report, const CancellationToken& token) {
    return m->engine().synthesizeVideoOnly(pack, profileTemplate, output, report, token);
  };
  w.previewPictures = [m](const DecodeClip& clip, const std::vector<FrameBatch>& batches,
                          const std::filesystem::path& scratch, const CancellationToken& token) {
    return m->engine().previewPictures(clip, batches, scratch, token);
  };
  // A default-made clip answers, so the number of lanes does not depend on the window's clip.
  w.lanes = [] { return DecodeClip{}.lanes(); };
  w.showMessage = [m](QString message) { m->sceneAnalysis().setMessage(std::move(message)); };
  w.showFramesDone = [m](int64_t frames) { m->sceneAnalysis().setCurrentFramesDone(frames); };
  // Adds to the total of the recordings before this one instead of replacing it.
  p.addAttemptedFrames = [m](int64_t frames) {
    SceneAnalysisProgress& progress = m->sceneAnalysis();
    progress.setAttemptedFrames(progress.attemptedFrames() + frames);
  };
  // The list is copied, extended and set as a whole, so earlier issues stay in it.
  p.addIssue = [m](QString line) {
    SceneAnalysisProgress& progress = m->sceneAnalysis();
    QStringList issues = progress.issues();
    issues << line;
    progress.setIssues(std::move(issues));
  };
  return p;
}

// The input is the coroutine's own copy, and group refers into it, so both last across every
// suspension. The parts, the timings and stepStart are references the caller must keep alive until
// the task ends; stepStart must already hold the start of the first stage.
Task<GroupDecodeResult> decodeGroupFrames(GroupDecodeInput input, const GroupDecodeParts& parts,
                                          StageTimings& timings, MonotonicClock::time_point& stepStart) {
  const CancellationToken token = co_await current_token();
  const helper_protocol::HelperPhysicalScanGroupSummary& group = input.group;

  // 1. The template and its digest.
  auto finding = parts.templateFor(group);
  PreparationRun::TemplateResult found = co_await std::move(finding);
  if (!found.ok()) co_return std::move(found).error();
  const SimplePreviewTemplate profileTemplate = *found;
  const std::filesystem::path templateFile = profileTemplate.url.toLocalFile().toStdString();
  // A hashing function in the parts takes the place of the cached digest when one is set.
  auto hashing = parts.profileHash ? parts.profileHash(templateFile) : templateProfileHash(templateFile);
  common::Result<std::string> hashed = co_await std::move(hashing);
  if (!hashed.ok()) co_return GroupExtractionFailure(std::move(hashed).error());
  const std::string profileHash = *hashed;

  // 2. The decode contract: the run's, else this recording's own (not kept for the next one).
  std::string contract;
  // A contract from the run spares the frame check, which otherwise runs the engine on the
  // template to learn the runtime SDK version the contract is built from.
  if (input.runContract) {
    contract = *input.runContract;
  } else {
    auto checking = parts.sdkFrameCheck(templateFile);
    EngineResult<SdkHelperFrameResult> checked = co_await std::move(checking);
    if (!checked.ok()) co_return GroupExtractionFailure(StorageFailure(std::move(checked).error()));
    contract = SceneDecodeContract::identity(checked->runtimeSdkVersion);
  }
  // This stage covers everything from the caller's start time up to here: finding the template,
  // hashing it and settling the contract.
  timings.add(Stage::profile, stepStart);
  stepStart = MonotonicClock::now();

  // 3. The group folder.
  auto looking = findGroupFolder(input.root, group.groupId, profileHash, contract);
  common::Result<std::filesystem::path> folder = co_await std::move(looking);
  if (!folder.ok()) co_return GroupExtractionFailure(std::move(folder).error());

  // 4. The saved checkpoint, its pictures checked.
  auto reading = [dir = *folder] { return readSaved(dir); };
  std::optional<SceneGroupCheckpoint> saved = co_await on_worker(reading, token);
  if (saved) {
    std::optional<SimplePreviewError> foreign;
    try {
      // A mismatch is reported by throwing and becomes an ordinary failure here. The group ends
      // there; a checkpoint that belongs to something else is neither reset nor written over.
      saved->validate(input.scanID, input.sourceHash, group.groupId, profileHash, group.frameCount, contract,
                      group_decoding::engineIdentity);
    } catch (const SimplePreviewError& refused) {
      foreign = refused;
    }
    if (foreign) co_return GroupExtractionFailure(*foreign);
    // From here until the check is over, saved still counts as filled but its contents have moved
    // out, so nothing in between may read it.
    auto shared = std::make_shared<SceneGroupCheckpoint>(std::move(*saved));
    auto verifying = verifyCheckpointPictures(*folder, shared);
    common::Result<void, PictureCheckFailure> verified = co_await std::move(verifying);
    if (!verified.ok()) {
      // A cancelled check says nothing about the pictures, so it must not come out as an invalid
      // asset; every other failure does.
      if (verified.error().cancelled()) co_return cancelledGroup();
      co_return invalidWindowAsset();
    }
    saved = std::move(*shared);  // the check is over: the frames are the run's again
    if (parts.window.showFramesDone) parts.window.showFramesDone(static_cast<int64_t>(saved->frameCount()));
  }
  timings.add(Stage::verifySaved, stepStart);
  // Marks made under another schema cannot be mixed with new ones, so they are dropped while the
  // checkpoint itself is kept. This must come before the plan, which picks the pictures without
  // marks for redoing.
  if (saved && saved->version == 2 && saved->damageSchema != group_decoding::currentDamageSchema) {
    saved->dropDamage();
    saved->damageSchema = group_decoding::currentDamageSchema;
  }

  // 5. The frames to read.
  const std::optional<GroupReadPlan> plan = planGroupReads(group, saved ? &*saved : nullptr);
  if (!plan) co_return GroupExtractionFailure(common::Error("the recording's frame sizes pass every limit"));
  // The one holder all windows share; each window works on the checkpoint and pending frames in
  // it, so it has to outlive the loop below.
  PreparationWindowGroup windows;
  windows.folder = *folder;
  windows.wholeGroupPack = plan->wholeGroup;
  if (saved) {
    // The plan above was made from saved, which is given up here and not read again.
    windows.checkpoint = std::move(*saved);
  } else {
    // These are the values a later run validates the checkpoint against, so each must come from
    // the same source as the arguments of validate above. With no pack hash set, the plan for a
    // fresh checkpoint reads in chunks.
    SceneGroupCheckpoint& fresh = windows.checkpoint;
    fresh.version = 2;
    fresh.scanID = input.scanID;
    fresh.sourceHash = input.sourceHash;
    fresh.groupID = group.groupId;
    fresh.profileHash = profileHash;
    fresh.expectedFrames = group.frameCount;
    fresh.decoderHash = contract;
    fresh.engineHash = group_decoding::engineIdentity;
    fresh.damageSchema = group_decoding::currentDamageSchema;
  }

  // With every frame recorded and marked, the room check and the windows are skipped and the saved
  // checkpoint goes straight to the analysis.
  if (plan->decodingNeeded) {
    // 6. Room on every working volume.
    std::vector<std::filesystem::path> rooms = {input.workspace, input.root, parts.sharedTemporary};
    FreeSpaceReading volumes = parts.freeSpace ? parts.freeSpace : FreeSpaceReading(freeSpace);
    // Only the frames to read count towards the room per frame; the frames to redo already have
    // their pictures.
    auto asking = checkRoom(roomNeeded(plan->windowBytes, plan->readList.size()), rooms, volumes);
    ChunkStepResult room = co_await std::move(asking);
    if (!room.ok()) co_return std::move(room).error();

    // 7. Window after window.
    windows.pendingFrames.insert(plan->readList.begin(), plan->readList.end());
    std::vector<int64_t> pending = plan->readList;
    // The windows have to cover both lists. The joined list is not in frame order: failed frame 7,
    // unread frames 40 to 99 and a redo of frame 3 give 7, 40 to 99, 3.
    pending.insert(pending.end(), plan->redoList.begin(), plan->redoList.end());
    const std::vector<FrameRange> ranges = groupWindows(*plan, pending, group.frameCount);
    // Holds windows and timings by reference but the summary and the template by value, and is
    // reused for every window, so what one window changes in it is there for the next.
    WindowDecodeGroup decoding{group, windows, {plan->redoList.begin(), plan->redoList.end()}, input.workspace,
                               profileTemplate, timings};
    const WindowDecodeParts* windowParts = &parts.window;
    WindowDecodeGroup* decodingAt = &decoding;
    // Captures pointers, so a copy of this function still works on the same group state; both
    // targets live until the loop has ended.
    DecodeWindow decode = [decodingAt, windowParts](FrameRange range, bool wholeGroup) {
      return decodeWindow(range, wholeGroup, *decodingAt, *windowParts);
    };
    // One window ends before the next begins, because they all change the same checkpoint. A
    // failed window ends the group, and a later run plans from what frames.json holds by then.
    for (const FrameRange& range : ranges) {
      auto window = prepareWindow(range, windows, decode);
      ChunkStepResult done = co_await std::move(window);
      if (!done.ok()) co_return std::move(done).error();
    }
  }

  // 8. Frames that could not be read, then the analysis.
  auto checkpoint = std::make_shared<SceneGroupCheckpoint>(std::move(windows.checkpoint));
  // Counts every recorded frame, those of earlier runs and those without a picture included.
  if (parts.addAttemptedFrames) parts.addAttemptedFrames(static_cast<int64_t>(checkpoint->frameCount()));
  // Frames without a picture do not fail the group: they are reported as an issue and the analysis
  // goes on.
  const preparation_rules::FrameCounts counts = preparation_rules::countFrames(*checkpoint);
  if (const auto issue = preparation_rules::unreadFramesIssue(group.groupId, counts.withoutPicture);
      issue && parts.addIssue)
    parts.addIssue(*issue);
  if (parts.window.showMessage)
    parts.window.showMessage(
        localized(preparation_texts::checkingScenes, group.groupId));
  // Restarted for the analysis but not added to the timings here; the caller gets the start time
  // back through the reference.
  stepStart = MonotonicClock::now();
  SceneAnalysisInput analysisInput;
  analysisInput.folder = *folder;
  analysisInput.checkpoint = checkpoint;
  analysisInput.sliceColumns = group.sliceColumns;
  analysisInput.sliceRows = group.sliceRows;
  // The size comes from the template's display geometry, while the slice counts come from the
  // recording's summary.
  analysisInput.width = profileTemplate.displayGeometry.width;
  analysisInput.height = profileTemplate.displayGeometry.height;
  auto analysing = analyseScenes(analysisInput);
  common::Result<SceneRanges, SceneRepair::Failure> analysed = co_await std::move(analysing);
  // A cancellation is passed on as such; any other failure becomes a sentence in the user's
  // language.
  if (!analysed.ok()) {
    if (analysed.error().cancelled()) co_return cancelledGroup();
    co_return GroupExtractionFailure(SimplePreviewError(localizedDescription(analysed.error().failure())));
  }
  // Built only after the analysis has succeeded, so a caller never gets a decoded group without
  // its scene ranges.
  DecodedGroup out;
  out.checkpoint = std::move(checkpoint);
  out.folder = *folder;
  out.analysis = std::move(*analysed);
  out.profileTemplate = profileTemplate;
  out.profileHash = profileHash;
  out.contract = contract;
  out.settings = preparation_rules::settingsText(group);
  co_return out;
}

}  // namespace app
