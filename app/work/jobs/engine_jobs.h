// The engine's durable jobs in the workspace, as the advanced view lists and drives them: the
// list reloaded from <workspace>/jobs, kept newest first; a file or disk-image job created and
// run; a running job polled; the selected job paused, resumed or cancelled. The job folders are
// the engine's: the application reads and changes them only through engine commands, run on
// workers. Free functions on the model, on the GUI thread.
//
// Status reads run beside a job's run and nothing orders their answers, so a report never
// replaces the listed report of the same job when the listed one has seen more events (the
// engine's event log only grows); an equal count replaces it (a pause request changes the
// controls without an event).
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/local_jobs.h"
#include "app/clients/storage/storage_checks.h"

namespace app {

class AppModel;

// What the job operations reach outside the model. A running application uses the system's; a
// test installs its own on the model before it runs an operation.
struct EngineJobParts {
  // The whole disks behind a path (blocking: called on workers).
  using DiskLookup = std::function<StorageResult<std::set<std::string>>(const std::filesystem::path&)>;
  DiskLookup backingDisks;
  // The pause between one status read of a running job and the next.
  std::chrono::milliseconds pollInterval{750};

  // backingDisks over the mount table and sysfs; 0.75 s.
  static EngineJobParts system();
};

// Gives the model its parts (replacing earlier ones); they live as long as the model.
void installEngineJobParts(AppModel& model, EngineJobParts parts);
// The parts installed on the model, else the system's (installed at the first call).
const EngineJobParts& engineJobParts(AppModel& model);

// The list's order: newest `updatedAtUnixMilliseconds` first, equal times in their given order.
void sortJobs(std::vector<LocalJobStatusReport>& jobs);
// Whether `report` may take the place of `listed`, a report of the same job.
bool replacesListedReport(const LocalJobStatusReport& listed, const LocalJobStatusReport& report);

// Reloads the list from <workspace>/jobs: the folders of its first level (hidden entries, files
// and links left out) by name, one status read after the other on a worker, then the job order.
// A missing jobs folder is an empty list; any other listing failure "Jobs konden niet worden
// geladen: %@" with the list kept; a folder whose status fails is left out without a word.
Task<void> refreshJobs(AppModel& model);

// Why a file or disk-image job cannot be created yet, or none.
std::optional<QString> fileJobBlocker(const AppModel& model);

// Checks that `workspace` lies on none of the disks of `source` (each looked up on a worker, the
// source first): "Kies een map op een andere schijf." when they share one, the look-up's own
// failure when either cannot be named, "Kies eerst de bron voordat je een werkmap kiest."
// without a source.
Task<StorageResult<void>> checkWorkspaceOffSource(AppModel& model, std::optional<std::filesystem::path> source,
                                                  std::filesystem::path workspace);

// Creates a job of the chosen file in the workspace (checked again against the source's disks
// first) and starts its run; selects it and says so.
Task<void> createAndRun(AppModel& model);

// Starts the run of the job and its polling, unless the job already has a run task.
void startRun(AppModel& model, const LocalJobStatusReport& report);
// Reads one job's status and merges it; a failure changes nothing.
Task<void> refreshOne(AppModel& model, std::filesystem::path jobDirectory);
// Reads the job's status every pollInterval, after the previous read, until a listed report of
// that folder is terminal or the polling is stopped. Replaces an earlier polling of the folder.
void startPolling(AppModel& model, const std::filesystem::path& jobDirectory);
void stopPolling(AppModel& model, const QString& jobDirectory);

Task<void> pauseSelectedJob(AppModel& model);
Task<void> resumeSelectedJob(AppModel& model);
Task<void> cancelSelectedJob(AppModel& model);

// Merges one report into the list (replacing that job's report as the rule above allows, else
// appending it) and puts the list back in order.
void upsert(AppModel& model, const LocalJobStatusReport& report);

// The model's job list for the sidebar: one row a job, in the list's order. A change that keeps
// the same jobs (a merge) moves and changes rows in place; any other change (a reload, a new
// job) resets the rows.
class JobListModel final : public QAbstractListModel {
 public:
  // StateValueRole and PhaseValueRole give the enumerations' values as int, for the row's
  // delegate; OverallBasisPointsRole the progress as the engine reports it (unclamped).
  enum Role {
    JobIdRole = Qt::UserRole + 1,
    StateRole,
    JobDirectoryRole,
    UpdatedAtRole,
    StateValueRole,
    OverallBasisPointsRole,
    PhaseValueRole
  };

  explicit JobListModel(AppModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  void follow();

  AppModel& model_;
  std::vector<LocalJobStatusReport> shown_;
};

}  // namespace app
