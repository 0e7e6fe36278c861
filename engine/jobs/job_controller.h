// A durable local job: one folder below <jobs root>/jobs holding everything the job is.
//
//   <root>/jobs/<job id>/request.json       the immutable request, created new
//                        events/NNNN.json   the append-only log, one create-new file per event
//                        snapshot.json      cache of the last event's snapshot, replaced whole
//                        outputs/           the job's result
//                        controls/          pause and cancel requests, the resume receipt
//                        run.lock           present while a run holds the job
//
// A job comes into being whole or not at all: it is built in a hidden staging folder
// ".<id>.creating-<random>" beside its final place, every file and folder flushed, and is then
// given its name by one exclusive rename. A process killed at any point leaves either no
// visible job or a complete one; a staging folder it leaves is hidden, and hidden entries of
// jobs are never jobs. The log is the authority: a job's state is the snapshot of its last
// event, rebuilt by reading the log file by file (memory stays flat however long the log).
//
// Every job command other than creation opens the job with JobStore::open first. Only
// creation and the run that holds the run lock commit events, so each log has one writer;
// readers take no lock and never write.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/jobs/job_records.h"
#include "engine/sources/source.h"
#include "platform/file_system.h"

namespace job_controller {

// The services job code runs on: the real file system and clock unless a test hands in its own.
struct JobServices {
  platform::FileSystem* fs = nullptr;                        // nullptr: the real file system
  std::function<std::chrono::system_clock::time_point()> clock;  // empty: the system clock
  // The wait between two looks at the controls while a job is paused; empty: the real sleep,
  // resumed after a signal until the whole time has passed.
  std::function<void(std::chrono::milliseconds)> sleep;

  platform::FileSystem& file_system() const;
  common::Result<uint64_t> now_unix_milliseconds() const;
  void pause_for(std::chrono::milliseconds duration) const;
};

// Milliseconds since the Unix epoch of `now`: "system clock is before Unix epoch" before it,
// "Unix millisecond timestamp exceeds u64" where the value does not fit.
common::Result<uint64_t> unix_milliseconds(std::chrono::system_clock::time_point now);
common::Result<uint64_t> unix_milliseconds();

// A fresh random job id: a lower-case canonical UUID (version 4).
common::Result<std::string> new_job_id();

// Folder checks. canonical_existing_directory: "cannot resolve {label}" (system error as
// cause), "{label} must be an existing directory". ensure_child_directory creates the child
// when missing and requires it to resolve directly inside the parent ("{name} directory
// escapes its application-owned parent"); canonical_child_directory creates nothing
// ("{name} directory escapes its immutable job directory").
common::Result<std::string> canonical_existing_directory(const std::string& path, std::string_view label);
common::Result<std::string> ensure_child_directory(const std::string& parent, std::string_view name,
                                                   platform::FileSystem& fs);
common::Result<std::string> canonical_child_directory(const std::string& parent, std::string_view name);

// The request's record of the open source: its canonical path (which must still name the
// file the source holds open, and be valid UTF-8, so that a run opens this file and no
// other), its length at opening and `sha256`.
common::Result<ImmutableSourceLocation> immutable_source_location(const source::FileSource& source,
                                                                  const std::string& sha256);

// Removes the folder it holds, with everything in it, when dropped while armed; errors of the
// removal are ignored. It runs only in a living process: what a killed process leaves is
// kept out of sight by the staging name instead.
class NewJobDirectoryGuard {
 public:
  explicit NewJobDirectoryGuard(std::string path) : path_(std::move(path)) {}
  NewJobDirectoryGuard(const NewJobDirectoryGuard&) = delete;
  NewJobDirectoryGuard& operator=(const NewJobDirectoryGuard&) = delete;
  ~NewJobDirectoryGuard();
  void disarm() { armed_ = false; }

 private:
  std::string path_;
  bool armed_ = true;
};

// `folder` joined with the file name `name`.
std::string path_in(const std::string& folder, std::string_view name);
// "Exists" for the control and result files: the metadata of `path` can be read.
bool file_present(const std::string& path);

// "00000000000000000007.json".
std::string event_file_name(uint64_t sequence);

// What a pass over the log found: the number of events and the last one's snapshot.
struct EventLogSummary {
  uint64_t event_count = 0;
  std::optional<LocalJobSnapshot> last_snapshot;
};

// Reads and validates the log in `events_directory` file by file, handing each event to
// `visit` (may be empty) and keeping only the count and the last snapshot. Files whose name
// has the extension "json" are events, in ascending byte order of their names; each must be a
// regular file of at most kMaxRecordFileBytes holding one event ("append-only local job event
// is not compatible JSON" with the cause), of schema 1, whose sequence is its position, whose
// snapshot's revision is its sequence and whose snapshot names `job_id` ("local job event log
// is non-contiguous or identity-mismatched").
common::Result<EventLogSummary> scan_events(const std::string& events_directory, std::string_view job_id,
                                            const std::function<common::Status(const LocalJobEvent&)>& visit);
// The whole log in order, for callers that want every event (small logs, tests).
common::Result<std::vector<LocalJobEvent>> load_events(const std::string& events_directory,
                                                       std::string_view job_id);

// One opened job.
struct JobStore {
  std::string job_directory;
  std::string events_directory;
  std::string outputs_directory;
  std::string controls_directory;
  LocalJobRequest request;
  uint64_t event_count = 0;
  JobServices services;
  // Whether abandoned temporaries of the job's writers were removed by this store.
  bool temporaries_swept = false;

  // Resolves the folder and its three sub-folders, reads request.json strictly ("local job
  // request is not compatible JSON"), requires schema 1, names that pass the name check and a
  // job id equal to the folder's name ("local job request identity does not match its
  // directory"), and validates the log.
  static common::Result<JobStore> open(const std::string& job_directory, JobServices services = {});

  // Appends one event carrying `snapshot` (its revision, time and control flags set here),
  // makes it durable, then replaces snapshot.json; the event counts only once both are done.
  common::Status commit(LocalJobEventKind kind, std::string_view message, LocalJobSnapshot snapshot);

  // The snapshot of the last event, read from the log ("local job has no durable creation
  // event" for an empty one). snapshot.json is never consulted. A log is not taken on its word:
  // a completed snapshot is refused unless its result is this job's expected report in its
  // outputs folder, a regular file with the size and SHA-256 the event records ("local job
  // result {path} is not its report in {outputs folder}", "local job result {path} does not
  // have the size and SHA-256 its completed event records").
  common::Result<LocalJobSnapshot> latest_snapshot() const;

  // The status report, rebuilt from the log and the control files. Writes nothing.
  common::Result<LocalJobStatusReport> status() const;

  // --- Used by the run that holds the run lock (engine/jobs/job_run.h).

  // The job's expected report in its outputs folder, when one stands there: nothing when
  // there is none, its artifact when it is this job's finished report, otherwise the error
  // that says why it is not ("existing result escapes the immutable job output directory",
  // "existing result is not valid JSON", "existing result conflicts with the immutable local
  // job request"). A file larger than the request's report ceiling is a conflict, unread.
  common::Result<std::optional<LocalJobResultArtifact>> discover_completed_result() const;

  // The poll at a safe point: the error of control_stop() when a cancel request stands; with a
  // pause request, commits "paused", waits (250 ms between looks) until the request is
  // withdrawn, then commits "resumed" with the state before the pause. `snapshot` is the run's.
  common::Status handle_controls(LocalJobSnapshot& snapshot);

  // The endings of a run that did not complete: "cancelled" (a stop asked for by the
  // operator, or a cancel request standing now) or "failed" with the code the error's text
  // gives; and "failed" for a result that is not this job's, never retried. Each commits its
  // event and returns the status report.
  common::Result<LocalJobStatusReport> finish_control_or_failure(LocalJobSnapshot& snapshot,
                                                                 const common::Error& error);
  common::Result<LocalJobStatusReport> finish_result_conflict(LocalJobSnapshot& snapshot,
                                                              const common::Error& error);
};

// Checks, before any work, that a job `job_id` can be created below `jobs_root`: the root
// resolves to a folder with a UTF-8 path, jobs is (or is made) a folder directly inside it,
// and nothing stands at jobs/<job_id> ("cannot create new job directory {path}", EEXIST as
// cause). Returns the canonical jobs folder.
common::Result<std::string> prepare_jobs_folder(const std::string& jobs_root, std::string_view job_id,
                                                const JobServices& services = {});

// Creates the job of the complete `request` below `jobs_root` and returns its status report.
// The request's names and limits are checked first.
common::Result<LocalJobStatusReport> initialize_local_job(const std::string& jobs_root,
                                                          const LocalJobRequest& request,
                                                          const JobServices& services = {});

// The report as one pretty JSON document, or as the text block, appended to `out`.
common::Status print_local_job_status(const LocalJobStatusReport& report, bool json, std::string& out);

}  // namespace job_controller
