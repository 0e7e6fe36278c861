#include "app/work/sessions/session_saving.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <utility>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

// Puts the failure of a write into the model: the session stays in memory.
void reportUnsaved(AppModel& model, const QString& description) {
  const QString message = localized(
      "De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf "
      "om de voortgang te bewaren. %@",
      description);
  model.setSimpleSessionPersistenceIssue(message);
  model.setGlobalError(message);
}

// Makes each missing folder of `folder`, owner only; existing ones are left as they are.
common::Status makeFolders(const std::filesystem::path& folder) {
  std::filesystem::path built;
  for (const auto& part : folder) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
      return common::Error::from_errno(errno).context("cannot make folder " + built.string());
  }
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return common::Error::from_errno(errno).context(folder.string());
  if (!S_ISDIR(status.st_mode)) return common::Error(folder.string() + " is not a folder", common::ErrorKind::invalid_input);
  return common::ok();
}

// The choices as runs, walked from the model's sets only after a set changed: saves come after
// every preview step and restore result, and a choice of a million recordings is not walked
// again for each of them. Kept beside the model's rows, in an object the model owns.
class ChoiceRuns final : public QObject {
 public:
  explicit ChoiceRuns(AppModel& model) : QObject(&model) {
    setObjectName(storeName());
    using P = AppModelProperty;
    model.subscribe({P::simpleSelectedGroupIds}, this, [this] { groups.reset(); });
    model.subscribe({P::simpleSelectedFileIds}, this, [this] { files.reset(); });
    model.subscribe({P::simpleSelectedCarveIds}, this, [this] { carves.reset(); });
  }
  static const QString& storeName() {
    static const QString name = QStringLiteral("dovrin.recoverySessions.choiceRuns");
    return name;
  }
  static ChoiceRuns& of(AppModel& model) {
    if (auto* found = model.findChild<QObject*>(storeName(), Qt::FindDirectChildrenOnly))
      return *static_cast<ChoiceRuns*>(found);
    return *new ChoiceRuns(model);
  }
  // The runs of `set`, walked when `cached` is stale.
  static const IdRuns& runsOf(std::optional<IdRuns>& cached, const std::set<int>& set) {
    if (!cached) cached = IdRuns::ofAscending(set);
    return *cached;
  }
  std::optional<IdRuns> groups, files, carves;  // none: walk the set again
};

Task<void> runSessionSaves(AppModel& model) {
  co_await simpleFlushSessionSaves(model);
  model.setSimpleSessionSaveTask(TaskHandle());
}

}  // namespace

QString sessionTooLargeMessage() { return localized("De sessie is groter dan 4 MiB."); }

std::optional<QString> simpleLegacySessionURL(const AppModel& model) {
  const auto locations =
      recoverySessionLocations(model.workspaceURL(), model.selectedPhysicalDeviceIdentity(), std::nullopt);
  if (!locations) return std::nullopt;
  return locations->disk;
}

std::optional<QString> simpleSessionURL(const AppModel& model) {
  const ScanStatus* scan = simpleScanJob(model);
  const auto jobId = scan ? std::optional<QString>(QString::fromStdString(scan->jobId)) : std::nullopt;
  const auto locations = recoverySessionLocations(model.workspaceURL(), model.selectedPhysicalDeviceIdentity(), jobId);
  if (!locations) return std::nullopt;
  return locations->current;
}

common::Status writeRecoverySessionFile(const std::filesystem::path& path, const RecoverySession& session,
                                        platform::FileSystem& fileSystem) {
  const std::string text = recoverySessionText(session);
  if (text.size() >= recoverySessionByteLimit)
    return common::Error(sessionTooLargeMessage().toStdString(), common::ErrorKind::invalid_input);
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) return common::Error("cannot resolve " + path.string() + ": " + error.message());
  TRY(makeFolders(resolved.parent_path()));
  // The rename replaces whatever has the name: only a regular file, never a FIFO, a device or
  // a folder that happens to stand there.
  struct stat there {};
  if (::lstat(resolved.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
    return common::Error(resolved.string() + " is not a regular file", common::ErrorKind::invalid_input);
  return SceneAnalysisIO::saveProduced(
      resolved, [&text](const json::DocumentWriter::Sink& sink) { return sink(text); }, fileSystem);
}

void simpleSaveSession(AppModel& model) {
  if (model.simpleSessionLoading()) return;
  const auto path = simpleSessionURL(model);
  if (!path) return;
  const auto identity = model.selectedPhysicalDeviceIdentity();
  if (!identity) return;

  auto outputs = model.simpleCompletedOutputs();
  auto history = model.simpleRestoreOutcomeHistory();
  for (const auto& [groupId, result] : model.simpleResults()) {
    if (result.state == SimpleRestoreResult::State::restored && result.outputPath && result.outputSha256)
      outputs[groupId] = {*result.outputPath, *result.outputSha256};
    // A recording that only waits, with nothing said, has no outcome to keep: a loaded record
    // gives every chosen recording that state again. Kept, a million chosen recordings would
    // fill the record with a million empty outcomes.
    if (result.state == SimpleRestoreResult::State::waiting && result.detail.isEmpty() && !result.technicalDetail) {
      history.erase(groupId);
      continue;
    }
    history[groupId] = {result.state, result.detail, result.technicalDetail};
  }
  model.setSimpleCompletedOutputs(outputs);
  model.setSimpleRestoreOutcomeHistory(history);

  RecoverySession session;
  session.sourceIdentity = *identity;
  if (const ScanStatus* scan = simpleScanJob(model)) {
    session.scanId = QString::fromStdString(scan->jobId);
    if (scan->sourceSha256) session.sourceHash = QString::fromStdString(*scan->sourceSha256);
  }
  // The choices as their runs, never a copy of their ids: a choice of a million recordings
  // snapshots as a run or a few.
  ChoiceRuns& runs = ChoiceRuns::of(model);
  session.selectedGroups = ChoiceRuns::runsOf(runs.groups, model.simpleSelectedGroupIds());
  session.selectedFiles = ChoiceRuns::runsOf(runs.files, model.simpleSelectedFileIds());
  session.selectedCarves = ChoiceRuns::runsOf(runs.carves, model.simpleSelectedCarveIds());
  if (const auto destination = model.simpleDestinationURL()) session.destination = destination->toLocalFile();
  session.outputs = std::move(outputs);
  session.previewStatuses = model.simplePreviewStatuses();
  session.restoreOutcomes = std::move(history);
  model.edit<AppModelProperty::simplePendingSessionWrites>(
      [&](auto& pending) { pending.insert_or_assign(*path, std::move(session)); });

  if (!model.simpleSessionSaveTask().empty()) return;
  const TaskHandle pass = start(&model, model.scheduler(), runSessionSaves(model));
  // A pass that found nothing to wait for has already ended and cleared its slot.
  if (!pass.finished()) model.setSimpleSessionSaveTask(pass);
}

Task<void> simpleFlushSessionSaves(AppModel& model) {
  const CancellationToken token = co_await current_token();
  std::set<QString> tried;
  for (;;) {
    std::optional<QString> path;
    for (const auto& entry : model.simplePendingSessionWrites()) {
      if (!tried.contains(entry.first)) {
        path = entry.first;
        break;
      }
    }
    if (!path) co_return;
    tried.insert(*path);
    const std::filesystem::path file = path->toStdString();
    const std::filesystem::path folder = file.parent_path();
    const QString identity = model.simplePendingSessionWrites().at(*path).sourceIdentity;
    const auto checked = co_await simpleValidateStorageTarget(model, folder, identity, true);
    if (!checked) {
      reportUnsaved(model, checked.error().description());
      continue;
    }
    // The newest snapshot: saves made while the check ran replaced the one queued before it.
    const auto pending = model.simplePendingSessionWrites().find(*path);
    if (pending == model.simplePendingSessionWrites().end()) continue;
    auto snapshot = std::make_shared<const RecoverySession>(pending->second);
    auto write = [file, snapshot]() { return writeRecoverySessionFile(file, *snapshot, platform::linux_file_system()); };
    const common::Status written = co_await on_worker(write, token);
    if (!written.ok()) {
      reportUnsaved(model, QString::fromStdString(written.error().text()));
      continue;
    }
    const auto now = model.simplePendingSessionWrites().find(*path);
    if (now != model.simplePendingSessionWrites().end() && now->second == *snapshot) {
      model.edit<AppModelProperty::simplePendingSessionWrites>([&](auto& all) { all.erase(*path); });
    } else if (now != model.simplePendingSessionWrites().end()) {
      // A save came while the file was written: its snapshot is written in this pass too.
      tried.erase(*path);
    }
    model.setSimpleSessionPersistenceIssue(std::nullopt);
  }
}

}  // namespace app
