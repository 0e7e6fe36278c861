/*
 * Brings the model from launch to a usable state in one coroutine. It starts the update component,
 * restores the stored folder grants, settles on a workspace, asks the engine to describe itself
 * and then runs the model's own refresh operations in turn. A failure to restore grants, prepare
 * the workspace or describe the engine becomes a message on the model, and the later stages still
 * run. Slow calls go to a worker, and their results are written to the model after the await.
 */
#include "app/model/bootstrap.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPointer>

#include <cerrno>
#include <memory>
#include <thread>

#include "app/base/core/localization.h"
#include "app/base/core/user_data_folder.h"
#include "app/model/app_model.h"
#include "app/model/workspace_scratch.h"
#include "platform/file_system.h"

namespace app {

namespace {

// The location of the last grant of `role` (the one stored later wins); none without one.
std::optional<QUrl> lastOfRole(const std::vector<RestoredGrant>& grants, const char* role) {
  // Walking backwards makes the first match the latest one: with workspace grants A and then B, B
  // is returned.
  for (auto grant = grants.rbegin(); grant != grants.rend(); ++grant)
    if (grant->role == QLatin1String(role)) return QUrl::fromLocalFile(QString::fromStdString(grant->location.string()));
  return std::nullopt;
}

}  // namespace

// The path is captured by copy because the detached thread outlives this call. On Linux,
// setpriority with a thread id lowers the priority of that thread alone. The sweep's result is
// dropped, so a failure is not reported.
void startScratchSweep(const std::filesystem::path& workspace) {
  // A thread of its own rather than the shared pool, which the application joins when it ends:
  // quitting never waits for a sweep.
  std::thread([workspace] {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    (void)WorkspaceScratch::sweep(workspace, WorkspaceScratch::startupAgeLimitSeconds, std::chrono::system_clock::now());
  }).detach();
}

common::Result<std::filesystem::path> defaultWorkspace(const std::filesystem::path& dataHome) {
  // A relative path would make the workspace depend on the directory the process was started from.
  if (dataHome.empty() || dataHome.is_relative())
    return common::Error("the data folder is not an absolute path", common::ErrorKind::invalid_input);
  // Normalising works on the text alone: /home/u/x/../data becomes /home/u/data without reading
  // the disk or resolving links.
  const std::filesystem::path folder = dataHome.lexically_normal() / userDataFolderName;
  if (auto made = platform::create_own_folders(folder.string()); !made) return std::move(made).error();
  return folder;
}

Task<void> bootstrap(AppModel& model, BootstrapSteps steps) {
  // A call made while another run is marked as busy does nothing. A finished run clears the mark,
  // so bootstrap can run again later.
  if (model.isBootstrapping()) co_return;
  const CancellationToken token = co_await current_token();
  model.setIsBootstrapping(true);
  // The stage stays at "starting" in the settings if the run ends before its last lines.
  model.settings().setText(QString::fromLatin1(bootstrapStageKey), QStringLiteral("starting"));

  // The update component waits while the model has long work running; once the model is gone
  // nothing runs.
  QPointer<AppModel> watched(&model);
  // Copied out of steps because the update component keeps the callback after this coroutine and
  // its parameters are gone.
  auto workRunning = steps.workRunning;
  model.softwareUpdate().workRunning = [watched, workRunning] {
    return watched && workRunning && workRunning(*watched);
  };
  model.softwareUpdate().start(steps.information ? steps.information() : QJsonObject());

  std::vector<RestoredGrant> grants;
  // On failure the list stays empty, so each role lookup below finds nothing and the default
  // workspace is used.
  if (auto restored = steps.restoreGrants(); restored) {
    grants = std::move(restored).value();
  } else {
    model.setNotice(localized(
        "Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door."));
  }
  // The model holds one notice, so this one replaces the notice above when both apply.
  if (steps.unresolvedGrants() > 0) {
    model.setNotice(localized(
        "Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. "
        "Tot die er weer is gebruikt Reelkeep de standaardmappen."));
  }

  bool workspaceReady = true;
  if (std::optional<QUrl> stored = lastOfRole(grants, "workspace")) {
    model.setWorkspaceURL(std::move(stored));
  } else {
    // Creating folders may wait on a slow disk: off the GUI thread.
    const std::filesystem::path dataHome = steps.dataHome();
    auto prepare = [dataHome] { return defaultWorkspace(dataHome); };
    common::Result<std::filesystem::path> made = co_await on_worker(prepare, token);
    if (made) {
      model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(made.value().string())));
    } else {
      model.setGlobalError(localized("De standaardwerkmap kon niet worden voorbereid: %@",
                                     QString::fromStdString(made.error().text())));
      // Skips the other stored folders and the sweep; the engine and helper stages below still
      // run.
      workspaceReady = false;
    }
  }
  if (workspaceReady) {
    // A role without a grant writes an empty value, which clears what the model held.
    model.setReferenceURL(lastOfRole(grants, "reference"));
    model.setSimpleProfileFolderURL(lastOfRole(grants, "profileFolder"));
    model.setSimpleDestinationURL(lastOfRole(grants, "destination"));
    if (const std::optional<QUrl>& workspace = model.workspaceURL(); workspace && steps.startSweep)
      steps.startSweep(workspace->toLocalFile().toStdString());
  }

  {
    // The shared pointer, copied into the task, keeps the engine alive while the worker uses it.
    std::shared_ptr<EngineClient> engine = model.sharedEngine();
    auto describe = [engine] { return engine->descriptor(); };
    EngineResult<EngineDescriptor> descriptor = co_await on_worker(describe, token);
    if (descriptor) {
      model.setEngineDescriptor(std::move(descriptor).value());
    } else {
      model.setGlobalError(descriptor.error().description());
    }
  }

  if (model.referenceURL()) {
    co_await model.perform(&AppModel::Operations::profileSelectedReferenceAudio);
  }
  // Each operation is awaited before the next starts, so the helper's state is refreshed before
  // the replacement step, and jobs and devices come after both.
  co_await model.perform(&AppModel::Operations::refreshPrivilegedHelperState);
  co_await model.perform(&AppModel::Operations::replaceHelperOfAnotherBuild);
  co_await model.perform(&AppModel::Operations::refreshJobs);
  co_await model.perform(&AppModel::Operations::refreshPhysicalDevices);

  model.settings().setText(QString::fromLatin1(bootstrapStageKey), QStringLiteral("completed"));
  // Set before the busy mark is cleared, so an observer of this run never sees it as neither busy
  // nor completed. Completed means the sequence reached its end, even if a stage reported an
  // error.
  model.setBootstrapCompleted(true);
  model.setIsBootstrapping(false);
}

}  // namespace app
