/*
 * Turns the job records into the text their files and the status command hold, reads that text
 * back, and checks the values of a request. Reading goes through one template that accepts exactly
 * one JSON document, while writing goes through the records' own declarations, so both sides share
 * one set of keys. Parsing applies neither the limit check nor the name check, so a caller that
 * needs them runs them on the parsed request. The functions keep no state and open no files.
 */
#include "engine/jobs/job_records.h"

#include <cinttypes>
#include <cstdio>

#include "common/json_stream.h"
#include "engine/runs/run_output.h"
#include "engine/sources/name_component.h"

namespace job_controller {

using common::Error;
using common::ErrorKind;
using common::Status;

namespace {

// Reads into a local record and returns it only after both steps succeed, so a caller never sees a
// half-filled one.
template <typename T>
common::Result<T> parse_one(std::string_view text) {
  json::TextByteSource bytes(text);
  json::StreamReader in(bytes);
  T out{};
  TRY(json::read(in, out));
  // Without this step, text after the first document would be ignored instead of refused.
  TRY(in.finish());
  return out;
}

Status refuse_limit(std::string message) { return Error(std::move(message), ErrorKind::invalid_input); }

}  // namespace

// Stops at the first limit out of range, so the message names just that one. The gap, group and
// preview limits are not bounded here.
Status check_limits(const LocalJobRequest& r) {
  if (r.chunk_size_bytes == 0 || r.chunk_size_bytes > kMaxChunkSizeBytes)
    return refuse_limit("chunk size must be 1 to " + std::to_string(kMaxChunkSizeBytes) + " bytes, not " +
                        std::to_string(r.chunk_size_bytes));
  // A power of two shares no bit with the number below it: 512 & 511 is 0 and passes, 520 & 519 is
  // 512 and is refused. Zero would also give 0, hence its own test.
  if (r.sector_size_bytes == 0 || (r.sector_size_bytes & (r.sector_size_bytes - 1)) != 0)
    return refuse_limit("sector size must be a non-zero power of two, not " + std::to_string(r.sector_size_bytes));
  if (r.maximum_job_report_bytes == 0 || r.maximum_job_report_bytes > kMaxJobReportBytes)
    return refuse_limit("maximum job report size must be 1 to " + std::to_string(kMaxJobReportBytes) +
                        " bytes, not " + std::to_string(r.maximum_job_report_bytes));
  // Zero candidates is accepted, unlike a zero chunk or report size.
  if (r.maximum_candidates > kMaxCandidates)
    return refuse_limit("maximum candidates must be at most " + std::to_string(kMaxCandidates) + ", not " +
                        std::to_string(r.maximum_candidates));
  return common::ok();
}

Status check_request_names(const LocalJobRequest& r) {
  TRY(artifact::check_name_component(r.job_id, "job id"));
  TRY(artifact::check_name_component(r.plan_id, "plan id"));
  TRY(artifact::check_name_component(r.operation_id, "operation id"));
  TRY(artifact::check_name_component(r.output_role, "output role"));
  return common::ok();
}

// The job id is not part of the name, so jobs with the same plan, operation and role expect the
// same file name, each in its own outputs folder.
std::string expected_result_filename(std::string_view plan_id, std::string_view operation_id,
                                     std::string_view output_role) {
  return run_output::run_file_name(plan_id, operation_id, output_role, ".json");
}

common::Result<LocalJobRequest> parse_request(std::string_view text) { return parse_one<LocalJobRequest>(text); }

common::Result<LocalJobEvent> parse_event(std::string_view text) { return parse_one<LocalJobEvent>(text); }
common::Result<RunLock> parse_run_lock(std::string_view text) { return parse_one<RunLock>(text); }
std::string run_lock_text(const RunLock& lock) { return json::write_compact(json::to_json(lock)); }

std::string request_text(const LocalJobRequest& request) { return json::write_pretty(json::to_json(request)); }

std::string event_text(const LocalJobEvent& event) { return json::write_pretty(json::to_json(event)); }

json::Value snapshot_json(const LocalJobSnapshot& snapshot) { return json::to_json(snapshot); }

std::string status_report_text(const LocalJobStatusReport& report) {
  const LocalJobSnapshot& s = report.snapshot;
  char progress[48];
  // Basis points are hundredths of a percent: 1205 gives 12 and 5, printed as "12.05". Without the
  // zero padding it would read "12.5".
  std::snprintf(progress, sizeof progress, "%" PRIu32 ".%02" PRIu32, s.progress.overall_basis_points / 100,
                s.progress.overall_basis_points % 100);
  std::string out = "Reelkeep local job controller\n\n";
  out += "Job: " + s.job_id + "\n";
  out += "State: " + std::string(kStates.display(s.state)) + "\n";
  out += "Phase: " + std::string(kPhases.display(s.progress.phase)) + "\n";
  out += "Progress: " + std::string(progress) + "%\n";
  out += "Events: " + std::to_string(report.event_count) + "\n";
  out += "Restart count: " + std::to_string(s.restart_count) + "\n";
  // Both flags come from the report's controls, not from the snapshot, whose copies date from its
  // last event.
  out += std::string("Pause requested: ") + (report.controls.pause_requested ? "true" : "false") + "\n";
  out += std::string("Cancel requested: ") + (report.controls.cancel_requested ? "true" : "false") + "\n";
  if (s.result) {
    out += "Result: " + s.result->canonical_path + "\n";
    out += "Result SHA-256: " + s.result->sha256 + "\n";
  }
  if (s.error) {
    out += "Error code: " + std::string(kErrorCodes.display(s.error->code)) + "\n";
    out += "Error: " + s.error->message + "\n";
  }
  out += "Job directory: " + report.job_directory + "\n";
  return out;
}

}  // namespace job_controller

// These are the same records as in the JSON_RECORD_EXTERN list that ends the header; keep the two
// lists in step.
JSON_RECORD_INSTANTIATE(job_controller::ImmutableSourceLocation)
JSON_RECORD_INSTANTIATE(job_controller::LocalJobRequest)
JSON_RECORD_INSTANTIATE(job_controller::LocalJobProgress)
JSON_RECORD_INSTANTIATE(job_controller::LocalJobError)
JSON_RECORD_INSTANTIATE(job_controller::LocalJobResultArtifact)
JSON_RECORD_INSTANTIATE(job_controller::LocalJobSnapshot)
JSON_RECORD_INSTANTIATE(job_controller::LocalJobEvent)
JSON_RECORD_INSTANTIATE(job_controller::LocalJobControls)
JSON_RECORD_INSTANTIATE(job_controller::LocalJobStatusReport)
