#include "app/model/bootstrap.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPointer>

#include <cerrno>
#include <memory>
#include <thread>

#include "app/core/localization.h"
#include "app/model/app_model.h"
#include "app/model/workspace_scratch.h"

namespace app {

namespace {

// The location of the last grant of `role` (the one stored later wins); none without one.
std::optional<QUrl> lastOfRole(const std::vector<RestoredGrant>& grants, const char* role) {
  for (auto grant = grants.rbegin(); grant != grants.rend(); ++grant)
    if (grant->role == QLatin1String(role)) return QUrl::fromLocalFile(QString::fromStdString(grant->location.string()));
  return std::nullopt;
}

// Creates the missing folders down to `folder`, each readable by its owner only; an existing
// folder is left as it is.
common::Result<void> makeOwnFolders(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode))
        return common::Error(at.string() + " is not a folder", common::ErrorKind::wrong_type);
      break;
    }
    if (errno != ENOENT) return common::Error::from_errno(errno, "cannot examine " + at.string());
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    // Another process may make the same folder meanwhile; an existing folder is fine.
    if (::mkdir(at->c_str(), 0700) != 0 && errno != EEXIST)
      return common::Error::from_errno(errno, "cannot create " + at->string());
  }
  return {};
}

}  // namespace

void startScratchSweep(const std::filesystem::path& workspace) {
  // A thread of its own rather than the shared pool, which the application joins when it ends:
  // quitting never waits for a sweep.
  std::thread([workspace] {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    (void)WorkspaceScratch::sweep(workspace, WorkspaceScratch::startupAgeLimitSeconds, std::chrono::system_clock::now());
  }).detach();
}

common::Result<std::filesystem::path> defaultWorkspace(const std::filesystem::path& dataHome) {
  if (dataHome.empty() || dataHome.is_relative())
    return common::Error("the data folder is not an absolute path", common::ErrorKind::invalid_input);
  const std::filesystem::path folder = dataHome.lexically_normal() / "Dovrin";
  if (auto made = makeOwnFolders(folder); !made) return std::move(made).error();
  return folder;
}

Task<void> bootstrap(AppModel& model, BootstrapSteps steps) {
  if (model.isBootstrapping()) co_return;
  const CancellationToken token = co_await current_token();
  model.setIsBootstrapping(true);
  model.settings().setText(QString::fromLatin1(bootstrapStageKey), QStringLiteral("starting"));

  // The update component waits while the model has long work running; once the model is gone
  // nothing runs.
  QPointer<AppModel> watched(&model);
  auto workRunning = steps.workRunning;
  model.softwareUpdate().workRunning = [watched, workRunning] {
    return watched && workRunning && workRunning(*watched);
  };
  model.softwareUpdate().start(steps.information ? steps.information() : QJsonObject());

  std::vector<RestoredGrant> grants;
  if (auto restored = steps.restoreGrants(); restored) {
    grants = std::move(restored).value();
  } else {
    model.setNotice(localized(
        "Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door."));
  }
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
      workspaceReady = false;
    }
  }
  if (workspaceReady) {
    model.setReferenceURL(lastOfRole(grants, "reference"));
    model.setSimpleProfileFolderURL(lastOfRole(grants, "profileFolder"));
    model.setSimpleDestinationURL(lastOfRole(grants, "destination"));
    if (const std::optional<QUrl>& workspace = model.workspaceURL(); workspace && steps.startSweep)
      steps.startSweep(workspace->toLocalFile().toStdString());
  }

  {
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
  co_await model.perform(&AppModel::Operations::refreshPrivilegedHelperState);
  co_await model.perform(&AppModel::Operations::replaceHelperOfAnotherBuild);
  co_await model.perform(&AppModel::Operations::refreshJobs);
  co_await model.perform(&AppModel::Operations::refreshPhysicalDevices);

  model.settings().setText(QString::fromLatin1(bootstrapStageKey), QStringLiteral("completed"));
  model.setBootstrapCompleted(true);
  model.setIsBootstrapping(false);
}

}  // namespace app
