/*
 * Prepares a small set of still pictures for each recording of more than one frame, so that a user
 * can recognise it. prepareRecordingSamples walks the groups longest first, and for each one
 * sampleGroup finds a container template, has the sample frames extracted, and passes them on to
 * decodeSamples. There the engine wraps the frames into a clip, decodes it in batches, and the
 * pictures that pass are kept as JPEGs. A group whose disk blocks changed is read again frame by
 * frame. One GroupWork is shared by these steps, and failures are judged as either ending the run
 * or belonging to a single group.
 */
#include "app/work/preview_queue/recording_overview.h"

#include <QImage>

#include <algorithm>
#include <span>
#include <utility>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/records/previews/preview_folders.h"
#include "app/records/scene/preparation_texts.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/records/scene/scene_stills.h"
#include "app/records/previews/ppm_image.h"

namespace app::RecordingOverview {

namespace fs = std::filesystem;
using helper_protocol::HelperPhysicalScanGroupSummary;

// Spreads n positions evenly from the first frame to the last: five samples of 101 frames give 0,
// 25, 50, 75 and 100. Since n is at most the frame count, neighbouring positions lie at least one
// apart and none repeats.
std::vector<int64_t> samplePositions(int64_t frames) {
  if (frames <= 0) return {};
  // Answered apart because n would be 1 here and the formula below divides by n - 1.
  if (frames == 1) return {0};
  const int64_t n = std::min(frames, maximumSamples);
  std::vector<int64_t> out;
  out.reserve(static_cast<size_t>(n));
  // The product is formed in 128 bits so that a very large frame count cannot overflow before the
  // division. The division rounds down, yet the last step still lands exactly on frames - 1.
  for (int64_t i = 0; i < n; ++i)
    out.push_back(static_cast<int64_t>(static_cast<__int128>(i) * (frames - 1) / (n - 1)));
  return out;
}

// Shares the positions 0 to count - 1 among the lanes, using the count divided by the lanes and
// rounded up. Nine frames on four lanes give (9 + 3) / 4 = 3. There are never more lanes than
// frames, and a lane count of zero or below is taken as one.
std::vector<FrameBatch> laneBatches(int64_t count, int64_t lanes) {
  if (count < 1) return {};
  const int64_t t = std::max<int64_t>(1, std::min(count, lanes));
  std::vector<int64_t> positions;
  for (int64_t i = 0; i < count; ++i) positions.push_back(i);
  return DecodeLanes::batches(positions, (count + t - 1) / t);
}

// Binds the steps to a real engine client. The synthesize and decode functions each hold their own
// share of the client, so it stays alive while a worker still runs one of them.
SampleEngine SampleEngine::of(std::shared_ptr<EngineClient> engine) {
  SampleEngine out;
  out.synthesize = [engine](const fs::path& pack, const fs::path& profileTemplate, const DecodeClip& output,
                            const fs::path& report, const CancellationToken& token) {
    return engine->synthesizeVideoOnly(pack, profileTemplate, output, report, token);
  };
  out.decode = [engine](const DecodeClip& clip, const std::vector<FrameBatch>& batches, const fs::path& scratch,
                        const CancellationToken& token) { return engine->previewPictures(clip, batches, scratch, token); };
  out.lanes = [](const DecodeClip& clip) { return clip.lanes(); };
  return out;
}

// A cancellation can arrive in two forms: our own marker when the check said stop, or an engine
// failure that reports itself as cancelled. Callers need both treated alike, or a stopped run
// would be recorded as a failed recording.
bool SampleFailure::cancelled() const {
  if (std::holds_alternative<SamplesCancelled>(failure_)) return true;
  const auto* engine = std::get_if<EngineFailure>(&failure_);
  return engine && engine->cancelled();
}

QString SampleFailure::description() const {
  return std::visit(
      [](const auto& failure) -> QString {
        using T = std::decay_t<decltype(failure)>;
        // Cancellation has no sentence for the user. Any other alternative of the variant must
        // offer description(), otherwise this does not compile.
        if constexpr (std::is_same_v<T, SamplesCancelled>) {
          return {};
        } else {
          return failure.description();
        }
      },
      failure_);
}

namespace {

// One pair of validator result and picture bytes.
using Pair = PreviewPicture;

bool qualifies(const SdkHelperFrameResult& result) {
  return result.decoded && result.processed && result.processedWidth >= 1 && result.processedHeight >= 1 &&
         result.outputWritten;
}

// The picture bytes as a JPEG of at most pictureSide pixels at `location`, and its SHA-256.
// Blocking: on a worker.
common::Result<std::string, FragmentFailure> convertPicture(const std::optional<std::string>& bytes,
                                                            const fs::path& location) {
  // A frame that qualified but came without picture bytes is an error, not a frame to skip: it
  // ends the whole decode.
  if (!bytes) return FragmentFailure(FragmentError::invalidAsset);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
  const std::optional<QImage> picture = PPMImage::decode(std::span<const uint8_t>(data, bytes->size()));
  if (!picture) return FragmentFailure(FragmentError::invalidAsset);
  auto kept = SceneAnalysisIO::keep(PPMImage::thumbnail(*picture, pictureSide), location);
  if (!kept.ok()) return FragmentFailure(FragmentError::invalidAsset);
  return std::move(kept).value();
}

// Decoding inside its work folder `folder`; the caller removes the folder.
Task<SamplesResult> decodeIn(DecodeRequest request, SampleEngine engine, OverviewCheck check, fs::path folder) {
  // Four stages, each on a worker: synthesize the clip, decode it, make the overview folder,
  // convert the pictures. The lambdas capture their values by copy because they run on another
  // thread.
  const CancellationToken token = co_await current_token();
  const DecodeClip clip = EngineClient::previewClip(folder, clipName);
  const fs::path pack = request.pack;
  const fs::path profileTemplate = request.profileTemplate.url.toLocalFile().toStdString();
  const fs::path report = folder / synthesisReportName;
  auto synthesize = [run = engine.synthesize, pack, profileTemplate, clip, report](const CancellationToken& t) {
    return run(pack, profileTemplate, clip, report, t);
  };
  EngineResult<VideoOnlySynthesisSummary> synthesis = co_await on_worker(synthesize, token);
  if (!synthesis.ok()) co_return SampleFailure(std::move(synthesis).error());
  // Asked again after the long waits, since the run may have been stopped or replaced while the
  // worker was busy.
  if (!check()) co_return SampleFailure(SamplesCancelled{});
  // The clip must hold exactly the requested frames, without sound and in the template's frame
  // geometry. Otherwise the pictures could not be trusted to show the frames that were extracted.
  if (synthesis->videoFrames != request.count || synthesis->audioChunks != 0 ||
      !synthesis->profileFrameGeometryMatch)
    co_return SampleFailure(FragmentError::invalidAsset);

  const std::vector<FrameBatch> batches = laneBatches(request.count, engine.lanes(clip));
  auto decode = [run = engine.decode, clip, batches, folder](const CancellationToken& t) {
    return run(clip, batches, folder, t);
  };
  EngineResult<std::vector<std::vector<Pair>>> decoded = co_await on_worker(decode, token);
  if (!decoded.ok()) co_return SampleFailure(std::move(decoded).error());
  std::vector<Pair> pairs;
  for (auto& batch : *decoded)
    for (auto& pair : batch) pairs.push_back(std::move(pair));
  if (!check()) co_return SampleFailure(SamplesCancelled{});

  const fs::path overview = RecordingSamples::overviewFolder(request.root);
  auto makeFolder = [overview]() { return preview_folders::makePrivateFolders(overview); };
  common::Status made = co_await on_worker(makeFolder, token);
  if (!made.ok()) co_return SampleFailure(std::move(made).error());

  // Pictures arrive grouped by batch, so they are put in frame order here. The numbering below
  // depends on this order.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    return a.result.referenceFrame < b.result.referenceFrame;
  });
  std::vector<RecordingSamples::Image> images;
  for (Pair& pair : pairs) {
    if (!qualifies(pair.result)) continue;
    // Numbers count the kept pictures, not the frames, so a failed frame leaves no gap. If the
    // second of three frames fails in group 7 with first = 0, the files are group-7-0.jpg and
    // group-7-1.jpg, the latter showing the third frame.
    const int64_t position = request.first + static_cast<int64_t>(images.size());
    std::string name = "group-" + std::to_string(request.group.groupId) + "-" + std::to_string(position) + ".jpg";
    const fs::path location = overview / name;
    // Shared, not copied: the worker's function is copied on this thread, and the picture is
    // megabytes; the worker also frees them, so this thread never pays for it.
    auto bytes = std::make_shared<std::optional<std::string>>(std::move(pair.picture));
    auto convert = [bytes, location]() {
      auto digest = convertPicture(*bytes, location);
      bytes->reset();
      return digest;
    };
    common::Result<std::string, FragmentFailure> digest = co_await on_worker(convert, token);
    if (!digest.ok()) co_return SampleFailure(std::move(digest).error());
    images.push_back({std::move(name), std::move(digest).value()});
  }
  // If no frame qualified this is an empty list and still a success; the caller decides what that
  // means.
  co_return images;
}

}  // namespace

// Gives the decode a work folder of its own for the clip, the report and the engine's output. The
// JPEGs to keep go to the overview folder under request.root, so removing the work folder does not
// touch them.
Task<SamplesResult> decodeSamples(DecodeRequest request, SampleEngine engine, OverviewCheck check) {
  const CancellationToken token = co_await current_token();
  const fs::path workspace = request.workspace;
  auto makeWork = [workspace]() { return preview_folders::makeStagingFolder(workspace, workFolderPrefix, true); };
  common::Result<std::string> work = co_await on_worker(makeWork, token);
  if (!work.ok()) co_return SampleFailure(std::move(work).error());
  const fs::path folder = workspace / *work;
  Task<SamplesResult> inside = decodeIn(std::move(request), std::move(engine), std::move(check), folder);
  SamplesResult result = co_await std::move(inside);
  // Removed on every way out; a folder that stays is swept at the next start.
  const std::string name = *work;
  auto remove = [workspace, name]() { return preview_folders::removeQuietly(workspace, name); };
  co_await on_worker(remove, token);
  co_return result;
}

Task<SamplesResult> decodeSamples(AppModel& model, DecodeRequest request, OverviewCheck check) {
  SampleEngine engine = SampleEngine::of(model.sharedEngine());
  Task<SamplesResult> task = decodeSamples(std::move(request), std::move(engine), std::move(check));
  co_return co_await std::move(task);
}

// The steps of the running application. No engine is set here; decodeFor then takes the model's
// shared one.
OverviewSteps OverviewSteps::system() {
  OverviewSteps out;
  out.ensure = simpleEnsureExtraction;
  out.chunk = [](AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse job,
                 HelperPhysicalScanGroupSummary group, PhysicalDeviceDescriptor device, FrameRange range) {
    return extractChunk(model, std::move(job), std::move(group), std::move(device), range, ExtractionMeasure{});
  };
  out.discard = [](AppModel& model, const std::optional<fs::path>& artifact, const std::string& scanJobId,
                   const std::string& extractionId) { discardExtraction(model, artifact, scanJobId, extractionId); };
  return out;
}

namespace {

// How a failed step of a group is taken.
struct Judged {
  // sourceChanged leads to reading frame by frame or to skipping one frame, endsRun stops all
  // remaining groups, and groupFailure is stored with the group while the run goes on.
  enum class Kind { sourceChanged, endsRun, groupFailure };
  Kind kind = Kind::groupFailure;
  std::optional<GroupExtractionFailure> ending;  // endsRun
  QString text;                                  // groupFailure
};

Judged endsRun(GroupExtractionFailure failure) { return {Judged::Kind::endsRun, std::move(failure), {}}; }

// Cancellation is tested first, because a step that was interrupted may report some other error,
// which must not be stored as the recording's failure. A disconnected or blocked source would hit
// the next groups too, so it ends the run.
Judged judge(const GroupExtractionFailure& failure, const CancellationToken& token) {
  if (token.cancelled() || failure.cancelled()) return endsRun(ExtractionCancelled{});
  if (failure.as<SourceDisconnected>() || failure.as<ScenePreparationBlocked>()) return endsRun(failure);
  if (failure.as<SourceBlocksChanged>()) return {Judged::Kind::sourceChanged, std::nullopt, {}};
  return {Judged::Kind::groupFailure, std::nullopt, failure.description()};
}

// Decoding works on frames already extracted, so this never yields sourceChanged and callers need
// not handle it.
Judged judge(const SampleFailure& failure, const CancellationToken& token) {
  if (token.cancelled() || failure.cancelled()) return endsRun(ExtractionCancelled{});
  return {Judged::Kind::groupFailure, std::nullopt, failure.description()};
}

// A group's outcome: its pictures and failure text, or the failure that ends the run.
struct GroupSamples {
  // Pictures and a failure can stand together: singleFrames keeps what it had when a later frame
  // failed.
  std::vector<RecordingSamples::Image> images;
  std::optional<QString> failure;
};
using GroupResult = common::Result<GroupSamples, GroupExtractionFailure>;

// One instance serves the whole run; group and profileTemplate are replaced for each recording.
// The coroutines take it by reference, so it must outlive them, which holds because
// prepareRecordingSamples awaits each one.
struct GroupWork {
  AppModel* model = nullptr;
  OverviewRequest request;
  HelperPhysicalScanGroupSummary group;
  SimplePreviewTemplate profileTemplate;
  OverviewCheck check;
  OverviewSteps steps;
};

// Decodes one frames file of the current group. `count` must be the number of frames in `pack`, as
// the synthesis is checked against it, and `first` is the number the first kept picture gets.
Task<SamplesResult> decodeFor(GroupWork& work, fs::path pack, int64_t count, int64_t first) {
  DecodeRequest request;
  request.pack = std::move(pack);
  request.count = count;
  request.group = work.group;
  request.profileTemplate = work.profileTemplate;
  request.workspace = work.request.workspace;
  request.root = work.request.root;
  request.first = first;
  SampleEngine engine = work.steps.engine ? *work.steps.engine : SampleEngine::of(work.model->sharedEngine());
  Task<SamplesResult> task = decodeSamples(std::move(request), std::move(engine), work.check);
  co_return co_await std::move(task);
}

// The frames one at a time, for a group some of whose disk blocks changed since the scan.
Task<GroupResult> singleFrames(GroupWork& work) {
  const CancellationToken token = co_await current_token();
  GroupSamples out;
  for (const int64_t position : samplePositions(work.group.frameCount)) {
    if (!work.check()) co_return GroupExtractionFailure(ExtractionCancelled{});
    // The range is half open: position 40 asks for frames 40 up to but not including 41, so a
    // changed block can spoil only this one sample.
    Task<ChunkResult> extracting =
        work.steps.chunk(*work.model, work.request.job, work.group, work.request.device, FrameRange{position, position + 1});
    ChunkResult chunk = co_await std::move(extracting);
    if (!chunk.ok()) {
      const Judged judged = judge(chunk.error(), token);
      // Only this sample is lost; the remaining positions may lie in unchanged blocks.
      if (judged.kind == Judged::Kind::sourceChanged) continue;
      if (judged.kind == Judged::Kind::endsRun) co_return *judged.ending;
      out.failure = judged.text;
      co_return out;
    }
    // Numbering continues from the pictures already held. With two kept, the next file ends in
    // -2.jpg; starting at 0 each time would overwrite the earlier ones.
    Task<SamplesResult> decoding =
        decodeFor(work, chunk->pack, 1, static_cast<int64_t>(out.images.size()));
    SamplesResult decoded = co_await std::move(decoding);
    // Discarded before the result is judged, so that the failure returns below need no release of
    // their own.
    work.steps.discard(*work.model, chunk->artifact, chunk->scanJobId, chunk->extractionId);
    if (!decoded.ok()) {
      const Judged judged = judge(decoded.error(), token);
      if (judged.kind == Judged::Kind::endsRun) co_return *judged.ending;
      out.failure = judged.text;
      co_return out;
    }
    for (auto& image : *decoded) out.images.push_back(std::move(image));
  }
  if (out.images.empty())
    out.failure = localized("Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.");
  co_return out;
}

Task<GroupResult> sampleGroup(GroupWork& work, TemplateLookup& templates) {
  const CancellationToken token = co_await current_token();
  GroupSamples out;
  // The template comes first: without one no clip can be built, and the disk need not be read at
  // all.
  Task<common::Result<SimplePreviewTemplate, GroupExtractionFailure>> looking = templates(work.group);
  common::Result<SimplePreviewTemplate, GroupExtractionFailure> found = co_await std::move(looking);
  if (!found.ok()) {
    Judged judged = judge(found.error(), token);
    if (judged.kind == Judged::Kind::endsRun) co_return *judged.ending;
    // A changed source has no text in Judged, so the sentence is taken from the failure itself.
    out.failure = judged.kind == Judged::Kind::sourceChanged ? found.error().description() : judged.text;
    co_return out;
  }
  work.profileTemplate = std::move(found).value();

  Task<GroupExtractionResult> extracting =
      work.steps.ensure(*work.model, work.request.job, work.group, work.request.device, maximumSamples, false,
                        std::nullopt, ExtractionMeasure{});
  GroupExtractionResult extraction = co_await std::move(extracting);
  if (!extraction.ok()) {
    const Judged judged = judge(extraction.error(), token);
    if (judged.kind == Judged::Kind::endsRun) co_return *judged.ending;
    // The joint extraction fails as a whole when blocks changed, so the samples are tried one by
    // one to save those that are still readable.
    if (judged.kind == Judged::Kind::sourceChanged) {
      Task<GroupResult> single = singleFrames(work);
      co_return co_await std::move(single);
    }
    out.failure = judged.text;
    co_return out;
  }
  // From here the helper holds an extraction for us: it is discarded on every way out, so that
  // an interrupted run never leaves frames in the helper's extraction budget.
  const auto& status = *extraction;
  std::optional<fs::path> artifact;
  if (status.artifactDirectory) artifact = fs::path(*status.artifactDirectory);
  if (!work.check()) {
    work.steps.discard(*work.model, artifact, status.scanJobId, status.extractionId);
    co_return GroupExtractionFailure(ExtractionCancelled{});
  }
  // Without a folder there is no frames file to decode, but the extraction still exists in the
  // helper and is released by its ids.
  if (!artifact) {
    work.steps.discard(*work.model, artifact, status.scanJobId, status.extractionId);
    out.failure = AppModelError{AppModelError::Case::physicalExtractionEvidenceUnsafe, {}}.errorDescription();
    co_return out;
  }
  // The same limit as in the extraction request: a recording of 4 frames gives at most 4 samples,
  // and the synthesis must report exactly this number.
  Task<SamplesResult> decoding =
      decodeFor(work, extractionFramesFile(*artifact, work.group.groupId),
                std::min(work.group.frameCount, maximumSamples), 0);
  SamplesResult decoded = co_await std::move(decoding);
  work.steps.discard(*work.model, artifact, status.scanJobId, status.extractionId);
  if (!decoded.ok()) {
    const Judged judged = judge(decoded.error(), token);
    if (judged.kind == Judged::Kind::endsRun) co_return *judged.ending;
    out.failure = judged.text;
    co_return out;
  }
  out.images = std::move(decoded).value();
  if (out.images.empty()) out.failure = localized("De voorbeeldbeelden van deze opname konden niet worden geopend.");
  co_return out;
}

}  // namespace

// Succeeds even when single recordings failed, since their failure is part of their record. An
// error is returned only for what ends the run, and records finished before that stay in place.
Task<common::Result<void, GroupExtractionFailure>> prepareRecordingSamples(AppModel& model, OverviewRequest request,
                                                                          TemplateLookup templates,
                                                                          OverviewCheck check, OverviewSteps steps) {
  const CancellationToken token = co_await current_token();
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  std::vector<HelperPhysicalScanGroupSummary> kept;
  int64_t recordings = 0;
  for (const auto& group : request.groups) {
    if (group.frameCount <= 1) continue;
    ++recordings;
    // Recordings that already have pictures are not done again but still count in the total shown.
    // One whose earlier attempt left no pictures is tried once more.
    const auto held = progress.samples().find(group.groupId);
    if (held == progress.samples().end() || held->second.images.empty()) kept.push_back(group);
  }
  // Longest recordings first; equal lengths go by group id, so the order does not depend on how
  // the groups came in.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    if (a.frameCount != b.frameCount) return a.frameCount > b.frameCount;
    return a.groupId < b.groupId;
  });
  // Returns before the phase changes, so a run with nothing to do does not show as active.
  if (kept.empty()) co_return {};
  progress.setPhase(SceneAnalysisProgress::Phase::overview);

  GroupWork work;
  work.model = &model;
  // The request is moved away here; the loop below uses `kept`, which holds its own copies of the
  // groups.
  work.request = std::move(request);
  work.check = std::move(check);
  work.steps = std::move(steps);
  for (const auto& group : kept) {
    if (!work.check()) {
      progress.setPhase(SceneAnalysisProgress::Phase::idle);
      co_return GroupExtractionFailure(ExtractionCancelled{});
    }
    progress.setCurrentGroupID(group.groupId);
    progress.setMessage(localized(preparation_texts::overview,
                                  group.groupId, progress.samplesReady() + 1,
                                  recordings));
    work.group = group;
    Task<GroupResult> sampling = sampleGroup(work, templates);
    GroupResult outcome = co_await std::move(sampling);
    if (!outcome.ok()) {
      progress.setPhase(SceneAnalysisProgress::Phase::idle);
      co_return std::move(outcome).error();
    }
    RecordingSamples record;
    record.scanID = work.request.job.jobId;
    record.groupID = group.groupId;
    record.images = std::move(outcome->images);
    if (outcome->failure) record.failure = outcome->failure->toStdString();
    // A record that cannot be saved (a failure text over the limit, a full disk) is still shown.
    const fs::path root = work.request.root;
    // Works on its own copy of the record, and the result is deliberately not looked at. The
    // original is then moved into the progress, which makes the pictures visible before the next
    // group starts.
    auto save = [record, root]() { return record.save(root).ok(); };
    co_await on_worker(save, token);
    progress.setGroupSamples(group.groupId, std::move(record));
  }
  progress.setCurrentGroupID(std::nullopt);
  progress.setPhase(SceneAnalysisProgress::Phase::idle);
  co_return {};
}

}  // namespace app::RecordingOverview
