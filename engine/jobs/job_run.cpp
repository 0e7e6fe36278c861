/*
 * Runs one local job from its directory under an exclusive lock and records each change of state
 * as an event in the job's store. A run takes the lock, reads the latest snapshot, adopts a
 * finished report or requeues interrupted work, then hands over to the work object and commits how
 * it ended. Operators steer it from other processes by creating or deleting request files, which
 * the run polls at its start and at each progress report. The lock must come before the snapshot
 * is read, and the search for a finished report before any restart, or two runs could act on one
 * state.
 */
#include "engine/jobs/job_run.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/json_stream.h"
#include "engine/sources/analysis.h"
#include "engine/sources/artifact.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/source.h"

namespace job_controller {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr std::string_view kControlRequestLabel = "local job control request";
constexpr std::string_view kResumeReceiptLabel = "resume control receipt";
// Within one phase, an advance of at least this many units since the previous report is enough to
// log a progress event.
constexpr uint64_t kUnitsPerEvent = 268'435'456;
// One percent of the 10,000 basis points that make up the whole job.
constexpr uint32_t kBasisPointsPerEvent = 100;

// File names may hold bytes that are not UTF-8, so this form is for messages and records. Files
// are opened by the raw path.
std::string shown(const std::string& path) { return json::lossy_utf8(path); }

// Whether `path` names, right now, the file open at `fd`.
bool names_file(const std::string& path, int fd) {
  struct stat there {}, mine {};
  // lstat does not follow links, so a symbolic link pointing at the open file does not count as
  // that file holding the name. Failure of either call counts as "no".
  if (::lstat(path.c_str(), &there) != 0 || ::fstat(fd, &mine) != 0) return false;
  return there.st_dev == mine.st_dev && there.st_ino == mine.st_ino;
}

Error not_regular_lock(const std::string& path) {
  return Error("local job run lock " + shown(path) + " is not a regular file", ErrorKind::invalid_data);
}

// flock(LOCK_EX | LOCK_NB) retried over signals: true when taken, false when another
// descriptor holds it.
Result<bool> try_flock(int fd) {
  // A flock belongs to the open file description, so it lasts until the descriptor is closed, and
  // it ends by itself when its process dies. That is what lets a later run tell a stale lock from
  // a live one.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    return Error::from_errno(errno, "cannot lock local job run lock");
  }
  return true;
}

// The temporary file holding this attempt's record, flushed and locked; removed again on
// failure.
Result<platform::UniqueFd> write_lock_file(platform::FileSystem& fs, const std::string& temporary,
                                           const RunLock& record) {
  platform::UniqueFd fd = TRY_CTX(fs.create_exclusive(temporary), "cannot create " + shown(temporary));
  // The steps run inside a lambda so that whichever one fails, the single check below removes the
  // temporary.
  Status written = [&]() -> Status {
    // Locked before it is written and long before it is published: once "run.lock" shows this
    // file, its flock is already held, and no other run can mistake it for stale.
    if (!TRY(try_flock(fd.get()))) return Error("cannot lock " + shown(temporary), ErrorKind::io);
    TRY_CTX(artifact::write_all(fd.get(), run_lock_text(record)), "writing " + shown(temporary));
    TRY_CTX(fs.full_flush(fd.get()), "flushing " + shown(temporary));
    return common::ok();
  }();
  if (!written.ok()) {
    ::unlink(temporary.c_str());
    return std::move(written).error();
  }
  return fd;
}

// What stands at "run.lock" when this run could not publish its own.
struct ExistingLock {
  // "gone" covers both a missing file and one that lost the name during the look; either way the
  // caller tries again. A live holder is not an outcome but an error.
  enum { gone, stale } outcome = gone;
  platform::UniqueFd fd;  // stale: the old file, whose flock this run now holds
};

// Sorts out who owns the standing "run.lock" by trying its flock: taken means the holder is dead,
// refused means a live run, whose process id goes into the error.
Result<ExistingLock> examine_existing(const std::string& path) {
  ExistingLock out;
  // O_NOFOLLOW turns a symbolic link into ELOOP, and O_NONBLOCK keeps the open from hanging if a
  // FIFO stands at the name before S_ISREG can reject it.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    if (errno == ENOENT) return out;
    if (errno == ELOOP) return not_regular_lock(path);
    return Error::from_errno(errno, "cannot open local job run lock " + shown(path));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Error::from_errno(errno, "cannot open local job run lock " + shown(path));
  if (!S_ISREG(st.st_mode)) return not_regular_lock(path);
  // The lock attempt comes before the name check because the holder may unlink the file and let go
  // between our open and our flock. A name checked first could be out of date by the time the lock
  // is ours.
  const bool taken = TRY(try_flock(fd.get()));
  // A file that no longer holds the name is another run's past; look again.
  if (!names_file(path, fd.get())) return out;
  if (taken) {
    out.outcome = ExistingLock::stale;
    // Handing over the descriptor keeps the flock held while the caller replaces the file. On the
    // other returns the descriptor closes here and any lock taken goes with it.
    out.fd = std::move(fd);
    return out;
  }
  // Held: a live run. Its record says which.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  // The read is capped, so an oversized file under the name cannot fill memory. A record that is
  // too large or does not parse still means the lock is held, and the run is refused.
  auto text = source::read_to_end(fd.get(), kMaxRunLockBytes,
                                  "local job run lock is larger than " + std::to_string(kMaxRunLockBytes) + " bytes");
  if (!text.ok()) return std::move(text).error().context(std::string(kRunLockIncompatible));
  auto record = parse_run_lock(*text);
  if (!record.ok()) return std::move(record).error().context(std::string(kRunLockIncompatible));
  return Error(std::string(kAlreadyRunning) + std::to_string(record->process_id), ErrorKind::other);
}

// A temporary of this very process id left by a killed run of an earlier boot: nobody holds
// it, since this process is the only one with that id and has not created it yet.
void clear_own_leftover(const std::string& temporary) {
  // Best effort: failures are not reported, and the file stays unless it is regular, unlocked and
  // still under the name. It runs before write_lock_file creates that same name.
  platform::UniqueFd fd(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  auto taken = try_flock(fd.get());
  if (taken.ok() && *taken && names_file(temporary, fd.get())) ::unlink(temporary.c_str());
}

// Publishes the flushed temporary as "run.lock" only where nothing stands: the exclusive
// rename, or a hard link where the file system lacks it. True when published, false when
// "run.lock" exists.
Result<bool> publish_lock(platform::FileSystem& fs, const std::string& temporary, const std::string& path) {
  auto renamed = fs.rename_exclusive(temporary, path);
  if (renamed.ok() && *renamed == platform::ExclusiveRename::renamed) return true;
  // The call succeeded without renaming, so the hard link takes over. link also refuses an
  // existing name, which keeps the publication exclusive, and both names share one inode, so the
  // flock already held covers "run.lock" too.
  if (renamed.ok()) {
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      ::unlink(temporary.c_str());
      return true;
    }
    if (errno == EEXIST) return false;
    return Error::from_errno(errno, "cannot publish local job run lock " + shown(path));
  }
  if (renamed.error().os_error == EEXIST) return false;
  return std::move(renamed).error().context("cannot publish local job run lock " + shown(path));
}

// The bands join end to end: each upper bound is the next lower bound, from 1000 up to 10,000. The
// index is not checked, so it must be 0 to 6, as work_phase_index returns.
uint32_t band_lower(size_t index) {
  static constexpr uint32_t kLower[] = {1000, 4500, 5000, 7000, 7800, 8500, 9800};
  return kLower[index];
}
uint32_t band_upper(size_t index) {
  static constexpr uint32_t kUpper[] = {4500, 5000, 7000, 7800, 8500, 9800, 10000};
  return kUpper[index];
}

// combined_scan is 0 ... publishing_report is 6.
std::optional<size_t> work_phase_index(LocalJobPhase phase) {
  // The range test and the subtraction both rely on the work phases standing next to each other in
  // the enum, in the order of the band tables.
  if (phase < LocalJobPhase::combined_scan || phase > LocalJobPhase::publishing_report) return std::nullopt;
  return static_cast<size_t>(phase) - static_cast<size_t>(LocalJobPhase::combined_scan);
}

double fraction_of(uint64_t completed, uint64_t total) {
  // An empty amount of work counts as done, which also avoids a division by zero. Below, completed
  // is capped at total, so the fraction stays within 0 and 1.
  if (total == 0) return 1.0;
  return static_cast<double>(std::min(completed, total)) / static_cast<double>(total);
}

// Places a phase's fraction inside its band of the whole job. Index 2 at 0.5 gives 5000 + 0.5 *
// 2000 = 6000; index 0 at 0.25 gives 1000 + 875 = 1875.
uint32_t basis_points_in(size_t index, double fraction) {
  const double span = static_cast<double>(band_upper(index) - band_lower(index));
  const long long points = static_cast<long long>(band_lower(index)) + std::llround(fraction * span);
  return static_cast<uint32_t>(std::clamp<long long>(points, 0, 10'000));
}

LocalJobProgress completed_progress() { return LocalJobProgress{LocalJobPhase::finished, 1, 1, 1.0, 10'000}; }

Status refuse_terminal(const LocalJobStatusReport& report, std::string_view verb) {
  if (is_terminal(report.snapshot.state))
    return Error("cannot " + std::string(verb) + " a terminal job", ErrorKind::invalid_input);
  return common::ok();
}

Result<LocalJobControlRequest> control_record(std::string_view action, const JobServices& services) {
  LocalJobControlRequest record;
  record.action = std::string(action);
  record.requested_at_unix_milliseconds = TRY(services.now_unix_milliseconds());
  return record;
}

}  // namespace

// --- The run lock.

RunLockGuard& RunLockGuard::operator=(RunLockGuard&& other) noexcept {
  if (this != &other) {
    // The lock held so far is let go first, because release needs the old path_ and fd_ together,
    // before either is overwritten.
    release();
    path_ = std::move(other.path_);
    token_ = std::move(other.token_);
    record_ = std::move(other.record_);
    fd_ = std::move(other.fd_);
  }
  return *this;
}

void RunLockGuard::release() {
  // An invalid descriptor means nothing is held, so releasing a second time does nothing.
  if (!fd_.valid()) return;
  // Only while the name is still this run's file, and while its flock is still held, so that
  // a lock another run has since taken over is never removed.
  if (names_file(path_, fd_.get())) ::unlink(path_.c_str());
  fd_.reset();
}

// Each attempt either publishes a new lock file, takes over a stale one, fails on a live holder,
// or starts again because the name changed hands in between.
Result<RunLockGuard> take_run_lock(const std::string& job_directory, const JobServices& services) {
  platform::FileSystem& fs = services.file_system();
  const std::string path = path_in(job_directory, kRunLockName);
  const uint32_t pid = static_cast<uint32_t>(::getpid());
  const uint64_t began = TRY(services.now_unix_milliseconds());
  // The token pairs process id and start time, since ids are reused: process 4321 starting at 5000
  // gets "4321-5000". It stays the same over all attempts, while the acquisition time is read
  // anew.
  const std::string token = std::to_string(pid) + "-" + std::to_string(began);
  const std::string temporary = artifact::temporary_path_for(path, pid);
  TRY(artifact::remove_abandoned_temporaries(path));
  clear_own_leftover(temporary);

  // Both ways of winning the lock end here. The guard is built only after the folder flush
  // succeeds.
  auto held = [&](platform::UniqueFd fd, RunLock record) -> Result<RunLockGuard> {
    // The name must be durable before the run counts on it.
    TRY_CTX(fs.sync_directory(job_directory), "flushing folder " + shown(job_directory));
    RunLockGuard guard;
    guard.path_ = path;
    guard.token_ = token;
    guard.record_ = std::move(record);
    guard.fd_ = std::move(fd);
    return guard;
  };
  // The limit on attempts turns endless contention into an error instead of a spin.
  for (int attempt = 0; attempt < kRunLockAttempts; ++attempt) {
    RunLock record{1, pid, token, TRY(services.now_unix_milliseconds())};
    platform::UniqueFd fd = TRY(write_lock_file(fs, temporary, record));
    auto published = publish_lock(fs, temporary, path);
    // An unpublished temporary is removed at once, because the takeover below and the next attempt
    // create a file under the same name.
    if (!published.ok() || !*published) ::unlink(temporary.c_str());
    if (!published.ok()) return std::move(published).error();
    if (*published) {
      if (names_file(path, fd.get())) return held(std::move(fd), std::move(record));
      continue;  // cannot happen while the flock is held; look again rather than trust it
    }
    fd.reset();
    // TRY passes a live holder's error straight up, so from here on the old lock is either gone or
    // stale and locked by this run.
    ExistingLock existing = TRY(examine_existing(path));
    if (existing.outcome == ExistingLock::gone) continue;
    // Stale, and this run holds its flock: no other run can take it over meanwhile, and its
    // holder is gone, so nothing removes it. Our record replaces it in one rename.
    record.acquired_at_unix_milliseconds = TRY(services.now_unix_milliseconds());
    fd = TRY(write_lock_file(fs, temporary, record));
    // Checked again right before the rename, which would replace whatever stands at the name. If
    // it is no longer the file whose flock we hold, another run may own it.
    if (!names_file(path, existing.fd.get())) {
      ::unlink(temporary.c_str());
      continue;
    }
    auto replaced = fs.rename_replace(temporary, path);
    if (!replaced.ok()) {
      ::unlink(temporary.c_str());
      return std::move(replaced).error().context("cannot take over stale local job run lock " + shown(path));
    }
    // The stale file's flock is dropped only after the rename, when the name already leads to our
    // own locked file. Released earlier, another run could start the same takeover.
    existing.fd.reset();
    if (names_file(path, fd.get())) return held(std::move(fd), std::move(record));
  }
  return Error("local job run lock keeps changing", ErrorKind::other);
}

// --- Controls.

Error control_stop() { return Error("local job cancelled by operator", ErrorKind::control_stop); }

bool is_control_stop(const Error& error) { return error.kind == ErrorKind::control_stop; }

Status create_control_request(const std::string& path, std::string_view action, const JobServices& services) {
  // A second press leaves the first request, with its time, in place.
  if (file_present(path)) return common::ok();
  const LocalJobControlRequest record = TRY(control_record(action, services));
  TRY(artifact::write_new_json(path, json::to_json(record), kControlRequestLabel, services.file_system()));
  return common::ok();
}

// Called from inside the run, this blocks for as long as the pause request exists. A cancel
// request wins over a pause, both on entry and while waiting.
Status JobStore::handle_controls(LocalJobSnapshot& snapshot) {
  const std::string pause = path_in(controls_directory, kPauseRequestName);
  const std::string cancel = path_in(controls_directory, kCancelRequestName);
  if (file_present(cancel)) return control_stop();
  if (!file_present(pause)) return common::ok();
  // Remembered so that a pause before the work starts returns to queued, and one during the work
  // to running.
  const LocalJobState before = snapshot.state;
  if (snapshot.state != LocalJobState::paused) {
    snapshot.state = LocalJobState::paused;
    snapshot.pause_requested = true;
    // Committed before the wait so that other processes reading the status see the pause. A
    // snapshot already paused logs no second event.
    TRY(commit(LocalJobEventKind::paused, "job_paused_at_safe_poll_point", snapshot));
  }
  while (file_present(pause)) {
    // The snapshot is still paused on this return; finish_control_or_failure turns it into
    // cancelled.
    if (file_present(cancel)) return control_stop();
    services.pause_for(kPausePollInterval);
  }
  snapshot.state = before == LocalJobState::paused ? LocalJobState::running : before;
  snapshot.pause_requested = false;
  return commit(LocalJobEventKind::resumed, "job_resumed", snapshot);
}

// --- Results.

Result<LocalJobResultArtifact> result_artifact(const std::string& path) {
  LocalJobResultArtifact out;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return Error::from_errno(errno, "cannot resolve local job result " + shown(path));
  // realpath allocated the buffer, so it is copied and then freed before any later step can return
  // early.
  out.canonical_path = resolved;
  ::free(resolved);
  const source::FileSource source = TRY(source::FileSource::open(out.canonical_path));
  out.size_bytes = source.len();
  out.sha256 = TRY(analysis::sha256(source));
  // Made printable only now, after the raw path has served to open the file. Converted earlier, a
  // name with invalid UTF-8 would lead nowhere.
  out.canonical_path = shown(out.canonical_path);
  out.kind = std::string(kResultKind);
  return out;
}

namespace {

Error result_conflict() { return Error(std::string(kResultConflicts), ErrorKind::invalid_data); }

// A missing member and one of another type both count as a mismatch, so callers can pass the
// result of find directly.
bool is_text(const json::Value* v, std::string_view expected) {
  const std::string* s = v ? v->as_string() : nullptr;
  return s && *s == expected;
}

// The members of a report that tie it to a job, taken from the stream; everything else is
// skipped unbuilt, so a report of any size costs a buffer.
struct ReportIdentity {
  std::optional<json::Value> schema_version, execution, source;
  bool object = false;
  bool repeated = false;
};

Result<ReportIdentity> read_identity(json::StreamReader& in) {
  ReportIdentity out;
  if (TRY(in.peek_type()) != json::Type::object) {
    // The value is still read through, so broken JSON comes back as a parse error while valid JSON
    // of another shape is a plain mismatch.
    TRY(in.skip_value());
    TRY(in.finish());
    return out;
  }
  out.object = true;
  TRY(in.begin_object());
  std::string key;
  while (TRY(in.next_key(key))) {
    std::optional<json::Value>* slot = key == "schema_version" ? &out.schema_version
                                       : key == "execution"    ? &out.execution
                                       : key == "source"       ? &out.source
                                                               : nullptr;
    if (!slot) {
      TRY(in.skip_value());
      continue;
    }
    // A key given twice makes the identity ambiguous. With two "source" members the later one is
    // kept, but the flag makes existing_result_matches refuse the report whatever they hold.
    if (slot->has_value()) out.repeated = true;
    *slot = TRY(in.read_value());
  }
  TRY(in.finish());
  return out;
}

}  // namespace

// False means readable JSON that belongs to something else; an error means the bytes could not be
// read or parsed. A match needs the same job, operation and source hash, and a final state of
// "completed".
Result<bool> existing_result_matches(json::ByteSource& bytes, const LocalJobRequest& request) {
  json::StreamReader in(bytes);
  const ReportIdentity id = TRY(read_identity(in));
  const json::Value* execution = id.execution ? &*id.execution : nullptr;
  const json::Value* source = id.source ? &*id.source : nullptr;
  return id.object && !id.repeated && id.schema_version && id.schema_version->is_integer() &&
         id.schema_version->as_u64() == std::optional<uint64_t>(2) && execution && execution->is_object() &&
         is_text(execution->find("operation"), kVideoDiagnosisOperation) &&
         is_text(execution->find("job_id"), request.job_id) &&
         is_text(execution->find("operation_id"), request.operation_id) &&
         is_text(execution->find("final_state"), "completed") && source && source->is_object() &&
         is_text(source->find("sha256"), request.source.sha256);
}

// An empty optional means no report stands there. A file that exists but cannot be accepted is an
// error, so it is never taken for absence.
Result<std::optional<LocalJobResultArtifact>> JobStore::discover_completed_result() const {
  const std::string path = path_in(outputs_directory, request.expected_result_filename);
  if (!file_present(path)) return std::optional<LocalJobResultArtifact>{};
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return Error::from_errno(errno, "cannot resolve existing result " + shown(path));
  const std::string canonical(resolved);
  ::free(resolved);
  // "/jobs/a/outputs/r.json" splits into the name "r.json" and the parent "/jobs/a/outputs". For a
  // file directly under the root the slash is at 0 and the parent would come out empty, hence the
  // special case.
  const size_t slash = canonical.rfind('/');
  const std::string name = canonical.substr(slash + 1);
  const std::string parent = slash == 0 ? "/" : canonical.substr(0, slash);
  struct stat st {};
  if (::stat(canonical.c_str(), &st) != 0) return Error::from_errno(errno, "cannot read existing result " + shown(path));
  // The path is already resolved, so a link leading out of the folder shows another parent here.
  // The comparison is textual and needs outputs_directory in resolved form as well.
  if (name.empty() || name == "." || name == ".." || parent != outputs_directory || !S_ISREG(st.st_mode))
    return Error(std::string(kResultEscapes), ErrorKind::invalid_input);
  // A file above the report ceiling was not written by this job's work.
  if (static_cast<uint64_t>(st.st_size) > request.maximum_job_report_bytes) return result_conflict();

  const source::DocumentRules rules{.role = "existing result", .maximum_bytes = request.maximum_job_report_bytes};
  auto opened = source::open_document(canonical, rules);
  if (!opened.ok()) {
    if (opened.error().os_error == 0) return result_conflict();  // grew past the ceiling, or not regular now
    return std::move(opened).error();
  }
  source::DocumentBytes bytes(opened->fd.get(), static_cast<uint64_t>(opened->status.st_size));
  auto matches = existing_result_matches(bytes, request);
  if (!matches.ok()) {
    // A failed read reaches the parser as broken input, so the read's own error is preferred over
    // the parse error it caused.
    if (bytes.failure()) return Error(*bytes.failure()).context(std::string(kResultNotJson));
    return std::move(matches).error().context(std::string(kResultNotJson));
  }
  if (!*matches) return result_conflict();
  return std::optional<LocalJobResultArtifact>(TRY(result_artifact(canonical)));
}

// --- Endings.

LocalJobErrorCode classify_failure(std::string_view chain) {
  // Codes are chosen by searching the error text, so rewording a message elsewhere can change its
  // code. The first match wins: "existing result does not match" gives
  // source_or_dependency_changed, not result_conflict.
  std::string lower(chain);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower.find("source identity changed") != std::string::npos || lower.find("does not match") != std::string::npos)
    return LocalJobErrorCode::source_or_dependency_changed;
  if (lower.find("existing result") != std::string::npos || lower.find("overwrite") != std::string::npos)
    return LocalJobErrorCode::result_conflict;
  return LocalJobErrorCode::execution_failed;
}

Result<LocalJobStatusReport> JobStore::finish_control_or_failure(LocalJobSnapshot& snapshot, const Error& error) {
  // Only the phase changes; units and basis points keep showing how far the job got.
  snapshot.progress.phase = LocalJobPhase::finished;
  // The cancel file is checked as well, because work interrupted by a cancel may return an error
  // of its own kind. Such an end counts as cancelled, not failed.
  if (is_control_stop(error) || file_present(path_in(controls_directory, kCancelRequestName))) {
    snapshot.state = LocalJobState::cancelled;
    snapshot.error = LocalJobError{LocalJobErrorCode::cancelled_by_operator, std::string(kCancelledMessage), true};
    TRY(commit(LocalJobEventKind::cancelled, "job_cancelled", snapshot));
  } else {
    const std::string chain = error.text();
    snapshot.state = LocalJobState::failed;
    snapshot.error = LocalJobError{classify_failure(chain), chain, true};
    TRY(commit(LocalJobEventKind::failed, "job_execution_failed", snapshot));
  }
  return status();
}

Result<LocalJobStatusReport> JobStore::finish_result_conflict(LocalJobSnapshot& snapshot, const Error& error) {
  snapshot.state = LocalJobState::failed;
  snapshot.progress.phase = LocalJobPhase::finished;
  // Marked not retryable, unlike an execution failure: a later run returns this status at once
  // instead of working over the conflicting file.
  snapshot.error = LocalJobError{LocalJobErrorCode::result_conflict, error.text(), false};
  TRY(commit(LocalJobEventKind::failed, "existing_job_result_conflicts_with_request", snapshot));
  return status();
}

// --- Progress.

uint32_t overall_basis_points(LocalJobPhase phase, uint64_t completed, uint64_t total) {
  const auto index = work_phase_index(phase);
  if (!index) return 0;
  return basis_points_in(*index, fraction_of(completed, total));
}

Status RunProgress::report(uint64_t completed, uint64_t total, LocalJobPhase phase) {
  // Polling comes first, so each report is a point where the work can be held or stopped. On a
  // cancel the error goes back to the work, which has to return it.
  TRY(store_.handle_controls(snapshot_));
  const auto index = work_phase_index(phase);
  if (!index) return Error("local job progress names no work phase", ErrorKind::invalid_input);
  const double fraction = fraction_of(completed, total);
  const uint32_t points = basis_points_in(*index, fraction);
  const LocalJobProgress& previous = snapshot_.progress;
  // The units rule looks at the previous report; the basis-point rule at the last progress the
  // log holds, so that a phase reported in many small steps still moves about once a percent.
  const bool write = completed == total || previous.phase != phase ||
                     (completed > previous.phase_completed_units &&
                      completed - previous.phase_completed_units >= kUnitsPerEvent) ||
                     (points > last_logged_basis_points_ && points - last_logged_basis_points_ >= kBasisPointsPerEvent);
  // Updated even when nothing is written, so the next commit of any kind, such as a pause, carries
  // the latest progress.
  snapshot_.progress = LocalJobProgress{phase, completed, total, fraction, points};
  if (!write) return common::ok();
  TRY(store_.commit(LocalJobEventKind::progress, "job_progress", snapshot_));
  // Moved only after the commit succeeded, so it never runs ahead of the log.
  last_logged_basis_points_ = points;
  return common::ok();
}

// --- The run.

Result<LocalJobStatusReport> run_local_job_with_host(const std::string& job_directory, LocalJobWork& work,
                                                     const JobServices& services) {
  JobStore store = TRY(JobStore::open(job_directory, services));
  // Held until this function returns, on every path. Reading the snapshot before this line could
  // pick up a state that another run is still changing.
  RunLockGuard lock = TRY(take_run_lock(store.job_directory, services));
  LocalJobSnapshot snapshot = TRY(store.latest_snapshot());

  // A failed job may run again if its error allows it; any other terminal state just returns the
  // stored status.
  const bool retryable_failure =
      snapshot.state == LocalJobState::failed && snapshot.error && snapshot.error->retryable;
  if (is_terminal(snapshot.state) && !retryable_failure) return store.status();

  // A report finished before an interruption is taken over, never written again.
  if (file_present(path_in(store.outputs_directory, store.request.expected_result_filename))) {
    auto found = store.discover_completed_result();
    if (!found.ok()) return store.finish_result_conflict(snapshot, found.error());
    // Empty if the file disappeared after the check above; the run then goes on as if there had
    // been none.
    if (*found) {
      snapshot.state = LocalJobState::completed;
      snapshot.progress = completed_progress();
      snapshot.result = std::move(**found);
      snapshot.error.reset();
      TRY(store.commit(LocalJobEventKind::completed, "completed_result_recovered_after_interruption", snapshot));
      return store.status();
    }
  }

  // A job still queued has not begun and skips this. For the others progress returns to zero,
  // since the work starts over from its first phase.
  if (snapshot.state == LocalJobState::running || snapshot.state == LocalJobState::paused ||
      snapshot.state == LocalJobState::failed) {
    snapshot.state = LocalJobState::queued;
    // Stops at the maximum instead of wrapping back to zero.
    if (snapshot.restart_count < std::numeric_limits<uint32_t>::max()) ++snapshot.restart_count;
    snapshot.progress = LocalJobProgress{LocalJobPhase::created, 0, 1, 0.0, 0};
    snapshot.error.reset();
    TRY(store.commit(LocalJobEventKind::restarted, "interrupted_job_restarted_from_durable_checkpoint", snapshot));
  }

  // A cancel or pause requested while no run was active takes effect here, before any work is
  // prepared.
  if (Status polled = store.handle_controls(snapshot); !polled.ok())
    return store.finish_control_or_failure(snapshot, polled.error());
  if (Status prepared = work.prepare(store.request); !prepared.ok())
    return store.finish_control_or_failure(snapshot, prepared.error());

  const uint64_t total = store.request.source.size_bytes;
  // Normally 0, which gives 1000 basis points. An empty source counts as fully scanned, so it
  // starts at 4500.
  const double fraction = fraction_of(0, total);
  snapshot.state = LocalJobState::running;
  snapshot.progress = LocalJobProgress{LocalJobPhase::combined_scan, 0, total, fraction, basis_points_in(0, fraction)};
  TRY(store.commit(LocalJobEventKind::state_changed, "video_diagnosis_execution_started", snapshot));

  auto outputs = run_output::RunOutputRoot::open_existing(store.outputs_directory);
  if (!outputs.ok()) return store.finish_control_or_failure(snapshot, outputs.error());
  RunProgress progress(store, snapshot);
  auto report_path = work.run(*outputs, progress.hook());
  if (!report_path.ok()) return store.finish_control_or_failure(snapshot, report_path.error());

  // Path, size and hash are taken from the report on disk before completion is committed, so the
  // completed event already carries them.
  LocalJobResultArtifact artifact = TRY(result_artifact(*report_path));
  snapshot.state = LocalJobState::completed;
  snapshot.progress = completed_progress();
  snapshot.result = std::move(artifact);
  snapshot.error.reset();
  TRY(store.commit(LocalJobEventKind::completed, "video_diagnosis_job_completed", snapshot));
  return store.status();
}

// --- Steering.

Result<LocalJobStatusReport> pause_local_job(const std::string& job_directory, const JobServices& services) {
  const JobStore store = TRY(JobStore::open(job_directory, services));
  TRY(refuse_terminal(TRY(store.status()), "pause"));
  TRY(create_control_request(path_in(store.controls_directory, kPauseRequestName), "pause", services));
  return store.status();
}

// Also ends a paused job, because the wait in handle_controls looks for this file on each round.
Result<LocalJobStatusReport> cancel_local_job(const std::string& job_directory, const JobServices& services) {
  const JobStore store = TRY(JobStore::open(job_directory, services));
  TRY(refuse_terminal(TRY(store.status()), "cancel"));
  TRY(create_control_request(path_in(store.controls_directory, kCancelRequestName), "cancel", services));
  return store.status();
}

Result<LocalJobStatusReport> resume_local_job(const std::string& job_directory, const JobServices& services) {
  const JobStore store = TRY(JobStore::open(job_directory, services));
  TRY(refuse_terminal(TRY(store.status()), "resume"));
  const std::string pause = path_in(store.controls_directory, kPauseRequestName);
  // Deleting the request is what wakes a paused run. A request that is already gone is fine, so
  // resuming a job that was not paused succeeds.
  if (::unlink(pause.c_str()) != 0 && errno != ENOENT)
    return Error::from_errno(errno, "cannot delete " + shown(pause));
  const LocalJobControlRequest receipt = TRY(control_record("resume", services));
  // Written after the deletion as a record of the resume; handle_controls does not look at it. A
  // standing cancel request is left in place.
  TRY(artifact::write_json_atomic_replace(path_in(store.controls_directory, kResumeReceiptName), json::to_json(receipt),
                                          kResumeReceiptLabel, services.file_system()));
  return store.status();
}

}  // namespace job_controller
