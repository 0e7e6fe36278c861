/*
 * Lets the user point to a folder of healthy recordings and picks, from candidate clips, the
 * templates for a found group. simpleMatchingTemplates works in two passes: the engine's profile
 * probe sorts all candidates, then the fitting ones are decoded through the SDK until enough have
 * passed. Probe results are kept in the model's profileProbes, so later groups reuse them without
 * another engine call. A clip that fails is passed over, while cancellation or a missing runtime
 * ends the whole choice.
 */
#include "app/work/templates/reference_templates.h"

#include <QFileInfo>

#include <string>
#include <utility>

#include "app/base/core/localization.h"
#include "app/work/jobs/new_job_form.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/records/sessions/bookmark_store.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/references/reference_profile_library.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/records/previews/simple_preview_error.h"
#include "app/work/restore/file_restore.h"
#include "app/work/references/profile_probe_key.h"
#include "app/work/references/reference_scan.h"
#include "app/work/references/template_profiles.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;

const QString kHolderName = QStringLiteral("dovrin.simpleTemplateParts");

// A URL that is not a local file gives an empty path, because toLocalFile returns an empty string
// for it.
fs::path localPath(const QUrl& url) { return fs::path(url.toLocalFile().toStdString()); }
QUrl fileUrl(const fs::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

std::vector<QUrl> urlsOf(const std::vector<fs::path>& files) {
  std::vector<QUrl> urls;
  urls.reserve(files.size());
  for (const fs::path& file : files) urls.push_back(fileUrl(file));
  return urls;
}

}  // namespace

SimpleTemplateParts SimpleTemplateParts::system() {
  SimpleTemplateParts parts;
  parts.profileProbe = [](EngineClient& engine, const fs::path& clip, const CancellationToken& token) {
    return engine.probeBrawProfile(clip, token);
  };
  parts.profileRoots = [] { return ReferenceProfileLibrary::roots(); };
  return parts;
}

void installSimpleTemplateParts(AppModel& model, SimpleTemplateParts parts) {
  model_parts::install(model, kHolderName, std::move(parts));
}

const SimpleTemplateParts& simpleTemplateParts(AppModel& model) {
  return model_parts::installed<SimpleTemplateParts>(model, kHolderName,
                                                     [](AppModel&) { return SimpleTemplateParts::system(); });
}

Task<std::vector<QUrl>> simpleAskForHealthyFolder(AppModel& model) {
  const NewJobFormParts& parts = newJobFormParts(model);
  FileChooser* chooser = formChooser(model);
  if (chooser == nullptr) co_return std::vector<QUrl>{};
  const std::optional<fs::path> chosen = chooser->chooseFolder(localized(healthyFolderPanelTitle));
  // A dismissed panel returns here, before the model is touched, so the folder chosen earlier
  // stays in force.
  if (!chosen || chosen->empty()) co_return std::vector<QUrl>{};
  const fs::path folder = *chosen;
  // The grant lets the folder be read again after a restart; without it the folder still
  // serves for this run.
  if (parts.bookmarks) (void)parts.bookmarks->retain(folder, BookmarkRole::profileFolder, true);
  model.setSimpleProfileFolderURL(fileUrl(folder));
  // Candidates held from before the choice do not reflect this folder, so they are dropped to be
  // gathered again.
  if (model.simpleTemplateCandidates()) model.setSimpleTemplateCandidates(std::nullopt);

  StorageResult<void> valid = co_await simpleValidateDestination(model, folder, false);
  // The reason goes to the global error; the caller sees just an empty list, the same as for a
  // dismissed panel.
  if (!valid.ok()) {
    model.setGlobalError(valid.error().description());
    co_return std::vector<QUrl>{};
  }
  auto walking = simpleHealthyCandidatesOnWorker(std::vector<fs::path>{folder});
  const std::vector<fs::path> candidates = co_await std::move(walking);
  auto referencing = simpleReferenceRecordings(model);
  const std::vector<fs::path> references = co_await std::move(referencing);
  // Either source is enough for the notice. With reference recordings alone the user is told the
  // folder serves, although the returned list, which holds only the folder's candidates, is empty.
  if (!candidates.empty() || !references.empty()) {
    model.setNotice(localized("Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.",
                              QString::fromStdString(folder.filename().string())));
  } else {
    model.setGlobalError(
        localized("In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van "
                  "dezelfde camera, gemaakt met dezelfde instellingen."));
  }
  co_return urlsOf(candidates);
}

Task<std::optional<BrawProfileProbe>> simpleProfileProbe(AppModel& model, QUrl clip) {
  const CancellationToken token = co_await current_token();
  const fs::path path = localPath(clip);
  // The key comes from the same function as in the overload taking a path, so both find each
  // other's entries in profileProbes.
  auto keying = [path] { return simpleProfileProbeKey(path); };
  const std::string keyText = co_await on_worker(keying, token);
  const QString key = QString::fromStdString(keyText);
  if (const auto cached = model.profileProbes().find(key); cached != model.profileProbes().end())
    co_return cached->second;

  // The probe and the shared engine are copied into the worker's function, which keeps both alive
  // while it runs, whatever happens to the model's parts meanwhile.
  auto probe = simpleTemplateParts(model).profileProbe;
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();
  auto run = [probe, engine, path](const CancellationToken& runToken) { return probe(*engine, path, runToken); };
  EngineResult<BrawProfileProbe> probed = co_await on_worker(run, token);
  if (!probed.ok()) co_return std::nullopt;
  // The cache must get its copy before the return below, which moves the value out; in the other
  // order an emptied profile would be stored.
  model.edit<AppModelProperty::profileProbes>(
      [&](model_rows::TextToProfile& cache) { cache.insert_or_assign(key, probed.value()); });
  co_return std::move(probed).value();
}

// An empty list is a success meaning that no candidate passed, so callers have to handle it apart
// from a failure. Failures are kept for cancellation, a missing runtime, and variable timing when
// nothing else served.
Task<SimplePreviewStepResult<std::vector<SimplePreviewTemplate>>> simpleMatchingTemplates(AppModel& model, Group group,
                                                                                          std::vector<QUrl> candidates,
                                                                                          int limit) {
  const CancellationToken token = co_await current_token();
  // The profile pass: cheap, over every candidate, before any decode.
  bool variableTiming = false;
  std::vector<SimpleFittingCandidate> fitting;
  for (const QUrl& candidate : candidates) {
    // The probe turns its errors into none, so a cancelled one looks like an unusable clip; asking
    // the token at each turn is what tells them apart.
    if (token.cancelled()) co_return SimplePreviewStepFailure::cancellation();
    auto probing = simpleProfileProbe(model, candidate);
    const std::optional<BrawProfileProbe> probe = co_await std::move(probing);
    switch (simpleProfileFit(probe, group)) {
      case SimpleProfileFit::passedOver:
        break;
      case SimpleProfileFit::variableTiming:
        // Only noted here, because another candidate may still fit and make it irrelevant.
        variableTiming = true;
        break;
      case SimpleProfileFit::fits:
        // Relies on simpleProfileFit never answering fits for an absent probe, as the probe is
        // dereferenced here.
        fitting.push_back({localPath(candidate), probe->soundTracks == 1});
        break;
    }
  }

  // The SDK pass, in the order that prefers a single sound track.
  std::vector<SimplePreviewTemplate> templates;
  for (const fs::path& file : simpleSdkPassOrder(std::move(fitting))) {
    // Counts templates that passed, not clips tried: with a limit of 2 and four fitting clips of
    // which the first fails, the second and third are accepted and the fourth is never decoded. A
    // limit of zero or less decodes none.
    if (static_cast<int64_t>(templates.size()) >= limit) break;
    model.setSimpleDetail(localized("Video %@: intacte video %@ controleren…", group.groupId,
                                    QString::fromStdString(file.filename().string())));
    if (token.cancelled()) co_return SimplePreviewStepFailure::cancellation();
    auto decoding = simpleProbe(model, fileUrl(file));
    EngineResult<SdkHelperFrameResult> decoded = co_await std::move(decoding);
    if (!decoded.ok()) {
      // The token is asked too, since a cancellation may surface as some other error and must not
      // count against the clip.
      if (decoded.error().cancelled() || token.cancelled()) co_return SimplePreviewStepFailure::cancellation();
      // Without the runtime no candidate can pass: the whole choice fails, saying why.
      if (decoded.error().is(EngineClientError::Case::blackmagicRuntimeUnavailable))
        co_return SimplePreviewStepFailure::failure(decoded.error().description());
      // Any other error rules out just this clip.
      continue;
    }
    const SdkHelperFrameResult& result = decoded.value();
    // A decode that reports success still needs positive sizes. The template carries the clip's
    // own size, not the processed one.
    if (result.decoded && result.processed && result.processedWidth > 0 && result.processedHeight > 0 &&
        result.clipWidth > 0 && result.clipHeight > 0)
      templates.push_back({fileUrl(file), {result.clipWidth, result.clipHeight}});
  }
  // Reached also when fitting clips failed to decode: one variable-timing clip among the
  // candidates is then enough for this message. With a single template found, the timing is not
  // mentioned.
  if (templates.empty() && variableTiming)
    co_return SimplePreviewStepFailure::failure(
        localized("Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact "
                  "BRAW-referentiebestand met constante beeldtiming van dezelfde camera."));
  co_return templates;
}

}  // namespace app
