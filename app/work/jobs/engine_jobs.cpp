/*
 * Keeps the model's list of engine jobs current and drives jobs from creation to their end. Engine
 * commands run on workers, and their decoded reports come back through upsert, which merges by job
 * id and drops a report with fewer events than the listed one. A started job has two tasks keyed
 * by its folder path: one awaits the long run command, the other polls the status, and the end of
 * the run stops the poll. refreshJobs rebuilds the list from the job folders instead. JobListModel
 * follows the list and turns its changes into resets, moves and updates of Qt rows.
 */
#include "app/work/jobs/engine_jobs.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QObject>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "app/base/core/localization.h"
#include "app/clients/engine/engine_command.h"
#include "app/model/model_parts.h"
#include "app/work/jobs/selected_job.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/records/previews/simple_preview_error.h"
#include "platform/unique_fd.h"

namespace app {

namespace fs = std::filesystem;

namespace {

const QString kPartsName = QStringLiteral("dovrin.engineJobParts");

QString text(const std::string& value) { return QString::fromStdString(value); }
// Must spell a folder exactly as text(report.jobDirectory) does: startRun keys the run by that
// text, startPolling keys the poll by this one, and runJob stops the poll with the run's key.
QString keyOf(const fs::path& jobDirectory) { return QString::fromStdString(jobDirectory.string()); }

// Decides when pollJob gives up; in any other state the polling goes on.
bool terminal(LocalJobState state) {
  return state == LocalJobState::completed || state == LocalJobState::cancelled || state == LocalJobState::failed;
}

// One engine command run to its end on a worker, its document decoded.
Task<EngineResult<LocalJobStatusReport>> jobCommand(AppModel& model, EngineCommand command) {
  const CancellationToken token = co_await current_token();
  std::shared_ptr<EngineClient> engine = model.sharedEngine();
  // The lambda owns a reference to the engine and a copy of the command, so both outlive the wait
  // on the worker even if the model lets go of its engine meanwhile.
  auto run = [engine, command]() { return engine->decode<LocalJobStatusReport>(command); };
  co_return co_await on_worker(run, token);
}

Task<EngineResult<LocalJobStatusReport>> jobControl(AppModel& model, engine_commands::JobControl::Kind kind,
                                                    fs::path jobDirectory) {
  const EngineCommand command(engine_commands::JobControl{kind, std::move(jobDirectory)});
  co_return co_await jobCommand(model, command);
}

// What a reload found: the reports in folder-name order, or why the folder could not be listed.
struct Reload {
  std::vector<LocalJobStatusReport> reports;
  std::optional<common::Error> failure;
};

// The job folders of <workspace>/jobs, by name: hidden entries skipped, a folder only when it is
// one itself (lstat: a link to a folder is not one); ENOENT of the jobs folder is no failure.
common::Result<std::vector<std::string>> jobFolderNames(const fs::path& jobs) {
  // O_NOFOLLOW makes the open fail when the jobs folder is itself a link, and O_DIRECTORY when it
  // is no folder; both are reported as errors, unlike a missing folder.
  const platform::UniqueFd fd(::open(jobs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) {
    if (errno == ENOENT) return std::vector<std::string>{};
    return common::Error::from_errno(errno, jobs.string());
  }
  // fdopendir takes over the descriptor it is given and closedir closes it. The duplicate goes
  // there, so fd stays open for the fstatat calls and is closed by its own owner.
  const int listed = ::dup(fd.get());
  if (listed < 0) return common::Error::from_errno(errno, jobs.string());
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(listed);
    return common::Error::from_errno(error, jobs.string());
  }
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before every call, also after a failed fstatat.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name.empty() || name.front() == '.') continue;
    struct stat status {};
    // Looked up relative to the opened folder, not by path, so the answer concerns the folder
    // being listed even if its path changes. An entry that vanished since readdir is skipped.
    if (::fstatat(fd.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(status.st_mode)) names.push_back(name);
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return common::Error::from_errno(error, jobs.string());
  std::sort(names.begin(), names.end());
  return names;
}

// The blocking half of a reload: the listing and one status read a folder, one after the other.
Reload readJobs(EngineClient& engine, const fs::path& jobs, const CancellationToken& token) {
  Reload reload;
  auto names = jobFolderNames(jobs);
  if (!names.ok()) {
    reload.failure = names.error();
    return reload;
  }
  for (const std::string& name : *names) {
    if (token.cancelled()) break;
    const EngineCommand status(engine_commands::JobControl{engine_commands::JobControl::Kind::status, jobs / name});
    auto report = engine.decode<LocalJobStatusReport>(status);
    // A folder whose status cannot be read is left out without failing the reload, so one bad job
    // folder does not hide the others.
    if (report.ok()) reload.reports.push_back(std::move(report).value());
  }
  return reload;
}

// Ends `jobDirectory`'s run task: the last report merged (or the failure shown and the job read
// again), the task's entry removed and the polling stopped.
Task<void> runJob(AppModel& model, QString key) {
  const fs::path jobDirectory = key.toStdString();
  auto ran = co_await jobControl(model, engine_commands::JobControl::Kind::run, jobDirectory);
  if (ran.ok()) {
    upsert(model, ran.value());
  } else {
    model.setGlobalError(ran.error().description());
    co_await refreshOne(model, jobDirectory);
  }
  // While this entry exists startRun refuses the folder, so removing it is what lets the job be
  // run again.
  model.edit<AppModel::Property::runTasks>([&](model_rows::TextToTask& tasks) { tasks.erase(key); });
  stopPolling(model, key);
}

Task<void> pollJob(AppModel& model, QString key) {
  const fs::path jobDirectory = key.toStdString();
  const auto interval = engineJobParts(model).pollInterval;
  for (;;) {
    const CancellationToken token = co_await current_token();
    if (token.cancelled()) co_return;
    // Sleeps before the first read, since the report that started the polling is fresh. False
    // means the sleep did not run its course, and the polling ends.
    const bool slept = co_await sleep_for(interval);
    if (!slept) co_return;
    co_await refreshOne(model, jobDirectory);
    // The listed report decides, not the one just read: upsert may have refused an older one. A
    // failed read or an unlisted job counts as not ended, and the loop tries again after the next
    // interval.
    const auto& jobs = model.jobs();
    const bool ended = std::any_of(jobs.begin(), jobs.end(), [&](const LocalJobStatusReport& job) {
      return text(job.jobDirectory) == key && terminal(job.snapshot.state);
    });
    if (ended) co_return;
  }
}

QString shown(const StorageFailure& failure) { return failure.description(); }

// The selected job's control, its report merged; a failure in globalError.
Task<std::optional<LocalJobStatusReport>> controlSelected(AppModel& model, engine_commands::JobControl::Kind kind) {
  // A copy, so the command keeps its target when the selection or the list changes during the
  // wait.
  const std::optional<LocalJobStatusReport> job = selectedJob(model);
  if (!job) co_return std::nullopt;
  const fs::path jobDirectory = job->jobDirectory;
  auto answer = co_await jobControl(model, kind, jobDirectory);
  if (!answer.ok()) {
    model.setGlobalError(answer.error().description());
    co_return std::nullopt;
  }
  upsert(model, answer.value());
  co_return std::move(answer).value();
}

}  // namespace

EngineJobParts EngineJobParts::system() {
  EngineJobParts parts;
  // The qualification is needed: a plain backingDisks would find the member of EngineJobParts
  // rather than the free function.
  parts.backingDisks = [](const fs::path& path) { return app::backingDisks(path); };
  return parts;
}

void installEngineJobParts(AppModel& model, EngineJobParts parts) {
  model_parts::install(model, kPartsName, std::move(parts));
}

const EngineJobParts& engineJobParts(AppModel& model) {
  return model_parts::installed<EngineJobParts>(model, kPartsName, [](AppModel&) { return EngineJobParts::system(); });
}

// Newest first, and equal times keep their order. Times 5, 9, 5 become the pairs (5,0), (9,1),
// (5,2), which sort to places 1, 0, 2.
void sortJobs(std::vector<LocalJobStatusReport>& jobs) {
  // Every poll of a running job sorts the whole list again, and a report is large: the times
  // are ordered beside their places and each report is moved once.
  const auto newer = [](const LocalJobStatusReport& a, const LocalJobStatusReport& b) {
    return a.snapshot.updatedAtUnixMilliseconds > b.snapshot.updatedAtUnixMilliseconds;
  };
  if (std::is_sorted(jobs.begin(), jobs.end(), newer)) return;
  std::vector<std::pair<uint64_t, size_t>> order;
  order.reserve(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) order.emplace_back(jobs[i].snapshot.updatedAtUnixMilliseconds, i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<LocalJobStatusReport> sorted;
  sorted.reserve(jobs.size());
  // Each place occurs once in order, so no report is read after it was moved from.
  for (const auto& [time, place] : order) sorted.push_back(std::move(jobs[place]));
  jobs = std::move(sorted);
}

// Guards against answers arriving out of order. With 12 events listed, a report with 11 is
// dropped, while one with 12 or 13 replaces it; on a tie the later arrival wins.
bool replacesListedReport(const LocalJobStatusReport& listed, const LocalJobStatusReport& report) {
  return report.eventCount >= listed.eventCount;
}

void upsert(AppModel& model, const LocalJobStatusReport& report) {
  model.edit<AppModel::Property::jobs>([&](model_rows::Jobs& jobs) {
    const auto found = std::find_if(jobs.begin(), jobs.end(),
                                    [&](const LocalJobStatusReport& job) { return job.id() == report.id(); });
    if (found == jobs.end()) {
      jobs.push_back(report);
    } else if (replacesListedReport(*found, report)) {
      *found = report;
    }
    sortJobs(jobs);
  });
}

Task<void> refreshJobs(AppModel& model) {
  const std::optional<QUrl> workspace = model.workspaceURL();
  if (!workspace) co_return;
  const fs::path jobs = fs::path(workspace->toLocalFile().toStdString()) / "jobs";
  const CancellationToken token = co_await current_token();
  std::shared_ptr<EngineClient> engine = model.sharedEngine();
  auto read = [engine, jobs](const CancellationToken& t) { return readJobs(*engine, jobs, t); };
  Reload reload = co_await on_worker(read, token);
  // A failed listing leaves the present list alone. A missing jobs folder is not a failure: it
  // yields no reports and so empties the list.
  if (reload.failure) {
    model.setGlobalError(localized("Jobs konden niet worden geladen: %@", text(reload.failure->text())));
    co_return;
  }
  // A merge that landed while the reload ran may hold a later report of a job than the one read.
  for (LocalJobStatusReport& report : reload.reports)
    for (const LocalJobStatusReport& listed : model.jobs())
      if (listed.id() == report.id() && !replacesListedReport(listed, report)) report = listed;
  sortJobs(reload.reports);
  // Replaces the whole list, so a job that the reload did not find leaves it, which upsert alone
  // could never bring about.
  model.setJobs(std::move(reload.reports));
}

// Gives the first obstacle, the source before the workspace. For a physical device it answers
// nullopt because no file is needed; createAndRun turns that selection away itself.
std::optional<QString> fileJobBlocker(const AppModel& model) {
  if (model.sourceSelection() == NewJobSourceSelection::physicalDevice) return std::nullopt;
  if (!model.sourceURL()) return localized("Kies eerst een bronbestand.");
  if (!model.workspaceURL()) return localized("De werkmap is nog niet beschikbaar.");
  return std::nullopt;
}

Task<StorageResult<void>> checkWorkspaceOffSource(AppModel& model, std::optional<fs::path> source,
                                                  fs::path workspace) {
  if (!source) co_return SimplePreviewError(localized("Kies eerst de bron voordat je een werkmap kiest."));
  const CancellationToken token = co_await current_token();
  // Copied out of the model's parts, so the worker lambdas hold their own lookup and do not reach
  // into the model from another thread.
  const EngineJobParts::DiskLookup lookup = engineJobParts(model).backingDisks;
  const fs::path sourcePath = *source;
  auto sourceLookup = [lookup, sourcePath]() { return lookup(sourcePath); };
  StorageResult<std::set<std::string>> sourceDisks = co_await on_worker(sourceLookup, token);
  if (!sourceDisks.ok()) co_return sourceDisks.error();
  auto folderLookup = [lookup, workspace]() { return lookup(workspace); };
  StorageResult<std::set<std::string>> folderDisks = co_await on_worker(folderLookup, token);
  if (!folderDisks.ok()) co_return folderDisks.error();
  // One shared disk is enough to refuse: a source on {disk2} and a folder on {disk1, disk2} are
  // not apart.
  for (const std::string& disk : *folderDisks)
    if (sourceDisks->count(disk) != 0) co_return SimplePreviewError(localized("Kies een map op een andere schijf."));
  co_return StorageResult<void>{};
}

Task<void> createAndRun(AppModel& model) {
  // Together with setIsCreating below this keeps a second creation out. No suspension lies between
  // the test and the set, so another call cannot slip in there; every exit after the set must
  // clear the flag again.
  if (model.isCreating()) co_return;
  model.setGlobalError(std::nullopt);
  model.setNotice(std::nullopt);
  if (model.sourceSelection() == NewJobSourceSelection::physicalDevice) {
    model.setGlobalError(AppModelError{AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription());
    co_return;
  }
  if (!model.workspaceURL() || !model.sourceURL()) {
    // Cannot be nullopt here: the physical device has returned above, and fileJobBlocker tests the
    // same two URLs.
    model.setGlobalError(fileJobBlocker(model));
    co_return;
  }
  model.setIsCreating(true);
  // Both paths are taken before the first suspension, so the disks checked and the job created
  // concern the same files even if the user picks others meanwhile.
  const fs::path workspace = model.workspaceURL()->toLocalFile().toStdString();
  const fs::path source = model.sourceURL()->toLocalFile().toStdString();
  const JobSourceKind kind = model.sourceSelection() == NewJobSourceSelection::forensicImage
                                 ? JobSourceKind::forensicImage
                                 : JobSourceKind::regularFile;

  // The workspace was checked when it was chosen, but the source may have been chosen after it,
  // or the workspace restored at start-up: every job folder and output goes there.
  const std::optional<fs::path> checkedSource = source;
  StorageResult<void> apart = co_await checkWorkspaceOffSource(model, checkedSource, workspace);
  if (!apart.ok()) {
    model.setGlobalError(shown(apart.error()));
    model.setIsCreating(false);
    co_return;
  }

  const EngineCommand create(engine_commands::Create{workspace, source, kind});
  auto created = co_await jobCommand(model, create);
  if (created.ok()) {
    const LocalJobStatusReport report = std::move(created).value();
    upsert(model, report);
    // Follows the upsert, so the selected id is already in the list when observers look it up.
    model.setSelection(AppModelSelection::job(text(report.id())));
    model.setNotice(localized("Job %@ is veilig aangemaakt.", text(report.id())));
    // Not awaited: the run goes on as its own task, and isCreating is cleared without waiting for
    // the job to end.
    startRun(model, report);
  } else {
    model.setGlobalError(created.error().description());
  }
  model.setIsCreating(false);
}

void startRun(AppModel& model, const LocalJobStatusReport& report) {
  const QString key = text(report.jobDirectory);
  // One run task a folder; a second request while the first is under way does nothing.
  if (model.runTasks().count(key) != 0) return;
  const TaskHandle handle = start(&model, model.scheduler(), runJob(model, key));
  // runJob may already be done when start returns, and its erase has then passed. Storing the
  // handle would leave an entry that nothing removes and that blocks later runs of this folder.
  if (!handle.finished())
    model.edit<AppModel::Property::runTasks>([&](model_rows::TextToTask& tasks) { tasks[key] = handle; });
  // The run command yields a single report at its end; the polling supplies the progress in
  // between.
  startPolling(model, fs::path(report.jobDirectory));
}

Task<void> refreshOne(AppModel& model, fs::path jobDirectory) {
  auto status = co_await jobControl(model, engine_commands::JobControl::Kind::status, jobDirectory);
  if (status.ok()) upsert(model, status.value());
}

void startPolling(AppModel& model, const fs::path& jobDirectory) {
  const QString key = keyOf(jobDirectory);
  const auto& tasks = model.pollTasks();
  // Cancelled before its entry is overwritten, since the map holds the handle through which
  // stopPolling could reach it. Otherwise two polls of one folder would run side by side.
  if (const auto found = tasks.find(key); found != tasks.end()) found->second.cancel();
  const TaskHandle handle = start(&model, model.scheduler(), pollJob(model, key));
  model.edit<AppModel::Property::pollTasks>([&](model_rows::TextToTask& polls) { polls[key] = handle; });
}

// Harmless when there is no entry. A poll that ended by itself leaves its entry behind, and that
// is removed here or replaced by the next startPolling.
void stopPolling(AppModel& model, const QString& jobDirectory) {
  const auto& tasks = model.pollTasks();
  const auto found = tasks.find(jobDirectory);
  if (found == tasks.end()) return;
  found->second.cancel();
  model.edit<AppModel::Property::pollTasks>([&](model_rows::TextToTask& polls) { polls.erase(jobDirectory); });
}

Task<void> pauseSelectedJob(AppModel& model) {
  (void)co_await controlSelected(model, engine_commands::JobControl::Kind::pause);
}

Task<void> cancelSelectedJob(AppModel& model) {
  (void)co_await controlSelected(model, engine_commands::JobControl::Kind::cancel);
}

Task<void> resumeSelectedJob(AppModel& model) {
  const std::optional<LocalJobStatusReport> resumed =
      co_await controlSelected(model, engine_commands::JobControl::Kind::resume);
  if (!resumed) co_return;
  // With a run still active in the engine the resume command suffices. Otherwise the job needs a
  // new run task, which also restarts its polling.
  if (!model.engine().hasActiveRun(resumed->jobDirectory)) startRun(model, *resumed);
}

// --- the sidebar's list ---------------------------------------------------------------------

JobListModel::JobListModel(AppModel& model, QObject* parent) : QAbstractListModel(parent), model_(model) {
  // The rows are a copy of the model's list, because Qt views must keep seeing the old rows until
  // the change is announced; follow brings the copy up to date.
  shown_ = model_.jobs();
  model_.subscribe({AppModel::Property::jobs}, this, [this] { follow(); });
}

int JobListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : int(shown_.size());
}

QVariant JobListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= shown_.size()) return {};
  const LocalJobStatusReport& job = shown_[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case JobIdRole:
      return text(job.id());
    case StateRole:
      return text(std::string(rawValue(job.snapshot.state)));
    case JobDirectoryRole:
      return text(job.jobDirectory);
    case UpdatedAtRole:
      return QVariant::fromValue<qulonglong>(job.snapshot.updatedAtUnixMilliseconds);
    case StateValueRole:
      return int(job.snapshot.state);
    case OverallBasisPointsRole:
      return QVariant::fromValue<uint>(job.snapshot.progress.overallBasisPoints);
    case PhaseValueRole:
      return int(job.snapshot.progress.phase);
    // An invalid QVariant tells the view that the role has no value.
    default:
      return {};
  }
}

QHash<int, QByteArray> JobListModel::roleNames() const {
  return {{JobIdRole, "jobId"},           {StateRole, "state"},
          {JobDirectoryRole, "jobDirectory"}, {UpdatedAtRole, "updatedAt"},
          {StateValueRole, "stateValue"},     {OverallBasisPointsRole, "overallBasisPoints"},
          {PhaseValueRole, "phaseValue"}};
}

void JobListModel::follow() {
  const std::vector<LocalJobStatusReport>& next = model_.jobs();
  auto ids = [](const std::vector<LocalJobStatusReport>& jobs) {
    std::vector<std::string> out;
    for (const auto& job : jobs) out.push_back(job.id());
    std::sort(out.begin(), out.end());
    return out;
  };
  // Sorted ids compare membership regardless of order. A job added or removed resets the model; a
  // mere reordering or new progress goes through the moves below, which keep the views' selection
  // and scroll position.
  if (next.size() != shown_.size() || ids(next) != ids(shown_)) {
    beginResetModel();
    shown_ = next;
    endResetModel();
    return;
  }
  // The same jobs: move each row to its new place, then announce the changed ones.
  for (size_t target = 0; target < next.size(); ++target) {
    size_t from = target;
    while (shown_[from].id() != next[target].id()) ++from;
    if (from != target) {
      // Rows only move up here, so Qt's destination, the row to insert before, equals the final
      // place. From A, B, C to C, A, B takes one move, 2 to 0, after which the others are in
      // place.
      beginMoveRows({}, int(from), int(from), {}, int(target));
      LocalJobStatusReport moved = std::move(shown_[from]);
      shown_.erase(shown_.begin() + std::ptrdiff_t(from));
      shown_.insert(shown_.begin() + std::ptrdiff_t(target), std::move(moved));
      endMoveRows();
    }
    if (!(shown_[target] == next[target])) {
      // Stored before the signal, because views answer dataChanged by calling data(), which reads
      // shown_. Unchanged rows stay silent and are not repainted on each poll.
      shown_[target] = next[target];
      emit dataChanged(index(int(target)), index(int(target)));
    }
  }
}

}  // namespace app
