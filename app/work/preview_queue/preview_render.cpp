/*
 * Takes one group from admission to a recorded end. simpleRenderPreview copies generation, disk,
 * scan and group into Admitted; renderStages then goes through workspace, cache, templates and the
 * helper's extraction, and calls runAttempt for one template after another until one yields
 * pictures. A good end writes its own status on the way, while a short end comes back as a
 * PreviewExit that recordExit turns into a status. The model can change during every await, so
 * checkpoint is asked again between stages, and a preview that is no longer current ends without a
 * status.
 */
#include "app/work/preview_queue/preview_render.h"
#include "app/work/preview_queue/sdk_thumbnails.h"

#include <QByteArray>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "app/base/core/localization.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/physical_extractions.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/model/model_parts.h"
#include "app/records/previews/preview_cache.h"
#include "app/records/previews/preview_folders.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/preview_queue/attempt_folders.h"
#include "app/records/previews/failure_texts.h"
#include "app/work/previews/preview_statuses.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/wizard/wizard.h"
#include "common/json.h"
#include "helper-protocol/helper_json.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using Scan = helper_protocol::HelperPhysicalScanStatusResponse;
using Phase = SimplePreviewStatus::Phase;

const QString kHolderName = QStringLiteral("dovrin.simplePreviewParts");
// Passed to matchingTemplates as its limit; renderStages makes at most one attempt for each
// template that comes back.
constexpr int kTemplateLimit = 4;
// Must stay equal to kSimplePreviewSamples in the queue's header: settleAutomaticPreview finds the
// extraction by that sample count, and would give nothing back if the two differed.
constexpr int64_t kPreviewSamples = 9;

// How a preview ended short, in the four classes its end is recorded by.
struct PreviewExit {
  // Only sourceChanged reaches beyond the group itself, since recordExit then ends waiting groups
  // as well.
  enum class Class { stopUnconfirmed, sourceChanged, cancelled, failure };
  Class kind = Class::failure;
  // Empty for cancelled and stopUnconfirmed, for which recordExit has fixed texts.
  QString description;

  static PreviewExit cancelled() { return {Class::cancelled, {}}; }
  static PreviewExit failure(QString description) { return {Class::failure, std::move(description)}; }
  // Cancellation wins over the description, which is dropped in that case.
  static PreviewExit of(const SimplePreviewStepFailure& failure) {
    return failure.cancelled ? cancelled() : PreviewExit::failure(failure.description);
  }
};

// What the preview fixed when it was let in; a change of generation, disk or scan since makes it
// stale, and a stale preview writes nothing.
struct Admitted {
  int generation = 0;
  Scan scan;
  Group group;
  PhysicalDeviceDescriptor device;
  bool automatic = false;
  // The model's statuses, pictures and queue are keyed by int, so the helper's id is narrowed
  // here.
  int groupId() const { return static_cast<int>(group.groupId); }
};

// Compares identities and not contents: the disk by its identity hash, the scan by its job id. A
// newer status of the same scan job therefore keeps the preview current, while no selected disk or
// no scan job makes it stale.
bool isCurrent(const AppModel& model, const Admitted& admitted) {
  if (model.simplePreviewGeneration() != admitted.generation) return false;
  const std::optional<QString>& disk = model.selectedPhysicalDeviceIdentity();
  if (!disk || disk->toStdString() != admitted.device.identitySha256) return false;
  const ScanStatus* scan = simpleScanJob(model);
  return scan && scan->jobId == admitted.scan.jobId;
}

// The check at every stage boundary and after every await: a cancelled task or a stale preview
// stops here.
std::optional<PreviewExit> checkpoint(const AppModel& model, const Admitted& admitted, const CancellationToken& token) {
  // Both cases leave as cancelled. recordExit asks isCurrent again, so only a cancelled preview
  // that is still current gets the cancelled status.
  if (token.cancelled() || !isCurrent(model, admitted)) return PreviewExit::cancelled();
  return std::nullopt;
}

PreviewExit exitOf(const StorageFailure& failure) {
  return failure.cancelled() ? PreviewExit::cancelled() : PreviewExit::failure(failure.description());
}

// The order matters: cancellation first, then the two failures that have a class of their own, and
// last the plain description. An AppModelError of another case falls through to that last line.
PreviewExit exitOf(const GroupExtractionFailure& failure) {
  if (failure.cancelled()) return PreviewExit::cancelled();
  if (failure.as<SimplePreviewStopUnconfirmed>()) return {PreviewExit::Class::stopUnconfirmed, {}};
  if (const AppModelError* error = failure.as<AppModelError>();
      error && error->kind == AppModelError::Case::physicalSourceChangedSinceScan)
    return {PreviewExit::Class::sourceChanged, error->errorDescription()};
  return PreviewExit::failure(failure.description());
}

// A preview whose pictures could not be read from the decode.
QString unreadablePreview() { return localized("Voorbeeld kon niet worden gelezen."); }

QString errorText(const common::Error& error) { return QString::fromStdString(error.text()); }

// A URL that is not a local file gives an empty path, as toLocalFile does.
fs::path localPath(const QUrl& url) { return fs::path(url.toLocalFile().toStdString()); }

// Saves pictures as the group's cache entry on a worker; a failed save changes nothing, so it is
// dropped. The preview's cancellation does not stop it.
Task<void> saveToCache(fs::path root, std::string key, std::vector<QImage> pictures, std::string templateHash,
                       std::string framePackHash) {
  // Captured by value, so the job owns its pictures and texts and touches nothing of the model
  // from the worker.
  auto save = [root, key, pictures, templateHash, framePackHash] {
    (void)PreviewCache::save(root, key, pictures, templateHash, framePackHash);
  };
  const CancellationToken own;
  co_await on_worker(save, own);
}

// What an attempt's pictures callback works with.
struct AttemptShared {
  AppModel* model = nullptr;
  Admitted admitted;
  // Shared, because the callback and each delivery work on their own copies of this struct, while
  // runAttempt must see the last delivered set after the decode.
  std::shared_ptr<std::vector<QImage>> pictures;
  // The frame count of the synthesised clip, shown in the status as the number to expect.
  int64_t videoFrames = 0;
  fs::path cacheRoot;
  std::string cacheKey;
  std::string templateHash;
  std::string framePackHash;
};

// Each new set of pictures: shown at once, counted in the status, and the first one kept in the
// cache before the next frame is decoded.
Task<bool> deliverPictures(AttemptShared shared, std::vector<QImage> pictures) {
  const CancellationToken token = co_await current_token();
  AppModel& model = *shared.model;
  // Pictures of a stopped or stale preview are dropped here, before the shared set, the model or
  // the cache sees them.
  if (checkpoint(model, shared.admitted, token)) co_return false;
  *shared.pictures = pictures;
  // The set counts as everything so far and not as an addition: it replaced the shared one above,
  // and its size is the progress, so a third delivery of three pictures shows 3 of 9.
  const int count = static_cast<int>(pictures.size());
  // The pictures go in before the status, so the count shown does not run ahead of what the model
  // holds.
  simpleStorePreviews(model, pictures, shared.admitted.groupId());
  simpleSetPreviewStatus(model, shared.admitted.groupId(), Phase::decoding, count, static_cast<int>(shared.videoFrames),
                         std::nullopt, std::nullopt, std::nullopt);
  // Later sets are not saved here; runAttempt saves the last one when the decode is over. Should
  // the work break off after the first picture, the cache already has that one.
  if (count == 1) {
    auto saving = saveToCache(shared.cacheRoot, shared.cacheKey, std::move(pictures), shared.templateHash,
                              shared.framePackHash);
    co_await std::move(saving);
  }
  co_return true;
}

// How one attempt ended: with the group's final status written, rejected (the next template is
// tried), or with the preview's end.
struct AttemptEnd {
  enum class Kind { finished, rejected, leave };
  Kind kind = Kind::rejected;
  // Read only when the kind is rejected; its cancelled flag decides whether the next template is
  // tried.
  SimplePreviewStepFailure rejection;
  PreviewExit exit;
};

AttemptEnd rejected(SimplePreviewStepFailure failure) { return {AttemptEnd::Kind::rejected, std::move(failure), {}}; }

struct AttemptInput {
  Admitted admitted;
  SimplePreviewTemplate profileTemplate;
  fs::path framePack;
  // A folder of this attempt's own, so the clip and report names need only the group id and may
  // repeat from one attempt to the next.
  fs::path folder;
  fs::path cacheRoot;
  std::string cacheKey;
  std::string framePackHash;
};

// One template: synthesis, the frame check, the SDK decode and its judgement.
Task<AttemptEnd> runAttempt(AppModel& model, AttemptInput input) {
  const CancellationToken token = co_await current_token();
  const SimplePreviewParts& parts = simplePreviewParts(model);
  const Admitted& admitted = input.admitted;
  const std::string group = std::to_string(admitted.group.groupId);
  const fs::path clip = input.folder / ("preview-" + group + ".braw");
  const fs::path report = input.folder / ("preview-" + group + ".synthesis.json");

  // The job runs on a worker and takes copies of the function and the paths. The engine goes along
  // as a plain pointer and has to outlive the job.
  auto synthesizeWith = parts.synthesize;
  EngineClient* engine = &model.engine();
  const fs::path pack = input.framePack;
  const fs::path profileTemplate = localPath(input.profileTemplate.url);
  auto synthesize = [synthesizeWith, engine, pack, profileTemplate, clip, report](const CancellationToken& t) {
    return synthesizeWith(*engine, pack, profileTemplate, clip, report, t);
  };
  EngineResult<VideoOnlySynthesisSummary> synthesized = co_await on_worker(synthesize, token);
  if (!synthesized.ok()) {
    const EngineFailure& failure = synthesized.error();
    // Both outcomes are returned as a rejection: renderStages ends the preview on a cancelled one
    // and tries the next template on a failed one.
    co_return rejected(failure.cancelled() ? SimplePreviewStepFailure::cancellation()
                                           : SimplePreviewStepFailure::failure(failure.description()));
  }
  const VideoOnlySynthesisSummary summary = std::move(synthesized).value();
  if (checkpoint(model, admitted, token)) co_return rejected(SimplePreviewStepFailure::cancellation());
  // Asked before the decode, so that pictures from a clip with the wrong frames never reach the
  // model or the cache.
  if (!simplePreviewFrameCheck(summary, admitted.group))
    co_return rejected(
        SimplePreviewStepFailure::failure(localized("De opgebouwde BRAW bevat niet exact de gevonden beelden.")));

  // Each attempt starts with an empty set, so nothing delivered under a rejected template is
  // counted for the next one.
  AttemptShared shared{&model,         admitted,        std::make_shared<std::vector<QImage>>(),
                       summary.videoFrames, input.cacheRoot, input.cacheKey,
                       summary.profileTemplateSha256, input.framePackHash};
  SimplePreviewPicturesCallback onSample = [shared](std::vector<QImage> pictures) {
    return deliverPictures(shared, std::move(pictures));
  };
  // After the check above, videoFrames equals the smaller of the group's frame count and 9, so the
  // decode covers exactly the frames that were put in.
  SimplePreviewDecodeRequest request{clip, admitted.group, input.folder, summary.videoFrames,
                                     input.profileTemplate.displayGeometry};
  auto decoding = parts.sdkThumbnails(model, request, onSample);
  SimplePreviewStepResult<void> decoded = co_await std::move(decoding);

  // The judgement: what was delivered is cached first, whatever the decode's end.
  const std::vector<QImage> snapshot = *shared.pictures;
  // Asks isCurrent and leaves the token out on purpose: a cancelled preview still keeps the
  // pictures it decoded, a stale one does not. The checkpoint that honours the cancellation
  // follows after the save.
  if (!snapshot.empty() && isCurrent(model, admitted)) {
    auto saving =
        saveToCache(input.cacheRoot, input.cacheKey, snapshot, summary.profileTemplateSha256, input.framePackHash);
    co_await std::move(saving);
  }
  if (checkpoint(model, admitted, token)) co_return rejected(SimplePreviewStepFailure::cancellation());
  const int count = static_cast<int>(snapshot.size());
  // The pictures decide before the decode's result does. Five of nine with an error is a partial
  // preview and ends the attempts; only an attempt without pictures moves on to the next template.
  if (count > 0) {
    if (decoded.ok()) {
      simpleSetPreviewStatus(model, admitted.groupId(), Phase::available, count, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt);
    } else {
      simpleSetPreviewStatus(model, admitted.groupId(), Phase::partial, count, std::nullopt,
                             localized("Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de "
                                       "ontbrekende beelden."),
                             decoded.error().description, std::nullopt);
    }
    co_return AttemptEnd{AttemptEnd::Kind::finished, {}, {}};
  }
  // A decode that ended well but delivered nothing has no error to pass on, so it gets the general
  // text.
  if (decoded.ok())
    co_return rejected(SimplePreviewStepFailure::failure(unreadablePreview()));
  co_return rejected(decoded.error());
}

struct Extracted {
  std::vector<SimplePreviewTemplate> templates;
  helper_protocol::HelperPhysicalExtractionStatusResponse extraction;
};

// Stages 3 to 13; nothing when the preview ended with its status written, else how it ended
// short. The work folder is gone before a failure is returned.
Task<std::optional<PreviewExit>> renderStages(AppModel& model, Admitted admitted) {
  const CancellationToken token = co_await current_token();
  const SimplePreviewParts& parts = simplePreviewParts(model);
  const int groupId = admitted.groupId();

  // The workspace, and the cache root in it.
  const std::optional<QUrl> workspaceUrl = model.workspaceURL();
  if (!workspaceUrl) co_return PreviewExit::failure(localized("De werkmap van Reelkeep is niet beschikbaar."));
  const fs::path workspace = localPath(*workspaceUrl);
  auto checkingWorkspace = simpleValidateDestination(model, workspace, true);
  StorageResult<void> workspaceChecked = co_await std::move(checkingWorkspace);
  if (!workspaceChecked.ok()) co_return exitOf(workspaceChecked.error());

  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  const fs::path cacheFolder = workspace / "preview-cache-v1";
  // Links are resolved before the check, and the resolved path is the one used for loading and
  // saving, so the folder that was checked is also the folder that is used.
  auto resolveCache = [cacheFolder] { return simpleLinksResolved(cacheFolder); };
  const fs::path cacheRoot = co_await on_worker(resolveCache, token);
  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  auto checkingCache = simpleValidateDestination(model, cacheRoot, true);
  StorageResult<void> cacheChecked = co_await std::move(checkingCache);
  if (!cacheChecked.ok()) co_return exitOf(cacheChecked.error());

  // The cache key, and what the cache holds under it.
  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  // The function is copied for the worker and may be empty; the version then counts as unknown.
  auto readVersion = parts.installedRuntimeVersion;
  auto version = [readVersion]() -> std::optional<std::string> { return readVersion ? readVersion() : std::nullopt; };
  const std::optional<std::string> runtimeVersion = co_await on_worker(version, token);
  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  const QString keyText =
      simplePreviewKeyText(admitted.scan, admitted.device, model.engineDescriptor(), runtimeVersion, admitted.group);
  // Empty when the group could not be turned into JSON; without a key there is nothing to look up
  // or save under.
  if (keyText.isEmpty()) co_return PreviewExit::failure(unreadablePreview());
  const std::string cacheKey = PreviewCache::key(keyText);
  // The one status change of a render that carries the cache key; the others pass none.
  simpleSetPreviewStatus(model, groupId, Phase::catalog, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         QString::fromStdString(cacheKey));
  auto load = [cacheRoot, cacheKey] {
    auto loaded = PreviewCache::load(cacheRoot, cacheKey);
    // An entry that cannot be read counts as none.
    return loaded.ok() && loaded.value() ? std::move(*loaded.value()) : std::vector<QImage>{};
  };
  // Not the preview's token: the load ends even when the preview is stopped meanwhile.
  const CancellationToken own;
  std::vector<QImage> cached = co_await on_worker(load, own);
  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  if (!cached.empty()) {
    const int count = static_cast<int>(cached.size());
    simpleStorePreviews(model, std::move(cached), groupId);
    // For a group of 120 frames, 9 cached pictures are complete. With 4, those 4 are shown at
    // once, the phase stays catalog and the stages go on to make the full set. A group of 3 frames
    // is complete with 3.
    const bool complete = count == simplePreviewExpectedFrames(admitted.group);
    simpleSetPreviewStatus(model, groupId, complete ? Phase::available : Phase::catalog, count, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt);
    // Ends before the helper is asked for, so a complete cache entry can be shown while the helper
    // is unavailable.
    if (complete) co_return std::nullopt;
  }

  // The helper, and the clips that may lend their container.
  if (!helperReadyForDiskWork(model.privilegedHelperState()))
    co_return PreviewExit::failure(AppModelError{AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription());
  // Both flags are true only for a preview that was not started automatically.
  auto collecting = parts.templateCandidates(model, admitted.device, !admitted.automatic, !admitted.automatic);
  SimplePreviewStepResult<std::vector<QUrl>> candidates = co_await std::move(collecting);
  if (!candidates.ok()) co_return PreviewExit::of(candidates.error());

  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  auto matching = parts.matchingTemplates(model, admitted.group, std::move(candidates).value(), kTemplateLimit);
  SimplePreviewStepResult<std::vector<SimplePreviewTemplate>> matched = co_await std::move(matching);
  if (!matched.ok()) co_return PreviewExit::of(matched.error());
  const std::vector<SimplePreviewTemplate> templates = std::move(matched).value();

  // The sample frames, read by the helper.
  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  // Asked before the extraction, so the helper does not read the disk for a preview that has no
  // container to be built in.
  if (templates.empty()) co_return PreviewExit::failure(simpleNoTemplateMessage(admitted.group));
  auto extracting = simpleEnsurePreviewExtraction(model, admitted.scan, admitted.group, admitted.device,
                                                  kPreviewSamples, admitted.automatic, ExtractionMeasure());
  GroupExtractionResult extracted = co_await std::move(extracting);
  if (!extracted.ok()) co_return exitOf(extracted.error());
  const helper_protocol::HelperPhysicalExtractionStatusResponse extraction = std::move(extracted).value();

  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  // settleAutomaticPreview looks for this extraction in the model's list once the render returns,
  // so the list is refreshed here.
  auto refreshing = refreshPhysicalExtractions(model, QString::fromStdString(admitted.scan.jobId));
  co_await std::move(refreshing);

  // The frames file and the work folder.
  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  // An extraction may succeed without naming its folder; there is then no frames file to build
  // from.
  if (!extraction.artifactDirectory)
    co_return PreviewExit::failure(
        AppModelError{AppModelError::Case::physicalExtractionEvidenceUnsafe, {}}.errorDescription());
  const fs::path framePack = extractionFramesFile(fs::path(*extraction.artifactDirectory), groupId);
  simpleSetPreviewStatus(model, groupId, Phase::decoding, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt);
  // The fresh UUID gives each render a folder of its own, so removing it cannot take another
  // render's files along.
  const fs::path workFolderAsNamed =
      workspace / "simple-previews" / QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  // The folder does not exist yet, so only the existing front part of the path is resolved. The
  // check comes before anything is created.
  auto resolveWork = [workFolderAsNamed] { return simpleLinksResolved(workFolderAsNamed); };
  const fs::path workFolder = co_await on_worker(resolveWork, token);
  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  auto checkingWork = simpleValidateDestination(model, workFolder, true);
  StorageResult<void> workChecked = co_await std::move(checkingWork);
  if (!workChecked.ok()) co_return exitOf(workChecked.error());

  // The attempts, one template after another, in a work folder that every way out removes.
  if (auto stop = checkpoint(model, admitted, token)) co_return *stop;
  auto making = simpleMakePrivateFolder(workFolder);
  common::Status made = co_await std::move(making);
  if (!made.ok()) co_return PreviewExit::failure(errorText(made.error()));
  QString lastFailure;
  for (size_t k = 0; k < templates.size(); ++k) {
    // The reasons not to begin the attempt are gathered in one variable, so a single block removes
    // the work folder for all of them.
    std::optional<PreviewExit> stop = checkpoint(model, admitted, token);
    const fs::path attemptFolder = workFolder / ("attempt-" + std::to_string(k + 1));
    if (!stop) {
      auto makingAttempt = simpleMakePrivateFolder(attemptFolder);
      common::Status attemptMade = co_await std::move(makingAttempt);
      if (!attemptMade.ok()) stop = PreviewExit::failure(errorText(attemptMade.error()));
    }
    // Asked a second time because making the folder was awaited; a stop in that time must not
    // start a synthesis.
    if (!stop) stop = checkpoint(model, admitted, token);
    if (stop) {
      {
      auto removing = simpleRemoveFolderQuietly(workFolder);
      co_await std::move(removing);
    }
      co_return *stop;
    }
    model.setSimpleDetail(localized("Video %@: voorbeeld opbouwen met profiel %@…", groupId,
                                    QString::fromStdString(localPath(templates[k].url).filename().string())));
    // The extraction's hash travels with the attempt and is stored beside the pictures in the
    // cache; it is empty when the helper gave none.
    AttemptInput input{admitted,  templates[k], framePack, attemptFolder, cacheRoot, cacheKey,
                       extraction.outputSha256.value_or("")};
    auto attempt = runAttempt(model, std::move(input));
    AttemptEnd end = co_await std::move(attempt);
    // runAttempt has already written the final status. Returning nothing keeps recordExit from
    // writing over it.
    if (end.kind == AttemptEnd::Kind::finished) {
      {
      auto removing = simpleRemoveFolderQuietly(workFolder);
      co_await std::move(removing);
    }
      co_return std::nullopt;
    }
    // Rejected: the next template, unless the preview was stopped or left behind meanwhile.
    stop = checkpoint(model, admitted, token);
    // A step can report cancellation while the checkpoint sees neither a cancelled token nor a
    // stale preview; that ends the preview too and does not count as a failed template.
    if (!stop && end.rejection.cancelled) stop = PreviewExit::cancelled();
    if (stop) {
      {
      auto removing = simpleRemoveFolderQuietly(workFolder);
      co_await std::move(removing);
    }
      co_return *stop;
    }
    // Only the last template's reason survives to be reported when all of them are rejected.
    lastFailure = end.rejection.description;
    {
      // Removed before the next attempt starts, so the clips of rejected templates do not pile up
      // in the work folder.
      auto removing = simpleRemoveFolderQuietly(attemptFolder);
      co_await std::move(removing);
    }
  }
  {
      auto removing = simpleRemoveFolderQuietly(workFolder);
      co_await std::move(removing);
    }
  // The list was not empty, so the loop ran at least once and lastFailure comes from a real
  // rejection.
  co_return PreviewExit::failure(lastFailure);
}

// The one way a preview that got past its start ends short: nothing for a stale preview, else
// one of four statuses with the group's picture count.
void recordExit(AppModel& model, const Admitted& admitted, const PreviewExit& exit, bool taskCancelled) {
  if (!isCurrent(model, admitted)) return;
  const int groupId = admitted.groupId();
  int count = 0;
  // The count is what the model holds for the group and not what the attempts delivered, so
  // pictures from an incomplete cache entry count as well.
  if (const auto held = model.simplePreviews().find(groupId); held != model.simplePreviews().end())
    count = static_cast<int>(held->second.size());
  switch (exit.kind) {
    // Handled before the cancelled task is considered: a stop that was asked for but not confirmed
    // must not be shown as a finished cancellation.
    case PreviewExit::Class::stopUnconfirmed:
      simpleSetPreviewStatus(model, groupId, Phase::failed, count, std::nullopt,
                             localized("Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn."),
                             std::nullopt, std::nullopt);
      return;
    case PreviewExit::Class::sourceChanged: {
      // The disk no longer matches the scan: waiting groups that would read it again end too;
      // those the helper still holds nine samples of stay queued.
      model_rows::IntList kept;
      for (const int waiting : model.simplePreviewQueue()) {
        if (simpleHasRetainedPreview(model, waiting)) {
          kept.push_back(waiting);
        } else {
          simpleSetPreviewStatus(model, waiting, Phase::sourceChanged, std::nullopt, std::nullopt, exit.description,
                                 std::nullopt, std::nullopt);
        }
      }
      // Written directly and not through the queue's own index; the model's change signal marks
      // that index stale, and it rebuilds at the next question. The order of the kept groups is
      // unchanged.
      model.setSimplePreviewQueue(std::move(kept));
      simpleSetPreviewStatus(model, groupId, Phase::sourceChanged, count, std::nullopt, exit.description,
                             std::nullopt, std::nullopt);
      return;
    }
    case PreviewExit::Class::cancelled:
    case PreviewExit::Class::failure:
      break;
  }
  // A failure that surfaces while the task is cancelled is recorded as cancelled, since the stop
  // may well have caused it.
  if (taskCancelled || exit.kind == PreviewExit::Class::cancelled) {
    simpleSetPreviewStatus(model, groupId, Phase::cancelled, count, std::nullopt, localized("Voorbeeld geannuleerd."),
                           std::nullopt, std::nullopt);
    return;
  }
  // With pictures to show the preview is partial, without them failed. The summary goes into the
  // message and the full description into the field after it.
  simpleSetPreviewStatus(model, groupId, count > 0 ? Phase::partial : Phase::failed, count, std::nullopt,
                         localized("Voorbeeld mislukt: %@", previewFailureSummary(exit.description)),
                         exit.description, std::nullopt);
}

}  // namespace

SimplePreviewParts SimplePreviewParts::system() {
  SimplePreviewParts parts;
  parts.templateCandidates = [](AppModel& model, PhysicalDeviceDescriptor, bool,
                                bool) -> Task<SimplePreviewStepResult<std::vector<QUrl>>> {
    co_return model.simpleTemplateCandidates().value_or(std::vector<QUrl>{});
  };
  parts.matchingTemplates = [](AppModel&, Group, std::vector<QUrl>,
                               int) -> Task<SimplePreviewStepResult<std::vector<SimplePreviewTemplate>>> {
    co_return std::vector<SimplePreviewTemplate>{};
  };
  parts.synthesize = [](EngineClient& engine, const fs::path& framePack, const fs::path& profileTemplate,
                        const fs::path& output, const fs::path& report, const CancellationToken& token) {
    return engine.synthesizeVideoOnly(framePack, profileTemplate, DecodeClip{output}, report, token);
  };
  // Every frame of the preview clip through the SDK, going on past a failed frame.
  parts.sdkThumbnails = [](AppModel& model, SimplePreviewDecodeRequest request,
                           SimplePreviewPicturesCallback onSample) -> Task<SimplePreviewStepResult<void>> {
    auto decoding = simpleSdkThumbnails(model, request.clip, request.group, request.directory,
                                        request.sampledFrameCount, true, request.displayGeometry, std::move(onSample),
                                        std::nullopt);
    SimplePreviewStepResult<SimpleSdkThumbnails> decoded = co_await std::move(decoding);
    // Only success or the error is passed on; the pictures themselves have already gone out
    // through onSample.
    if (!decoded.ok()) co_return std::move(decoded).error();
    co_return SimplePreviewStepResult<void>();
  };
  parts.installedRuntimeVersion = EngineClient::defaultInstalledVersion;
  return parts;
}

void installSimplePreviewParts(AppModel& model, SimplePreviewParts parts) {
  model_parts::install(model, kHolderName, std::move(parts));
}

const SimplePreviewParts& simplePreviewParts(AppModel& model) {
  return model_parts::installed<SimplePreviewParts>(model, kHolderName,
                                                    [](AppModel&) { return SimplePreviewParts::system(); });
}

// Builds the text that the cache key is made from. A change of scan job, source hash, disk,
// engine, SDK helper or group gives another text, so older pictures are then not found and the
// preview is made anew.
QString simplePreviewKeyText(const Scan& scan, const PhysicalDeviceDescriptor& device,
                             const std::optional<EngineDescriptor>& engine,
                             const std::optional<std::string>& runtimeVersion, const Group& group) {
  auto encoded = helper_protocol::HelperJSON::encode(group);
  if (!encoded.ok()) return {};
  auto parsed = json::parse(encoded.value());
  if (!parsed.ok()) return {};
  // The group is encoded, parsed again and sorted, so the order in which its fields are written
  // does not influence the key.
  const std::string sortedGroup = json::to_compact_text(json::sorted(parsed.value()));
  // The helper is the one chosen for the installed runtime version, so another version that
  // selects another program also changes the key. Without an engine or helpers this stays empty.
  const std::string validator =
      engine && !engine->sdkHelpers.empty() ? engine->sdkHelper(runtimeVersion).program.sha256 : std::string();
  // The group goes in as Base64, whose alphabet has no "|", so its JSON cannot be mistaken for
  // further fields.
  const std::vector<std::string> parts{scan.jobId,
                                       scan.sourceSha256.value_or(""),
                                       device.identitySha256,
                                       engine ? engine->engine.sha256 : std::string(),
                                       validator,
                                       QByteArray::fromStdString(sortedGroup).toBase64().toStdString()};
  std::string text;
  // An empty field still gets its separator: the text has six fields and five separators between
  // them, and a missing hash does not shift the fields after it.
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? "|" : "") + parts[i];
  return QString::fromStdString(text);
}

// A group of 120 frames gives 9, one of 3 gives 3.
int64_t simplePreviewExpectedFrames(const Group& group) { return std::min<int64_t>(group.frameCount, kPreviewSamples); }

// The count must match exactly: for a group of 120 frames, 9 passes while 8 or 10 is refused. A
// clip with audio chunks or another frame geometry is refused as well.
bool simplePreviewFrameCheck(const VideoOnlySynthesisSummary& summary, const Group& group) {
  return summary.profileFrameGeometryMatch && summary.audioChunks == 0 &&
         summary.videoFrames == simplePreviewExpectedFrames(group);
}

Task<void> simpleRenderPreview(AppModel& model, int groupId, bool automatic) {
  const CancellationToken token = co_await current_token();
  Admitted admitted;
  admitted.generation = model.simplePreviewGeneration();
  admitted.automatic = automatic;

  // Admission: any failing test refuses the call; only an active status of the group says so.
  bool admit = !token.cancelled() && !model.simplePreviewingGroupId() && !model.simpleRestoring();
  // Looked up only while admission still holds; a null scan then refuses the call on the next
  // line.
  const ScanStatus* scan = admit ? simpleScanJob(model) : nullptr;
  admit = admit && scan && scan->state == "completed";
  const Group* group = nullptr;
  if (admit) {
    for (const Group* listed : simpleGroups(model)) {
      if (listed->groupId == groupId) {
        group = listed;
        break;
      }
    }
  }
  // Every refusal ends as a null device: a refused admission leaves no group, and no group leaves
  // no device. The one test below therefore covers them all.
  const PhysicalDeviceDescriptor* device = group ? simpleSelectedDevice(model) : nullptr;
  if (!device) {
    const auto known = model.simplePreviewStatuses().find(groupId);
    // The worker has already taken the group from the queue, so an active status would stay up
    // with nobody left to end it. A status that is already final keeps its result.
    if (known != model.simplePreviewStatuses().end() && SimplePreviewStatus::isActive(known->second.phase)) {
      simpleSetPreviewStatus(model, groupId, token.cancelled() ? Phase::cancelled : Phase::failed, std::nullopt,
                             std::nullopt,
                             localized("Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en "
                                       "probeer opnieuw."),
                             std::nullopt, std::nullopt);
    }
    co_return;
  }
  // Copies, because the pointers lead into the model's own data, which may be replaced once the
  // stages suspend.
  admitted.scan = *scan;
  admitted.group = *group;
  admitted.device = *device;

  // The start.
  model.setSimplePreviewingGroupId(groupId);
  // The mark set above refuses a second render, and a new request for this group, until it is
  // cleared at the end. No await lies between the admission tests and the mark, so two renders
  // cannot both get in.
  model.edit<AppModel::Property::simplePreviewErrors>([&](model_rows::IntToText& errors) { errors.erase(groupId); });
  simpleSetPreviewStatus(model, groupId, Phase::catalog, std::nullopt,
                         static_cast<int>(simplePreviewExpectedFrames(admitted.group)), std::nullopt, std::nullopt,
                         std::nullopt);

  auto stages = renderStages(model, admitted);
  std::optional<PreviewExit> exit = co_await std::move(stages);
  // No exit means that the stages wrote the final status themselves. The token is read after they
  // ended, so a stop that arrived during the last of them still counts.
  if (exit) recordExit(model, admitted, *exit, token.cancelled());
  // Only the preview still current clears the mark and the progress line: otherwise they are
  // another preview's, or the reset's.
  if (isCurrent(model, admitted)) {
    if (model.simplePreviewingGroupId()) model.setSimplePreviewingGroupId(std::nullopt);
    model.setSimpleDetail(QString());
  }
}

}  // namespace app
