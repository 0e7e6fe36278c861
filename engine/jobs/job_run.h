// Running a durable local job to its end, and steering it from other processes.
//
// One run per job: the running process holds "run.lock" in the job folder. The file carries
// the holder's RunLock record, and the holder keeps an flock on it for the life of the run, so
// that the kernel, not a process id read from the file, says whether the holder is alive: a
// lock left by a killed run (whatever it holds, whoever reuses its pid) is free and is taken
// over; a held lock is a live run. The record is written and flushed in a temporary file
// first and published by an exclusive rename, so "run.lock" never exists half written.
//
// A run decides from the last event what to do (nothing for a finished job; take over a
// finished report; restart an interrupted or retryable failed job), polls the control files
// once before the work and at each progress report of the work, and ends the job in one of
// its endings. Every change is an event committed by JobStore::commit.
//
// Pause and cancel are cooperative: the commands leave request files in the controls folder
// and never signal a process.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/json_stream.h"
#include "common/result.h"
#include "engine/jobs/job_controller.h"
#include "engine/jobs/job_records.h"
#include "engine/runs/run_output.h"
#include "platform/unique_fd.h"

namespace job_controller {

inline constexpr std::string_view kRunLockName = "run.lock";
inline constexpr std::string_view kPauseRequestName = "pause.request.json";
inline constexpr std::string_view kCancelRequestName = "cancel.request.json";
inline constexpr std::string_view kResumeReceiptName = "resume.receipt.json";
inline constexpr std::chrono::milliseconds kPausePollInterval{250};
// Attempts at the lock before giving up on a "run.lock" that keeps changing under the run.
inline constexpr int kRunLockAttempts = 64;
// A run.lock larger than this cannot be a record of ours; it is refused unread.
inline constexpr uint64_t kMaxRunLockBytes = 4096;

inline constexpr std::string_view kAlreadyRunning = "local job is already running in process ";
inline constexpr std::string_view kRunLockIncompatible = "local job run lock is not compatible JSON";
inline constexpr std::string_view kResultEscapes = "existing result escapes the immutable job output directory";
inline constexpr std::string_view kResultNotJson = "existing result is not valid JSON";
inline constexpr std::string_view kResultConflicts = "existing result conflicts with the immutable local job request";
inline constexpr std::string_view kCancelledMessage = "job cancelled by operator at a cooperative safe poll point";

// The run's hold on the job: the descriptor of "run.lock" with its flock, and the token
// written into it. Dropping it releases the lock: "run.lock" is removed only while it still
// names this run's file, then the flock goes with the descriptor.
class RunLockGuard {
 public:
  RunLockGuard() = default;
  RunLockGuard(RunLockGuard&&) noexcept = default;
  RunLockGuard& operator=(RunLockGuard&& other) noexcept;
  ~RunLockGuard() { release(); }

  void release();
  const std::string& token() const { return token_; }
  const RunLock& record() const { return record_; }

 private:
  friend common::Result<RunLockGuard> take_run_lock(const std::string& job_directory, const JobServices& services);
  std::string path_;
  std::string token_;
  RunLock record_;
  platform::UniqueFd fd_;
};

// Takes the job's run lock. A live holder: "local job is already running in process <pid>",
// with "local job run lock is not compatible JSON" when its record does not decode. A lock
// whose holder is gone is taken over whatever it holds. Anything but a regular file at
// "run.lock" is refused and left for the operator.
common::Result<RunLockGuard> take_run_lock(const std::string& job_directory, const JobServices& services = {});

// The stop reason of a cancelled run: "local job cancelled by operator", of its own error kind
// so that it is recognised through any context added on its way out, never by its text.
common::Error control_stop();
bool is_control_stop(const common::Error& error);

// Writes the request file `path` ("pause.request.json", "cancel.request.json") with `action`,
// create-new under the label "local job control request". A request that already stands is
// left with its time, and that is success.
common::Status create_control_request(const std::string& path, std::string_view action,
                                      const JobServices& services = {});

// Whether the JSON document in `bytes` is a finished report of `request`'s job: schema 2, its
// execution's operation, job id, operation id and "completed", its source's SHA-256. A document
// that is not JSON is the reader's error. Only those members are built; the rest is skipped.
common::Result<bool> existing_result_matches(json::ByteSource& bytes, const LocalJobRequest& request);

// The job's result: canonical path, size and SHA-256 of the report at `path`.
common::Result<LocalJobResultArtifact> result_artifact(const std::string& path);

// The code of a failed job's error, from the whole chain's text with A to Z lower-cased.
LocalJobErrorCode classify_failure(std::string_view chain);

// The overall basis points of a report of a work phase (combined_scan to publishing_report).
uint32_t overall_basis_points(LocalJobPhase phase, uint64_t completed, uint64_t total);

// What the work calls at each of its safe poll points; an error it returns is the work's own
// failure and stops it.
using JobProgressHook = std::function<common::Status(uint64_t completed, uint64_t total, LocalJobPhase phase)>;

// The progress hook of one run: polls the controls, keeps the run's snapshot current with
// every report, and commits a "progress" event at the end of a phase, on a phase change, on
// 268,435,456 units since the previous report, or on 100 basis points since the last progress
// the log holds (about one event per percent however small the reports).
class RunProgress {
 public:
  RunProgress(JobStore& store, LocalJobSnapshot& snapshot)
      : store_(store), snapshot_(snapshot), last_logged_basis_points_(snapshot.progress.overall_basis_points) {}
  common::Status report(uint64_t completed, uint64_t total, LocalJobPhase phase);
  JobProgressHook hook() {
    return [this](uint64_t c, uint64_t t, LocalJobPhase p) { return report(c, t, p); };
  }

 private:
  JobStore& store_;
  LocalJobSnapshot& snapshot_;
  uint32_t last_logged_basis_points_;
};

// The work a run performs. `prepare` builds its input from the request alone (a failure
// ends the job like a failure of the work); `run` does it in the outputs folder and returns
// the path of the report it published.
class LocalJobWork {
 public:
  virtual ~LocalJobWork() = default;
  virtual common::Status prepare(const LocalJobRequest& request) = 0;
  virtual common::Result<std::string> run(const run_output::RunOutputRoot& outputs,
                                          const JobProgressHook& progress) = 0;
};

// "local-job-run": opens the job, takes its run lock, runs it to one of its endings and
// returns the status report, built while the lock was held; the lock is released before
// this returns. An error means the outcome is not in the log (or the job could not be
// opened or locked).
common::Result<LocalJobStatusReport> run_local_job_with_host(const std::string& job_directory, LocalJobWork& work,
                                                             const JobServices& services = {});

// The three steering commands: open the job, refuse a terminal one ("cannot pause a terminal
// job", "cannot cancel a terminal job", "cannot resume a terminal job"), leave the request
// (or withdraw the pause and write the receipt) and return the status report built anew.
common::Result<LocalJobStatusReport> pause_local_job(const std::string& job_directory, const JobServices& services = {});
common::Result<LocalJobStatusReport> cancel_local_job(const std::string& job_directory,
                                                      const JobServices& services = {});
common::Result<LocalJobStatusReport> resume_local_job(const std::string& job_directory,
                                                      const JobServices& services = {});

}  // namespace job_controller
