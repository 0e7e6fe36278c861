/*
 * Takes the installation apart in a fixed order: the helper's stored data, the helper's
 * registration and, on request, the user's own data; a separate call moves the bundle to the Trash
 * and quits. uninstall is a coroutine that gathers results and issue texts in one UninstallReport
 * and hands blocking disk and registration work to a worker. The order matters because the helper
 * must still be registered to remove its own data, so a failed call or a busy helper ends the run
 * before the unregistration. Paths, user id, Trash and quit come from the UninstallParts attached
 * to the model.
 */
#include "app/work/first_run/uninstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <cerrno>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "app/base/core/localization.h"
#include "app/base/core/main_bundle.h"
#include "app/base/core/user_data_folder.h"
#include "app/work/first_run/work_in_progress.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "helper-protocol/storage_paths.h"
#include "helper-protocol/stored_data_removal.h"
#include "platform/folder_descriptors.h"
#include "platform/secure_removal.h"

namespace app {

namespace fs = std::filesystem;
namespace hp = helper_protocol;
using Status = PrivilegedHelperRegistrationStatus;

namespace StoredUserData {

fs::path standardRoot() { return userDataFolder(); }

// Returns the names of the entries that stayed; a missing root or entry is not among them. The
// root is opened once and the entries are looked up and removed relative to that descriptor, so
// they stay tied to the folder that was opened even if its path comes to mean something else.
QStringList remove(const fs::path& root) {
  QStringList leftovers;
  const platform::UniqueFd rootFd = platform::openFolderAt(AT_FDCWD, root.string());
  if (!rootFd.valid()) {
    // errno still belongs to the failed open here, so it has to be read before any other system
    // call.
    if (platform::isGone(errno)) return leftovers;
    // Not a folder of its own (a link to one included): nothing of it is touched, and what it
    // shows under the two names stays.
    for (const char* entry : entries) {
      struct stat status {};
      // ENOTDIR is what lstat gives when the root is a plain file. Any other failure, such as a
      // missing search permission, counts as present, so the entry is named rather than passed
      // over in silence.
      const bool absent = ::lstat((root / entry).c_str(), &status) != 0 && (platform::isGone(errno) || errno == ENOTDIR);
      if (!absent) leftovers << QString::fromUtf8(entry);
    }
    return leftovers;
  }
  for (const char* entry : entries) {
    const std::string name = entry;
    // A name that is simply gone is skipped, while one that cannot be looked at for another reason
    // is reported as left.
    if (!platform::lookAt(rootFd.get(), name)) {
      if (!platform::isGone(errno)) leftovers << QString::fromStdString(name);
      continue;
    }
    // An entry removed only in part is named as a whole, and the loop still goes on to the next
    // one.
    if (!platform::SecureRemoval::removeEntry(rootFd.get(), name).complete) leftovers << QString::fromStdString(name);
  }
  // Succeeds only when nothing else lives in the folder; whatever else is there keeps it.
  ::rmdir(root.c_str());
  // The outcome of rmdir does not enter the list: a root kept by other content is no leftover.
  return leftovers;
}

}  // namespace StoredUserData

UninstallParts UninstallParts::system() {
  UninstallParts parts;
  parts.dataRoot = StoredUserData::standardRoot();
  for (const std::string_view base : hp::HelperStoredData::bases) parts.helperBases.emplace_back(base);
  // The helper's folders are kept per user, so the search for remaining ones needs the id of the
  // user running the application.
  parts.ownerUserId = static_cast<uint32_t>(::getuid());
  parts.bundle = MainBundle::current().folder;
  parts.moveToTrash = [](const QString& path) { return QFile::moveToTrash(path); };
  // Queued, so the quit is handled by the event loop later and not in the middle of the coroutine
  // that asks for it.
  parts.quit = [] { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); };
  return parts;
}

namespace {

// Installing and looking up must use this same key, or the lookup would not find the installed
// parts.
const QString partsName = QStringLiteral("uninstallParts");

QString workRunsText() {
  return localized("Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.");
}

// The report keeps its initial values apart from the one issue, which suits a run that ends before
// anything was touched.
UninstallReport refused(QString issue) {
  UninstallReport report;
  report.issues << std::move(issue);
  return report;
}

QString joined(const std::vector<std::string>& paths) {
  QStringList texts;
  for (const std::string& path : paths) texts << QString::fromStdString(path);
  return texts.join(QStringLiteral(", "));
}

std::vector<std::string> remainingFolders(const std::vector<std::string>& bases, uint32_t ownerUserId) {
  // The views point into bases, which must stay alive and unchanged until remaining returns.
  std::vector<std::string_view> roots(bases.begin(), bases.end());
  return hp::HelperStoredData::remaining(ownerUserId, std::span<const std::string_view>(roots));
}

Task<Status> registrationStatus(std::shared_ptr<const PrivilegedHelperService> service) {
  const CancellationToken token = co_await current_token();
  // The lambda holds a share of the service, which keeps it alive until the worker is done.
  auto read = [service]() { return service->registrationStatus(); };
  co_return co_await on_worker(read, token);
}

// An empty optional counts as success; a value carries the error whose message goes into the
// report.
Task<std::optional<PrivilegedHelperRegistrationError>> unregisterHelper(
    std::shared_ptr<const PrivilegedHelperService> service) {
  const CancellationToken token = co_await current_token();
  auto work = [service]() { return service->unregister(); };
  co_return co_await on_worker(work, token);
}

Task<std::vector<std::string>> remainingOnWorker(std::vector<std::string> bases, uint32_t ownerUserId) {
  const CancellationToken token = co_await current_token();
  // The list is moved into the lambda, so the worker reads its own strings and nothing in the
  // coroutine's frame.
  auto look = [bases = std::move(bases), ownerUserId]() { return remainingFolders(bases, ownerUserId); };
  co_return co_await on_worker(look, token);
}

// The user's data folder's entries, then the settings file; the names of what stayed.
Task<QStringList> removeOwnData(fs::path root, SettingsStore* settings) {
  const CancellationToken token = co_await current_token();
  auto work = [root = std::move(root)]() { return StoredUserData::remove(root); };
  QStringList leftovers = co_await on_worker(work, token);
  // Removed whatever became of the data folder; the store serialises its own file work.
  auto clear = [settings]() { return settings->removeAll(); };
  // settings is a plain pointer, so the store has to outlive this task.
  const bool settingsGone = co_await on_worker(clear, token);
  // The store's location joins the entry names, so an empty list means that both the data folder's
  // entries and the settings are gone.
  if (!settingsGone) leftovers << settings->location();
  co_return leftovers;
}

// Runs the helper's part; the report so far, and whether the run goes on.
Task<bool> removeHelperData(AppModel& model, UninstallReport& report) {
  // report is filled through a reference kept across the awaits. It lives in the frame of
  // uninstall, which awaits this task to its end.
  const JobWorkflowParts& workflow = jobWorkflowParts(model);
  const Status status = co_await registrationStatus(workflow.registration);
  // Copied out of the parts, so the code after the later awaits does not depend on that reference.
  const std::vector<std::string> bases = uninstallParts(model).helperBases;
  const uint32_t owner = uninstallParts(model).ownerUserId;
  // A helper that is not enabled cannot be asked, so the disk decides: with no folder of this user
  // left under the bases its data counts as removed. The run goes on either way, as a helper
  // awaiting approval still has to be unregistered.
  if (status != Status::enabled) {
    const std::vector<std::string> remaining = co_await remainingOnWorker(bases, owner);
    report.helperDataRemoved = remaining.empty();
    if (!remaining.empty()) {
      report.issues << localized(
          "De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer "
          "het opnieuw, of verwijder het zelf met beheerdersrechten.",
          joined(remaining));
    }
    co_return true;
  }
  auto removal = [](PrivilegedHelperClient& client) { return client.removeStoredData(); };
  auto call = helperTask(workflow.helperClient, removal);
  const HelperOutcome<hp::HelperStoredDataRemovalResponse> reply = co_await std::move(call);
  if (!reply.ok()) {
    report.issues << localized(
        "De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het "
        "opnieuw.");
    co_return false;
  }
  // The figures are taken over before the error code is examined, so a busy reply that freed 12
  // bytes still shows those 12 in the report.
  report.helperDataRemoved = reply->removed;
  report.releasedSources = reply->releasedSources;
  report.freedBytes = reply->freedBytes;
  // This code ends the run, because the helper is still needed for its work. Any other reply with
  // removed false adds an issue and lets the run go on.
  if (reply->errorCode == hp::workInProgressCode) {
    report.issues << workRunsText();
    co_return false;
  }
  if (!reply->removed) {
    std::vector<std::string> paths;
    // A list sent by the helper is used even when it is empty; the disk is searched from here only
    // if the reply has none. No paths from either source leads to the text without them.
    if (reply->leftBehind) {
      paths = *reply->leftBehind;
    } else {
      paths = co_await remainingOnWorker(bases, owner);
    }
    if (paths.empty()) {
      report.issues << localized(
          "De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met "
          "beheerdersrechten.");
    } else {
      report.issues << localized("De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met "
                                 "beheerdersrechten.",
                                 joined(paths));
    }
  }
  co_return true;
}

}  // namespace

void installUninstallParts(AppModel& model, UninstallParts parts) {
  model_parts::install(model, partsName, std::move(parts));
}

const UninstallParts& uninstallParts(AppModel& model) {
  // The factory supplies the system's parts when none were installed, so parts meant to replace
  // them must be installed before the first lookup.
  return model_parts::installed<UninstallParts>(model, partsName, [](AppModel&) { return UninstallParts::system(); });
}

Task<UninstallReport> uninstall(AppModel& model, bool removeUserData) {
  // Checked before the first await, so a busy model ends the run with neither the helper nor the
  // disk touched.
  if (workInProgress(model)) co_return refused(workRunsText());
  UninstallReport report;
  const bool goesOn = co_await removeHelperData(model, report);
  if (!goesOn) co_return report;

  // Reached even when the helper left folders behind. It comes before the unregistration, so the
  // identities are cleared whether or not that succeeds.
  model.setProtectedSourceIdentities({});

  const std::optional<PrivilegedHelperRegistrationError> unregistered =
      co_await unregisterHelper(jobWorkflowParts(model).registration);
  // A failed unregistration is noted, but the user's data is still removed if that was asked.
  if (unregistered) {
    report.issues << localized(
        "De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal "
        "dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.",
        unregistered->message());
  } else {
    report.helperUnregistered = true;
  }

  if (removeUserData) {
    const fs::path root = uninstallParts(model).dataRoot;
    const QStringList leftovers = co_await removeOwnData(root, &model.settings());
    report.userDataRemoved = leftovers.isEmpty();
    if (!leftovers.isEmpty()) {
      report.issues << localized("Niet alles in de gegevensmap kon worden verwijderd: %@.",
                                 leftovers.join(QStringLiteral(", ")));
    }
  }

  // Reads the helper's state again, so the model reflects the registration after this run. The
  // early returns above leave it unread.
  co_await refreshPrivilegedHelperState(model);
  co_return report;
}

Task<std::optional<QString>> moveApplicationToTrashAndQuit(AppModel& model) {
  const UninstallParts& parts = uninstallParts(model);
  const QString bundle = QString::fromStdString(parts.bundle.string());
  const CancellationToken token = co_await current_token();
  // The mover and the path are copied into the lambda, so the worker does not reach into the
  // parts.
  auto move = [mover = parts.moveToTrash, bundle]() { return mover(bundle); };
  const bool moved = co_await on_worker(move, token);
  if (!moved) co_return bundleNotTrashedText(bundle);
  // The parts are looked up again after the await instead of using the earlier reference. Quitting
  // comes only after a successful move, so a failure leaves the application running to show the
  // text.
  uninstallParts(model).quit();
  co_return std::nullopt;
}

QString bundleNotTrashedText(const QString& bundle) {
  return localized(
      "Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je "
      "systeem.",
      bundle);
}

}  // namespace app
