/*
 * Turns the user's file and folder choices into the model's form fields. A chosen path is cleaned,
 * its grant is retained, and only then does it enter the model, so a path without a kept grant is
 * never selected. A new reference also starts an audio profile and a new workspace reloads the job
 * list, while a physical source skips the chooser and refreshes the devices. The chooser and the
 * grant store come from parts kept on the model, built at first use unless installed earlier.
 */
#include "app/work/jobs/new_job_form.h"

#include <QObject>
#include <QUrl>

#include <utility>

#include "app/base/core/localization.h"
#include "app/clients/engine/engine_command.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/model/model_parts.h"
#include "app/work/jobs/physical_devices.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/work/jobs/storage_preflight.h"
#include "platform/disk_descriptions.h"
#include "platform/file_grants.h"
#include "platform/mounts.h"

namespace app {

namespace fs = std::filesystem;

namespace {

const QString kPartsName = QStringLiteral("dovrin.newJobFormParts");

// The system's grants: the mount table and the disk descriptions they are read from.
struct SystemGrants {
  platform::LinuxMountTable mounts;
  platform::LinuxDiskDescriptions disks;
  // Must stay last: members are constructed in declaration order and destroyed in reverse, and
  // this one is built from the two above.
  platform::LinuxFileGrants grants{mounts, disks};
};

QUrl urlOf(const fs::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

// Keeps the grant of a file the user chose; false (with the alert up) when it cannot be kept.
bool keepFileGrant(AppModel& model, const fs::path& file, BookmarkRole role) {
  auto kept = newJobFormParts(model).bookmarks->retain(file, role, true);
  if (kept.ok()) return true;
  model.setGlobalError(localized("Bestandsmachtiging kon niet worden bewaard: %@", kept.error().description));
  return false;
}

Task<void> refreshDevices(AppModel& model) { co_await refreshPhysicalDevices(model); }

}  // namespace

NewJobFormParts systemNewJobFormParts(AppModel& model) {
  auto backing = std::make_shared<SystemGrants>();
  NewJobFormParts parts;
  parts.bookmarks = std::make_shared<SecurityScopedBookmarkStore>(model.settings(), backing->grants);
  // The store was built over the grants inside this object, so the parts hold on to it for as long
  // as they hold the store.
  parts.bookmarkBacking = backing;
  return parts;
}

void installNewJobFormParts(AppModel& model, NewJobFormParts parts) {
  model_parts::install(model, kPartsName, std::move(parts));
}

const NewJobFormParts& newJobFormParts(AppModel& model) {
  return model_parts::installed<NewJobFormParts>(model, kPartsName, systemNewJobFormParts);
}

// Null means the alert is already up, so callers simply return.
FileChooser* formChooser(AppModel& model) {
  FileChooser* chooser = newJobFormParts(model).chooser.get();
  if (chooser == nullptr) model.setGlobalError(localized(noChooserMessage));
  return chooser;
}

std::optional<fs::path> chooseFile(AppModel& model, const QString& title) {
  FileChooser* chooser = formChooser(model);
  if (chooser == nullptr) return std::nullopt;
  const std::optional<fs::path> chosen = chooser->chooseFile(title);
  // A cancelled dialog and an empty path both count as no choice, without an alert.
  if (!chosen || chosen->empty()) return std::nullopt;
  return SecurityScopedBookmarkStore::cleaned(*chosen);
}

// The handle is empty unless a task was started, which happens only for a physical device; a file
// is handled before this returns.
TaskHandle chooseSource(AppModel& model) {
  const NewJobSourceSelection kind = model.sourceSelection();
  if (kind == NewJobSourceSelection::physicalDevice) return start(&model, model.scheduler(), refreshDevices(model));
  const QString title = kind == NewJobSourceSelection::regularFile ? localized("Kies beschadigd BRAW-bestand")
                                                                   : localized("Kies forensische image");
  const std::optional<fs::path> file = chooseFile(model, title);
  if (!file) return {};
  if (!keepFileGrant(model, *file, BookmarkRole::source)) return {};
  model.setSourceURL(urlOf(*file));
  return {};
}

TaskHandle chooseReference(AppModel& model) {
  const std::optional<fs::path> file = chooseFile(model, localized("Kies optionele gezonde BRAW-referentie"));
  if (!file) return {};
  if (!keepFileGrant(model, *file, BookmarkRole::reference)) return {};
  model.setReferenceURL(urlOf(*file));
  // The old profile goes at once, because it belongs to the previous reference and the new one may
  // take a while or fail.
  model.setReferenceAudioProfile(std::nullopt);
  return start(&model, model.scheduler(), profileSelectedReferenceAudio(model));
}

Task<void> profileSelectedReferenceAudio(AppModel& model) {
  if (model.isProfilingReferenceAudio()) co_return;
  if (!model.referenceURL()) co_return;
  model.setIsProfilingReferenceAudio(true);
  const CancellationToken token = co_await current_token();
  std::shared_ptr<EngineClient> engine = model.sharedEngine();
  // A reference chosen anew while the engine profiled the earlier one (whose call returned at
  // once) is profiled in turn: a profile is only ever kept for the reference it was made of.
  for (;;) {
    // If A is being profiled when B is chosen, A's report returns, the model now holds B, the
    // report is dropped and the loop profiles B. If the form was reset instead, the next pass
    // finds no reference and stops.
    const std::optional<QUrl> profiled = model.referenceURL();
    if (!profiled) break;
    const fs::path reference = profiled->toLocalFile().toStdString();
    const EngineCommand command(engine_commands::ProfileReferenceAudio{reference});
    auto run = [engine, command]() { return engine->decode<ReferenceAudioProfileReport>(command); };
    EngineResult<ReferenceAudioProfileReport> report = co_await on_worker(run, token);
    // Compared before the report is examined, so a failure on an outdated reference raises no
    // alert either.
    if (model.referenceURL() != profiled) continue;
    std::optional<QString> failure;
    if (!report.ok()) {
      // A profile that arrives but is not accepted is treated like an engine failure: no profile
      // is kept and the alert says why.
      failure = report.error().description();
    } else if (!acceptsReferenceAudioProfile(report.value())) {
      failure = AppModelError{AppModelError::Case::referenceAudioProfileUnsafe, {}}.errorDescription();
    }
    if (failure) {
      model.setReferenceAudioProfile(std::nullopt);
      model.setGlobalError(
          localized("Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@", *failure));
    } else {
      model.setReferenceAudioProfile(std::move(report).value());
    }
    break;
  }
  // The loop is left by break, not co_return, so that this line is reached; a flag left set would
  // turn away later profiling calls.
  model.setIsProfilingReferenceAudio(false);
}

TaskHandle chooseWorkspace(AppModel& model) {
  FileChooser* chooser = formChooser(model);
  if (chooser == nullptr) return {};
  const std::optional<fs::path> folder = chooser->chooseFolder(localized("Kies bestaande Reelkeep-werkmap"));
  if (!folder || folder->empty()) return {};
  return start(&model, model.scheduler(), useWorkspace(model, *folder));
}

// The folder is taken by value because a coroutine's reference parameter could dangle once the
// caller has gone on during a wait.
Task<void> useWorkspace(AppModel& model, fs::path folder) {
  folder = SecurityScopedBookmarkStore::cleaned(folder);
  StorageResult<void> checked;
  if (model.sourceSelection() == NewJobSourceSelection::physicalDevice) {
    checked = co_await simpleValidateDestination(model, folder, true);
  } else {
    // Stays empty when no source is chosen; the check then fails with its own message asking for
    // the source first.
    std::optional<fs::path> source;
    if (model.sourceURL()) source = fs::path(model.sourceURL()->toLocalFile().toStdString());
    checked = co_await checkWorkspaceOffSource(model, source, folder);
  }
  std::optional<QString> failure;
  if (!checked.ok()) {
    // The grant is requested only once the check has passed, so a rejected folder leaves none
    // behind.
    failure = checked.error().description();
  } else if (auto kept = newJobFormParts(model).bookmarks->retain(folder, BookmarkRole::workspace, false);
             !kept.ok()) {
    failure = kept.error().description;
  }
  if (failure) {
    model.setGlobalError(localized("Werkmapmachtiging kon niet worden bewaard: %@", *failure));
    co_return;
  }
  // Set before the reload, which reads the jobs folder of the model's workspace.
  model.setWorkspaceURL(urlOf(folder));
  co_await refreshJobs(model);
}

// The workspace is left as it is, so the job list stays valid. The acknowledgements are withdrawn
// and must be given again for the next job.
void resetForm(AppModel& model) {
  model.setSourceSelection(NewJobSourceSelection::regularFile);
  model.setSourceURL(std::nullopt);
  model.setReferenceURL(std::nullopt);
  model.setReferenceAudioProfile(std::nullopt);
  model.setSelectedPhysicalDeviceIdentity(std::nullopt);
  model.setPhysicalDevicePreflight(std::nullopt);
  model.setGlobalError(std::nullopt);
  model.setNotice(std::nullopt);
  model.setExtractionAcknowledged(false);
  model.setSynthesisAcknowledged(false);
  model.setSdkValidationAcknowledged(false);
}

}  // namespace app
