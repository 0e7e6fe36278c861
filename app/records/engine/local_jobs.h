// The status report every local-job command of the engine prints ("local-job-create", "-run",
// "-status", "-pause", "-resume", "-cancel"), as the application reads it (engine_document.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/records/engine/engine_document.h"
#include "app/records/engine/job_enums.h"

namespace app {

// A source as the engine pinned it when the job was created.
struct ImmutableSourceLocation {
  std::string canonicalPath;
  // A whole number written as 5.0 is read as 5; a fraction, a negative number or one beyond 64
  // bits fails the whole report.
  uint64_t sizeBytes = 0;
  // Carried as text: neither its length nor its digits are checked on reading.
  std::string sha256;
  std::string openMode;
  friend bool operator==(const ImmutableSourceLocation&, const ImmutableSourceLocation&) = default;
};
// N is defaulted, so a caller need not state it. It makes R a dependent type, so the member names
// below are looked up when the template is instantiated rather than where it is written.
template <int N = 0>
constexpr auto json_record(json::tag<ImmutableSourceLocation>) {
  using R = json::declared<ImmutableSourceLocation, N>;
  // The names here are matched against converted keys: "canonical_path" splits into "canonical"
  // and "path" and becomes "canonicalPath". A key without an underscore is compared unchanged, so
  // "sha256" matches and "SHA256" does not.
  return engineRecord<R>("ImmutableSourceLocation", json::required("canonicalPath", &R::canonicalPath),
                         json::required("sizeBytes", &R::sizeBytes), json::required("sha256", &R::sha256),
                         json::required("openMode", &R::openMode));
}

// The job's immutable request; its further keys are not read.
struct LocalJobRequest {
  // Read but not compared with any supported version; a caller that depends on one must check it.
  // The snapshot and the report each carry their own.
  int64_t schemaVersion = 0;
  std::string jobId;
  std::string operation;
  std::string expectedResultFilename;
  ImmutableSourceLocation source;
  // The initial value never stands in for a missing key, because the key is required. Only
  // "regular_file" and "forensic_image" are accepted; the command line's "regular-file" fails the
  // report.
  JobSourceKind sourceKind = JobSourceKind::regularFile;
  uint64_t createdAtUnixMilliseconds = 0;
  friend bool operator==(const LocalJobRequest&, const LocalJobRequest&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobRequest>) {
  using R = json::declared<LocalJobRequest, N>;
  return engineRecord<R>("LocalJobRequest", json::required("schemaVersion", &R::schemaVersion),
                         json::required("jobId", &R::jobId), json::required("operation", &R::operation),
                         json::required("expectedResultFilename", &R::expectedResultFilename),
                         json::required("source", &R::source), json::required("sourceKind", &R::sourceKind),
                         json::required("createdAtUnixMilliseconds", &R::createdAtUnixMilliseconds));
}

// The numbers are taken as the engine states them: nothing here checks that they agree with each
// other.
struct LocalJobProgress {
  LocalJobPhase phase = LocalJobPhase::created;
  uint64_t phaseCompletedUnits = 0;
  // Zero is accepted, so code that divides by it must test for that first.
  uint64_t phaseTotalUnits = 0;
  // Read from its own key, not computed from the two unit counts, and not limited to 0 through 1.
  double phaseFraction = 0.0;
  // For example, 2,500 is 25 percent. Larger values than 10,000 are accepted, so a display has to
  // clamp them itself.
  uint32_t overallBasisPoints = 0;  // 10,000 is complete
  // The fraction is compared exactly, so a change too small to show still makes two values
  // unequal.
  friend bool operator==(const LocalJobProgress&, const LocalJobProgress&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobProgress>) {
  using R = json::declared<LocalJobProgress, N>;
  return engineRecord<R>("LocalJobProgress", json::required("phase", &R::phase),
                         json::required("phaseCompletedUnits", &R::phaseCompletedUnits),
                         json::required("phaseTotalUnits", &R::phaseTotalUnits),
                         json::required("phaseFraction", &R::phaseFraction),
                         json::required("overallBasisPoints", &R::overallBasisPoints));
}

// The control requests pending in the job's folder.
struct LocalJobControlStatus {
  bool pauseRequested = false;
  bool cancelRequested = false;
  bool runLockPresent = false;
  friend bool operator==(const LocalJobControlStatus&, const LocalJobControlStatus&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobControlStatus>) {
  using R = json::declared<LocalJobControlStatus, N>;
  return engineRecord<R>("LocalJobControlStatus", json::required("pauseRequested", &R::pauseRequested),
                         json::required("cancelRequested", &R::cancelRequested),
                         json::required("runLockPresent", &R::runLockPresent));
}

// The job's result file.
struct LocalJobResultArtifact {
  std::string canonicalPath;
  uint64_t sizeBytes = 0;
  std::string sha256;
  std::string kind;
  friend bool operator==(const LocalJobResultArtifact&, const LocalJobResultArtifact&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobResultArtifact>) {
  using R = json::declared<LocalJobResultArtifact, N>;
  return engineRecord<R>("LocalJobResultArtifact", json::required("canonicalPath", &R::canonicalPath),
                         json::required("sizeBytes", &R::sizeBytes), json::required("sha256", &R::sha256),
                         json::required("kind", &R::kind));
}

// Once the document holds an error object, all three keys must be there: one without "retryable"
// fails the whole report rather than counting as false.
struct LocalJobError {
  std::string code;  // the engine's code, carried as text
  std::string message;
  bool retryable = false;  // required: there is no default
  friend bool operator==(const LocalJobError&, const LocalJobError&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobError>) {
  using R = json::declared<LocalJobError, N>;
  return engineRecord<R>("LocalJobError", json::required("code", &R::code), json::required("message", &R::message),
                         json::required("retryable", &R::retryable));
}

struct LocalJobSnapshot {
  int64_t schemaVersion = 0;
  std::string jobId;
  uint64_t revision = 0;
  // A word outside the table of job_enums.h fails the whole report, so a state added to the engine
  // must be added there too.
  LocalJobState state = LocalJobState::created;
  LocalJobProgress progress;
  uint32_t restartCount = 0;
  bool resumable = false;
  std::string resumePolicy;
  // Read separately from the key of the same name in LocalJobControlStatus; the two may differ,
  // and nothing here reconciles them.
  bool pauseRequested = false;
  bool cancelRequested = false;
  // Missing and null both give no value. The record does not tie this to the state: test it before
  // use even when the state is completed.
  std::optional<LocalJobResultArtifact> result;
  std::optional<LocalJobError> error;
  uint64_t updatedAtUnixMilliseconds = 0;
  friend bool operator==(const LocalJobSnapshot&, const LocalJobSnapshot&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobSnapshot>) {
  using R = json::declared<LocalJobSnapshot, N>;
  // Only "result" and "error" may be missing or null; the lack of any other key refuses the
  // document.
  return engineRecord<R>("LocalJobSnapshot", json::required("schemaVersion", &R::schemaVersion),
                         json::required("jobId", &R::jobId), json::required("revision", &R::revision),
                         json::required("state", &R::state), json::required("progress", &R::progress),
                         json::required("restartCount", &R::restartCount), json::required("resumable", &R::resumable),
                         json::required("resumePolicy", &R::resumePolicy),
                         json::required("pauseRequested", &R::pauseRequested),
                         json::required("cancelRequested", &R::cancelRequested), json::optional("result", &R::result),
                         json::optional("error", &R::error),
                         json::required("updatedAtUnixMilliseconds", &R::updatedAtUnixMilliseconds));
}

// The report of one durable local job.
struct LocalJobStatusReport {
  int64_t schemaVersion = 0;
  std::string jobDirectory;
  std::string requestPath;
  std::string snapshotPath;
  std::string eventsDirectory;
  std::string outputsDirectory;
  uint64_t eventCount = 0;
  // This flag and the next are the engine's own statements, stored without changing how the report
  // is read.
  bool eventLogIsAuthoritative = false;
  bool snapshotIsRebuildableCache = false;
  LocalJobRequest request;
  // Its job id is not compared with the request's on reading; id() below uses this one.
  LocalJobSnapshot snapshot;
  LocalJobControlStatus controls;
  // The snapshot's job id: lists of jobs are keyed by it, whatever the revision.
  const std::string& id() const { return snapshot.jobId; }
  // Compares every member, including the revision and the update time, so two reports of one job
  // taken at different moments are usually unequal. To ask whether they concern the same job,
  // compare id().
  friend bool operator==(const LocalJobStatusReport&, const LocalJobStatusReport&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<LocalJobStatusReport>) {
  using R = json::declared<LocalJobStatusReport, N>;
  // The record name and the keys also appear in failure texts, as in "reading `snapshot` of
  // LocalJobStatusReport", so renaming them changes those messages.
  return engineRecord<R>(
      "LocalJobStatusReport", json::required("schemaVersion", &R::schemaVersion),
      json::required("jobDirectory", &R::jobDirectory), json::required("requestPath", &R::requestPath),
      json::required("snapshotPath", &R::snapshotPath), json::required("eventsDirectory", &R::eventsDirectory),
      json::required("outputsDirectory", &R::outputsDirectory), json::required("eventCount", &R::eventCount),
      json::required("eventLogIsAuthoritative", &R::eventLogIsAuthoritative),
      json::required("snapshotIsRebuildableCache", &R::snapshotIsRebuildableCache),
      json::required("request", &R::request), json::required("snapshot", &R::snapshot),
      json::required("controls", &R::controls));
}

}  // namespace app

// Stands outside the namespace, hence the qualified name, and pairs with JSON_RECORD_INSTANTIATE
// in local_jobs.cpp. Only the outermost record is named.
JSON_RECORD_EXTERN(app::LocalJobStatusReport)
