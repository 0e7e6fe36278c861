// The records of a durable local job, as its files hold them: the immutable request
// (request.json), the events of its append-only log (events/<20-digit sequence>.json), the
// snapshot carried by every event and cached in snapshot.json, and the status report every
// job command prints. Each record is declared once (common/json_record.h); its writers and
// its strict reader come from that declaration, so an unknown, missing or repeated key, or a
// value of the wrong type, is refused the same way everywhere.
//
// The application decodes these documents too: every key, enumeration name and key order
// here is a contract with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json_record.h"
#include "common/result.h"

namespace job_controller {

// The one kind of job.
inline constexpr std::string_view kVideoDiagnosisOperation = "run_video_diagnosis_job_v2";
inline constexpr std::string_view kReadOnlyRetainedOpenMode = "read-only-retained-during-execution";
inline constexpr std::string_view kResumePolicy =
    "restart_current_idempotent_phase_after_revalidating_all_inputs";
inline constexpr std::string_view kResultKind = "video_diagnosis_job_report_schema_2";

enum class LocalJobSourceKind { regular_file, forensic_image, physical_device };
inline constexpr auto kSourceKinds = json::enum_table<LocalJobSourceKind>({
    {LocalJobSourceKind::regular_file, "regular_file"},
    {LocalJobSourceKind::forensic_image, "forensic_image"},
    {LocalJobSourceKind::physical_device, "physical_device"},
});
constexpr auto json_form(json::tag<LocalJobSourceKind>) { return kSourceKinds; }

// Where a job's source is and what it was at creation.
struct ImmutableSourceLocation {
  std::string canonical_path;
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string open_mode{kReadOnlyRetainedOpenMode};
  friend bool operator==(const ImmutableSourceLocation&, const ImmutableSourceLocation&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ImmutableSourceLocation>) {
  using R = json::declared<ImmutableSourceLocation, N>;
  return json::record<R>("ImmutableSourceLocation", json::required("canonical_path", &R::canonical_path),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("open_mode", &R::open_mode))
      .strict()
      .objects_only();
}

struct LocalJobRequest {
  uint32_t schema_version = 1;
  std::string job_id;
  std::string plan_id;
  std::string operation_id;
  std::string operation{kVideoDiagnosisOperation};
  std::string output_role;
  std::string expected_result_filename;
  ImmutableSourceLocation source;
  LocalJobSourceKind source_kind = LocalJobSourceKind::regular_file;
  // The eight limits of the diagnosis, recorded at creation and used by every run; they
  // stand after "source_kind" in the order of the job report's execution record.
  uint64_t chunk_size_bytes = 0;
  uint64_t maximum_candidates = 0;
  uint64_t sector_size_bytes = 0;
  uint64_t maximum_inter_frame_gap_bytes = 0;
  uint64_t minimum_selected_group_frames = 0;
  uint64_t maximum_selected_groups = 0;
  uint64_t maximum_preview_evidence_entries = 0;
  uint64_t maximum_job_report_bytes = 0;
  uint64_t created_at_unix_milliseconds = 0;
  friend bool operator==(const LocalJobRequest&, const LocalJobRequest&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobRequest>) {
  using R = json::declared<LocalJobRequest, N>;
  return json::record<R>(
             "LocalJobRequest", json::required("schema_version", &R::schema_version),
             json::required("job_id", &R::job_id), json::required("plan_id", &R::plan_id),
             json::required("operation_id", &R::operation_id), json::required("operation", &R::operation),
             json::required("output_role", &R::output_role),
             json::required("expected_result_filename", &R::expected_result_filename),
             json::required("source", &R::source), json::required("source_kind", &R::source_kind),
             json::required("chunk_size_bytes", &R::chunk_size_bytes),
             json::required("maximum_candidates", &R::maximum_candidates),
             json::required("sector_size_bytes", &R::sector_size_bytes),
             json::required("maximum_inter_frame_gap_bytes", &R::maximum_inter_frame_gap_bytes),
             json::required("minimum_selected_group_frames", &R::minimum_selected_group_frames),
             json::required("maximum_selected_groups", &R::maximum_selected_groups),
             json::required("maximum_preview_evidence_entries", &R::maximum_preview_evidence_entries),
             json::required("maximum_job_report_bytes", &R::maximum_job_report_bytes),
             json::required("created_at_unix_milliseconds", &R::created_at_unix_milliseconds))
      .strict()
      .objects_only();
}

// Bounds refused when a job is created, before the source is read: a chunk is allocated
// whole, the scan needs a sector size that is a power of two, the candidates are held in
// memory, and the report ceiling holds the smallest form of the most candidates a job may keep
// (the report is written as a stream, so its ceiling bounds the file, not memory).
inline constexpr uint64_t kMaxChunkSizeBytes = 268'435'456;
inline constexpr uint64_t kMaxJobReportBytes = 17'179'869'184;
inline constexpr uint64_t kMaxCandidates = 16'777'216;
common::Status check_limits(const LocalJobRequest& request);

// The ids that become file names (job, plan and operation ids, output role), checked as one
// name component each.
common::Status check_request_names(const LocalJobRequest& request);

// `recovery-run-<plan>-<operation>-<role>.json`.
std::string expected_result_filename(std::string_view plan_id, std::string_view operation_id,
                                     std::string_view output_role);

enum class LocalJobState { created, queued, running, paused, completed, cancelled, failed };
inline constexpr auto kStates = json::enum_table<LocalJobState>({
    {LocalJobState::created, "created", "Created"},
    {LocalJobState::queued, "queued", "Queued"},
    {LocalJobState::running, "running", "Running"},
    {LocalJobState::paused, "paused", "Paused"},
    {LocalJobState::completed, "completed", "Completed"},
    {LocalJobState::cancelled, "cancelled", "Cancelled"},
    {LocalJobState::failed, "failed", "Failed"},
});
constexpr auto json_form(json::tag<LocalJobState>) { return kStates; }
inline bool is_terminal(LocalJobState s) {
  return s == LocalJobState::completed || s == LocalJobState::cancelled || s == LocalJobState::failed;
}

enum class LocalJobPhase {
  created,
  combined_scan,
  structure_parsing,
  post_parse_hash,
  cataloging,
  preview_evidence,
  final_source_hash,
  publishing_report,
  finished,
};
inline constexpr auto kPhases = json::enum_table<LocalJobPhase>({
    {LocalJobPhase::created, "created", "Created"},
    {LocalJobPhase::combined_scan, "combined_scan", "CombinedScan"},
    {LocalJobPhase::structure_parsing, "structure_parsing", "StructureParsing"},
    {LocalJobPhase::post_parse_hash, "post_parse_hash", "PostParseHash"},
    {LocalJobPhase::cataloging, "cataloging", "Cataloging"},
    {LocalJobPhase::preview_evidence, "preview_evidence", "PreviewEvidence"},
    {LocalJobPhase::final_source_hash, "final_source_hash", "FinalSourceHash"},
    {LocalJobPhase::publishing_report, "publishing_report", "PublishingReport"},
    {LocalJobPhase::finished, "finished", "Finished"},
});
constexpr auto json_form(json::tag<LocalJobPhase>) { return kPhases; }

struct LocalJobProgress {
  LocalJobPhase phase = LocalJobPhase::created;
  uint64_t phase_completed_units = 0;
  uint64_t phase_total_units = 1;
  double phase_fraction = 0.0;
  uint32_t overall_basis_points = 0;
  friend bool operator==(const LocalJobProgress&, const LocalJobProgress&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobProgress>) {
  using R = json::declared<LocalJobProgress, N>;
  return json::record<R>("LocalJobProgress", json::required("phase", &R::phase),
                         json::required("phase_completed_units", &R::phase_completed_units),
                         json::required("phase_total_units", &R::phase_total_units),
                         json::required("phase_fraction", &R::phase_fraction),
                         json::required("overall_basis_points", &R::overall_basis_points))
      .strict()
      .objects_only();
}

enum class LocalJobErrorCode { source_or_dependency_changed, execution_failed, cancelled_by_operator, result_conflict };
inline constexpr auto kErrorCodes = json::enum_table<LocalJobErrorCode>({
    {LocalJobErrorCode::source_or_dependency_changed, "source_or_dependency_changed", "SourceOrDependencyChanged"},
    {LocalJobErrorCode::execution_failed, "execution_failed", "ExecutionFailed"},
    {LocalJobErrorCode::cancelled_by_operator, "cancelled_by_operator", "CancelledByOperator"},
    {LocalJobErrorCode::result_conflict, "result_conflict", "ResultConflict"},
});
constexpr auto json_form(json::tag<LocalJobErrorCode>) { return kErrorCodes; }

struct LocalJobError {
  LocalJobErrorCode code = LocalJobErrorCode::execution_failed;
  std::string message;
  bool retryable = true;
  friend bool operator==(const LocalJobError&, const LocalJobError&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobError>) {
  using R = json::declared<LocalJobError, N>;
  return json::record<R>("LocalJobError", json::required("code", &R::code), json::required("message", &R::message),
                         json::required("retryable", &R::retryable))
      .strict()
      .objects_only();
}

struct LocalJobResultArtifact {
  std::string canonical_path;
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string kind{kResultKind};
  friend bool operator==(const LocalJobResultArtifact&, const LocalJobResultArtifact&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobResultArtifact>) {
  using R = json::declared<LocalJobResultArtifact, N>;
  return json::record<R>("LocalJobResultArtifact", json::required("canonical_path", &R::canonical_path),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("kind", &R::kind))
      .strict()
      .objects_only();
}

struct LocalJobSnapshot {
  uint32_t schema_version = 1;
  std::string job_id;
  uint64_t revision = 0;
  LocalJobState state = LocalJobState::created;
  LocalJobProgress progress;
  uint32_t restart_count = 0;
  bool resumable = true;
  std::string resume_policy{kResumePolicy};
  bool pause_requested = false;
  bool cancel_requested = false;
  std::optional<LocalJobResultArtifact> result;
  std::optional<LocalJobError> error;
  uint64_t updated_at_unix_milliseconds = 0;
  friend bool operator==(const LocalJobSnapshot&, const LocalJobSnapshot&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobSnapshot>) {
  using R = json::declared<LocalJobSnapshot, N>;
  return json::record<R>("LocalJobSnapshot", json::required("schema_version", &R::schema_version),
                         json::required("job_id", &R::job_id), json::required("revision", &R::revision),
                         json::required("state", &R::state), json::required("progress", &R::progress),
                         json::required("restart_count", &R::restart_count),
                         json::required("resumable", &R::resumable),
                         json::required("resume_policy", &R::resume_policy),
                         json::required("pause_requested", &R::pause_requested),
                         json::required("cancel_requested", &R::cancel_requested),
                         json::optional("result", &R::result), json::optional("error", &R::error),
                         json::required("updated_at_unix_milliseconds", &R::updated_at_unix_milliseconds))
      .strict()
      .objects_only();
}

enum class LocalJobEventKind { created, restarted, state_changed, progress, paused, resumed, completed, cancelled, failed };
inline constexpr auto kEventKinds = json::enum_table<LocalJobEventKind>({
    {LocalJobEventKind::created, "created"},
    {LocalJobEventKind::restarted, "restarted"},
    {LocalJobEventKind::state_changed, "state_changed"},
    {LocalJobEventKind::progress, "progress"},
    {LocalJobEventKind::paused, "paused"},
    {LocalJobEventKind::resumed, "resumed"},
    {LocalJobEventKind::completed, "completed"},
    {LocalJobEventKind::cancelled, "cancelled"},
    {LocalJobEventKind::failed, "failed"},
});
constexpr auto json_form(json::tag<LocalJobEventKind>) { return kEventKinds; }

struct LocalJobEvent {
  uint32_t schema_version = 1;
  uint64_t sequence = 0;
  uint64_t recorded_at_unix_milliseconds = 0;
  LocalJobEventKind kind = LocalJobEventKind::created;
  std::string message;
  LocalJobSnapshot snapshot;
  friend bool operator==(const LocalJobEvent&, const LocalJobEvent&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobEvent>) {
  using R = json::declared<LocalJobEvent, N>;
  return json::record<R>("LocalJobEvent", json::required("schema_version", &R::schema_version),
                         json::required("sequence", &R::sequence),
                         json::required("recorded_at_unix_milliseconds", &R::recorded_at_unix_milliseconds),
                         json::required("kind", &R::kind), json::required("message", &R::message),
                         json::required("snapshot", &R::snapshot))
      .strict()
      .objects_only();
}

struct LocalJobControls {
  bool pause_requested = false;
  bool cancel_requested = false;
  bool run_lock_present = false;
  friend bool operator==(const LocalJobControls&, const LocalJobControls&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobControls>) {
  using R = json::declared<LocalJobControls, N>;
  return json::record<R>("LocalJobControls", json::required("pause_requested", &R::pause_requested),
                         json::required("cancel_requested", &R::cancel_requested),
                         json::required("run_lock_present", &R::run_lock_present))
      .strict()
      .objects_only();
}

// The document every job command prints.
struct LocalJobStatusReport {
  uint32_t schema_version = 1;
  std::string job_directory;
  std::string request_path;
  std::string snapshot_path;
  std::string events_directory;
  std::string outputs_directory;
  uint64_t event_count = 0;
  bool event_log_is_authoritative = true;
  bool snapshot_is_rebuildable_cache = true;
  LocalJobRequest request;
  LocalJobSnapshot snapshot;
  LocalJobControls controls;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobStatusReport>) {
  using R = json::declared<LocalJobStatusReport, N>;
  return json::record<R>("LocalJobStatusReport", json::required("schema_version", &R::schema_version),
                         json::required("job_directory", &R::job_directory),
                         json::required("request_path", &R::request_path),
                         json::required("snapshot_path", &R::snapshot_path),
                         json::required("events_directory", &R::events_directory),
                         json::required("outputs_directory", &R::outputs_directory),
                         json::required("event_count", &R::event_count),
                         json::required("event_log_is_authoritative", &R::event_log_is_authoritative),
                         json::required("snapshot_is_rebuildable_cache", &R::snapshot_is_rebuildable_cache),
                         json::required("request", &R::request), json::required("snapshot", &R::snapshot),
                         json::required("controls", &R::controls))
      .strict()
      .objects_only();
}

// The record in "run.lock": who holds the job's run lock. Written compact on one line with a
// final line feed; "schema_version" is written 1 and not checked when read.
struct RunLock {
  uint32_t schema_version = 1;
  uint32_t process_id = 0;
  std::string token;  // "<pid>-<unix ms when the run began to take the lock>"
  uint64_t acquired_at_unix_milliseconds = 0;
  friend bool operator==(const RunLock&, const RunLock&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<RunLock>) {
  using R = json::declared<RunLock, N>;
  return json::record<R>("RunLock", json::required("schema_version", &R::schema_version),
                         json::required("process_id", &R::process_id), json::required("token", &R::token),
                         json::required("acquired_at_unix_milliseconds", &R::acquired_at_unix_milliseconds))
      .strict()
      .objects_only();
}

// The content of "pause.request.json", "cancel.request.json" and "resume.receipt.json": a
// record for people; the engine only asks whether the request files exist.
struct LocalJobControlRequest {
  uint32_t schema_version = 1;
  std::string action;  // "pause", "cancel", "resume"
  uint64_t requested_at_unix_milliseconds = 0;
  friend bool operator==(const LocalJobControlRequest&, const LocalJobControlRequest&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobControlRequest>) {
  using R = json::declared<LocalJobControlRequest, N>;
  return json::record<R>("LocalJobControlRequest", json::required("schema_version", &R::schema_version),
                         json::required("action", &R::action),
                         json::required("requested_at_unix_milliseconds", &R::requested_at_unix_milliseconds))
      .strict()
      .objects_only();
}

// Each record file the engine reads back is at most this large; a bigger one is refused
// unread.
inline constexpr uint64_t kMaxRecordFileBytes = 1'048'576;

// The strict readers of the request and of one event: one JSON document, white space after
// it at most. The message is the reader's own ("unknown field `x`, expected ...", "invalid
// type: ..., expected struct LocalJobRequest" ...).
common::Result<LocalJobRequest> parse_request(std::string_view text);
common::Result<LocalJobEvent> parse_event(std::string_view text);
common::Result<RunLock> parse_run_lock(std::string_view text);

// The documents as the files hold them: pretty JSON and one final line feed.
std::string request_text(const LocalJobRequest& request);
std::string event_text(const LocalJobEvent& event);
// The run lock as "run.lock" holds it: compact JSON and one line feed.
std::string run_lock_text(const RunLock& lock);
json::Value snapshot_json(const LocalJobSnapshot& snapshot);
std::string status_report_text(const LocalJobStatusReport& report);

}  // namespace job_controller

JSON_RECORD_EXTERN(job_controller::ImmutableSourceLocation)
JSON_RECORD_EXTERN(job_controller::LocalJobRequest)
JSON_RECORD_EXTERN(job_controller::LocalJobProgress)
JSON_RECORD_EXTERN(job_controller::LocalJobError)
JSON_RECORD_EXTERN(job_controller::LocalJobResultArtifact)
JSON_RECORD_EXTERN(job_controller::LocalJobSnapshot)
JSON_RECORD_EXTERN(job_controller::LocalJobEvent)
JSON_RECORD_EXTERN(job_controller::LocalJobControls)
JSON_RECORD_EXTERN(job_controller::LocalJobStatusReport)
