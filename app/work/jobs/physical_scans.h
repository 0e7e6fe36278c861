// The helper's physical scans as the model follows them: starting a read-only scan of the
// selected disk behind its preflight and the helper gate, the list of the helper's scan jobs,
// one poll loop per running job, the merge of every status reply with what it sets off, and
// cancelling and resuming. Free functions on the model, on the GUI thread; every helper call
// runs on a worker with a client of its own.
#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "app/base/core/task.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// How long a poll loop waits after a reply before it asks again.
inline constexpr std::chrono::seconds physicalJobPollInterval{1};

// Starts a read-only scan of the selected disk (extending the scan `extendScanJobId` from its
// checkpoint when given), selects it and follows it. Reports through notice and globalError; a
// helper refusing for want of disk access asks for it instead.
Task<void> startSelectedPhysicalScan(AppModel& model, std::optional<QString> extendScanJobId);

// Replaces the scan list by the helper's (only with a verified helper connection), follows
// every job that has not ended and merges the extractions of every completed scan, one
// listing after the other.
Task<void> refreshPhysicalScanJobs(AppModel& model);

// Merges one status reply: in place for a listed job, at the front for another; the job is in
// reach again, its read rate sampled; a disk that fell away during the scan is recorded once;
// a completed scan the wizard waits for starts the wizard's finish once.
void upsertPhysicalScan(AppModel& model, const helper_protocol::HelperPhysicalScanStatusResponse& status);

// Follows `jobId`: a status query one interval after the previous reply until the job ends, a
// query fails or the loop is replaced. Starting it again replaces the loop of that job.
void startPhysicalScanPolling(AppModel& model, const QString& jobId);

// Asks the helper to cancel the job and merges its reply; the job's loop goes on until the
// helper reports an end.
Task<void> cancelPhysicalScan(AppModel& model, QString jobId);

// Resumes the job from its checkpoint, arms the wizard's finish for it and follows it again.
Task<void> resumePhysicalScan(AppModel& model, QString jobId);

}  // namespace app
