// A finished diagnosis job turned into the recovery of one recording: its diagnosis report
// loaded, a default recording group chosen (the user may choose another), where the recovery
// stands as a phase with a status line, and the whole restore, which runs the four recovery
// steps (recovery_steps.h) one after the other from the first whose report is missing and stops
// with a message at the first that leaves none. Free functions on the model, GUI thread.
#pragma once

#include <QString>

#include <optional>

#include "app/base/core/task.h"
#include "app/records/engine/job_enums.h"
#include "app/records/engine/local_jobs.h"

namespace app {

class AppModel;

// Where a job's recovery stands; computed on request, never stored.
struct RecoveryWorkflowStatus {
  RecoveryWorkflowPhase phase = RecoveryWorkflowPhase::scanning;
  QString message;
  std::optional<QString> restoredVideoPath;  // the new BRAW, once the SDK passed it
  std::optional<bool> sdkValidationPassed;   // the SDK validation's verdict, once there is one
  bool operator==(const RecoveryWorkflowStatus&) const = default;
};

// Reads the job's diagnosis report (once per job) on a worker, keeps it and chooses the default
// group unless one is chosen: the engine's first selected group, else the first eligible group
// of the catalog, else none. A report that cannot be read safely is the alert; nothing is kept.
Task<void> loadDiagnosisSummary(AppModel& model, LocalJobStatusReport job);
// Chooses another group for the job, which drops the job's four recovery reports.
void selectRecoveryGroup(AppModel& model, int groupId, const LocalJobStatusReport& job);
// The first rule that applies: a running restore's phase; the SDK's verdict (with the preview or
// without); the synthesis; the extraction; the loaded diagnosis; a failed or cancelled job; the
// job's own phase.
RecoveryWorkflowStatus workflowStatus(const AppModel& model, const LocalJobStatusReport& job);
// The whole restore of the job's chosen group; one at a time in the whole model.
Task<void> restoreSelectedVideo(AppModel& model, LocalJobStatusReport job);

}  // namespace app
