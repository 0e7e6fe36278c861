/*
 * Keeps a local job as a folder holding its request, numbered event files, control files, outputs
 * and a snapshot cache. The event log is the authority: opening a job replays it, the latest state
 * comes from its last event, and snapshot.json is written here but not read back. A new job is
 * built in a staging folder, opened there as a JobStore so that commit can record its creation,
 * then renamed into place and opened again. The store's event_count links these steps, being both
 * the number of events found and the sequence of the next one.
 */
#include "engine/jobs/job_controller.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "common/json.h"
#include "common/random.h"
#include "engine/sources/artifact.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/name_component.h"
#include "platform/unique_fd.h"

namespace job_controller {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr std::string_view kRequestLabel = "immutable local job request";
constexpr std::string_view kEventLabel = "append-only local job event";
constexpr std::string_view kSnapshotLabel = "local job snapshot cache";
constexpr const char* kRequestIncompatible = "local job request is not compatible JSON";
constexpr const char* kIdentityMismatch = "local job request identity does not match its directory";
constexpr const char* kEventIncompatible = "append-only local job event is not compatible JSON";
constexpr const char* kLogBroken = "local job event log is non-contiguous or identity-mismatched";
constexpr const char* kNoCreationEvent = "local job has no durable creation event";

// For messages and reports only. File calls keep the original bytes, because this conversion can
// change a path that is not valid UTF-8.
std::string shown(const std::string& path) { return json::lossy_utf8(path); }

// Adds a slash only where one is missing, so "/" and "jobs" give "/jobs". An empty folder gives a
// path from the root.
std::string joined(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string_view last_component(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "/data/jobs" gives "/data", "/jobs" gives "/", and a name without a slash gives an empty view.
std::string_view parent_of(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

// The child resolved to `canonical` lies directly inside `parent` under a plain name.
bool directly_inside(const std::string& canonical, const std::string& parent) {
  // Compares text, so both paths must already be resolved. With the parent "/data/jobs", a child
  // that is a link to "/mnt/a" resolves to a path whose parent differs, and is refused.
  const std::string_view name = last_component(canonical);
  return !name.empty() && name != "." && name != ".." && parent_of(canonical) == parent;
}

// "Exists" for the control files: the metadata can be read.
bool present(const std::string& path) {
  // stat follows links, so a link whose target is gone counts as absent, as does a file whose
  // metadata cannot be reached.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

Status require_utf8_path(const std::string& path, std::string_view what) {
  // A path that the conversion leaves unchanged was valid UTF-8 to begin with.
  if (json::lossy_utf8(path) != path)
    return Error(std::string(what) + " canonical path is not valid UTF-8: " + shown(path), ErrorKind::invalid_input);
  return common::ok();
}

const source::DocumentRules kRequestDocument{.role = "local job request", .maximum_bytes = kMaxRecordFileBytes};
const source::DocumentRules kEventDocument{.role = "local job event", .maximum_bytes = kMaxRecordFileBytes};

// Whether the name has the extension "json": text after its last dot, a leading dot alone
// making no extension.
bool has_json_extension(std::string_view name) {
  // "7.json" qualifies; ".json", "7.JSON" and "7.json.tmp" do not.
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "json";
}

Result<std::vector<std::string>> event_file_names(const std::string& events_directory) {
  DIR* dir = ::opendir(events_directory.c_str());
  if (!dir) return Error::from_errno(errno, "cannot list " + shown(events_directory));
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure, and only errno tells them apart. It is
  // cleared before each call because storing a name in between may set it.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (has_json_extension(name)) names.emplace_back(name);
    errno = 0;
  }
  // Saved before closedir, which may overwrite errno.
  const int failed = errno;
  ::closedir(dir);
  if (failed != 0) return Error::from_errno(failed, "cannot list " + shown(events_directory));
  // readdir gives no useful order. The zero-padded event names sort as text in the order of their
  // numbers, which scan_events depends on.
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the system error but fixes the kind, so callers see already_exists whether the cause was
// EEXIST or ENOTEMPTY.
Error taken(const std::string& job_folder, int errnum) {
  Error e = Error::from_errno(errnum, "cannot create new job directory " + shown(job_folder));
  e.kind = ErrorKind::already_exists;
  return e;
}

// Gives the finished staging folder its final name without replacing anything.
Status name_job_folder(platform::FileSystem& fs, const std::string& staging, const std::string& job_folder) {
  // Three outcomes matter: renamed, refused because the name is in use, or not renamed without an
  // error, which leads to the two-step way below.
  auto renamed = fs.rename_exclusive(staging, job_folder);
  if (!renamed.ok()) {
    const int err = renamed.error().os_error;
    if (err == EEXIST || err == ENOTEMPTY) return taken(job_folder, err);
    return std::move(renamed).error().context("cannot name new job directory " + shown(job_folder));
  }
  if (*renamed == platform::ExclusiveRename::renamed) return common::ok();
  // Without the exclusive rename: claim the name with an exclusive mkdir, then rename over
  // the empty claim (a folder replaces only an empty folder).
  auto claimed = fs.create_directory(job_folder);
  // Creating a directory fails if the name exists, so of two processes racing for one job id only
  // one gets past this point.
  if (!claimed.ok()) {
    const int err = claimed.error().os_error;
    if (err == EEXIST) return taken(job_folder, err);
    return std::move(claimed).error().context("cannot create new job directory " + shown(job_folder));
  }
  auto moved = fs.rename_replace(staging, job_folder);
  if (!moved.ok()) {
    ::rmdir(job_folder.c_str());  // only while still empty: what another process put there stays
    return std::move(moved).error().context("cannot name new job directory " + shown(job_folder));
  }
  return common::ok();
}

}  // namespace

platform::FileSystem& JobServices::file_system() const { return fs ? *fs : platform::linux_file_system(); }

Result<uint64_t> JobServices::now_unix_milliseconds() const {
  return clock ? unix_milliseconds(clock()) : unix_milliseconds();
}

void JobServices::pause_for(std::chrono::milliseconds duration) const {
  if (sleep) {
    sleep(duration);
    return;
  }
  // 1500 ms becomes 1 second and 500,000,000 nanoseconds.
  timespec left{static_cast<time_t>(duration.count() / 1000), static_cast<long>(duration.count() % 1000) * 1'000'000};
  // When a signal interrupts the sleep, nanosleep stores the remaining time in `left`, so the loop
  // sleeps only the rest. Another failure, such as EINVAL for a negative duration, ends the wait.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

Result<uint64_t> unix_milliseconds(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto since = now.time_since_epoch();
  // Refused before the cast below, where a negative count would turn into a huge unsigned one.
  if (since < system_clock::duration::zero()) return Error("system clock is before Unix epoch", ErrorKind::invalid_data);
  // The cast cuts toward zero: 1,999 microseconds count as 1 millisecond.
  const auto ms = duration_cast<milliseconds>(since).count();
  if (static_cast<unsigned long long>(ms) > std::numeric_limits<uint64_t>::max())
    return Error("Unix millisecond timestamp exceeds u64", ErrorKind::overflow);
  return static_cast<uint64_t>(ms);
}

Result<uint64_t> unix_milliseconds() { return unix_milliseconds(std::chrono::system_clock::now()); }

Result<std::string> new_job_id() {
  uint8_t b[16];
  TRY_CTX(common::fill_random(b), "cannot draw a new job id");
  // Marks the random bytes as a version 4 UUID: the high half of byte 6 becomes 4 (0xab turns into
  // 0x4b) and the top two bits of byte 8 become 10 (0xff turns into 0xbf). The other 122 bits stay
  // random.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
  const std::string h = json::hex(b, sizeof b);
  // Splits 32 hex digits into the 8-4-4-4-12 groups of a UUID, 36 characters with the hyphens.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

Result<std::string> canonical_existing_directory(const std::string& path, std::string_view label) {
  // Given a null buffer, realpath allocates the result, which must be freed here. It resolves
  // links and "..", and fails if the path does not exist.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return Error::from_errno(errno, "cannot resolve " + std::string(label));
  std::string canonical(resolved);
  ::free(resolved);
  struct stat st {};
  if (::stat(canonical.c_str(), &st) != 0) return Error::from_errno(errno);
  if (!S_ISDIR(st.st_mode))
    return Error(std::string(label) + " must be an existing directory", ErrorKind::invalid_input);
  return canonical;
}

// Creates the child if needed and returns its resolved path. `parent` must already be canonical,
// or the comparison with the child's parent fails even for a proper child.
Result<std::string> ensure_child_directory(const std::string& parent, std::string_view name, platform::FileSystem& fs) {
  const std::string child = joined(parent, name);
  auto made = fs.create_directory(child);
  // EEXIST is accepted here although a file or a link may hold the name; the two checks that
  // follow decide whether it is a directory directly inside the parent.
  if (!made.ok() && made.error().os_error != EEXIST) return std::move(made).error();
  std::string canonical = TRY(canonical_existing_directory(child, name));
  if (!directly_inside(canonical, parent))
    return Error(std::string(name) + " directory escapes its application-owned parent", ErrorKind::invalid_input);
  return canonical;
}

// The counterpart of ensure_child_directory for existing jobs: a missing folder is an error and is
// not created.
Result<std::string> canonical_child_directory(const std::string& parent, std::string_view name) {
  std::string canonical = TRY(canonical_existing_directory(joined(parent, name), name));
  if (!directly_inside(canonical, parent))
    return Error(std::string(name) + " directory escapes its immutable job directory", ErrorKind::invalid_input);
  return canonical;
}

// The digest is recorded as the caller gives it and is not computed here. A source path that is
// not valid UTF-8 is refused rather than recorded in altered form.
Result<ImmutableSourceLocation> immutable_source_location(const source::FileSource& source, const std::string& sha256) {
  ImmutableSourceLocation out;
  out.canonical_path = TRY(source.canonical_path());
  TRY(require_utf8_path(out.canonical_path, "source"));
  out.size_bytes = source.len();
  out.sha256 = sha256;
  out.open_mode = std::string(kReadOnlyRetainedOpenMode);
  return out;
}

// Clears away an unfinished staging folder on an early return. A failure to remove it is dropped,
// as a destructor has no way to return it.
NewJobDirectoryGuard::~NewJobDirectoryGuard() {
  if (!armed_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string path_in(const std::string& folder, std::string_view name) { return joined(folder, name); }

bool file_present(const std::string& path) { return present(path); }

std::string event_file_name(uint64_t sequence) {
  char name[32];
  // The largest 64-bit number has 20 digits, so with this padding text order equals numeric order:
  // event 7 is 00000000000000000007.json. The name takes 25 characters and fits the buffer.
  std::snprintf(name, sizeof name, "%020llu.json", static_cast<unsigned long long>(sequence));
  return name;
}

// Reads the events in name order, holding one at a time, and keeps only the count and the last
// snapshot. An empty folder is no error here: it yields a count of 0 and no snapshot, which
// latest_snapshot then refuses.
Result<EventLogSummary> scan_events(const std::string& events_directory, std::string_view job_id,
                                    const std::function<Status(const LocalJobEvent&)>& visit) {
  const std::vector<std::string> names = TRY(event_file_names(events_directory));
  EventLogSummary out;
  for (uint64_t i = 0; i < names.size(); ++i) {
    const std::string path = joined(events_directory, names[i]);
    auto event = [&]() -> Result<LocalJobEvent> {
      const std::string text = TRY(source::read_document(path, kEventDocument));
      return parse_event(text);
    }();
    if (!event.ok()) return std::move(event).error().context(kEventIncompatible);
    const LocalJobEvent& e = *event;
    // The position in the sorted list must equal the sequence stored inside the event. If event 1
    // is missing, event 2 turns up at position 1 and the log is refused; a stray .json file breaks
    // the run in the same way.
    if (e.schema_version != 1 || e.sequence != i || e.snapshot.revision != e.sequence ||
        e.snapshot.job_id != job_id || e.snapshot.schema_version != 1)
      return Error(kLogBroken, ErrorKind::invalid_data);
    // Runs before the snapshot is moved out below, so the visitor sees the event whole. Its
    // failure stops the scan and is returned as it is.
    if (visit) TRY(visit(e));
    out.event_count = i + 1;
    out.last_snapshot = std::move(event).value().snapshot;
  }
  return out;
}

// Copies the whole log into memory, unlike scan_events, so its cost grows with the number of
// events.
Result<std::vector<LocalJobEvent>> load_events(const std::string& events_directory, std::string_view job_id) {
  std::vector<LocalJobEvent> events;
  TRY(scan_events(events_directory, job_id, [&](const LocalJobEvent& e) {
    events.push_back(e);
    return common::ok();
  }));
  return events;
}

namespace {

// Opens a job folder whose last component must be `expected_name` (the job id, or the
// staging name while the job is being built).
Result<JobStore> open_store(const std::string& path, const JobServices& services, bool staging) {
  JobStore store;
  store.services = services;
  store.job_directory = TRY(canonical_existing_directory(path, "job directory"));
  // The three subfolders must resolve to places directly inside the job folder, so a link leading
  // out of it stops the opening.
  store.events_directory = TRY(canonical_child_directory(store.job_directory, "events"));
  store.outputs_directory = TRY(canonical_child_directory(store.job_directory, "outputs"));
  store.controls_directory = TRY(canonical_child_directory(store.job_directory, "controls"));
  const std::string request_path = joined(store.job_directory, "request.json");
  auto request = [&]() -> Result<LocalJobRequest> {
    const std::string text = TRY(source::read_document(request_path, kRequestDocument));
    return parse_request(text);
  }();
  if (!request.ok()) {
    // A missing or unreadable file is the system error; anything else is an incompatible request.
    if (request.error().os_error != 0) return std::move(request).error();
    return std::move(request).error().context(kRequestIncompatible);
  }
  store.request = std::move(request).value();
  // Names that could lead a path elsewhere make the request unusable, whoever wrote it.
  if (auto names = check_request_names(store.request); !names.ok())
    return std::move(names).error().context(kRequestIncompatible);
  // A job folder must bear the id its request records, so a renamed or copied folder is refused.
  // Staging is exempt because its name carries extra text.
  if (store.request.schema_version != 1 ||
      (!staging && last_component(store.job_directory) != store.request.job_id))
    return Error(kIdentityMismatch, ErrorKind::invalid_data);
  // Replays the whole log even though only the count is kept: a broken log keeps the job from
  // opening, and the count fixes where the next commit writes.
  const EventLogSummary log = TRY(scan_events(store.events_directory, store.request.job_id, nullptr));
  store.event_count = log.event_count;
  return store;
}

}  // namespace

Result<JobStore> JobStore::open(const std::string& job_directory, JobServices services) {
  return open_store(job_directory, services, false);
}

// Appends one event and then refreshes the snapshot cache from the same data. The caller's
// revision, update time and request flags are overwritten, so only the rest of `snapshot` matters.
Status JobStore::commit(LocalJobEventKind kind, std::string_view message, LocalJobSnapshot snapshot) {
  platform::FileSystem& fs = services.file_system();
  const uint64_t now = TRY(services.now_unix_milliseconds());
  // scan_events demands that revision and sequence agree, so both come from event_count. With 3
  // events on disk (0 to 2), the next one is number 3.
  snapshot.revision = event_count;
  snapshot.updated_at_unix_milliseconds = now;
  // Looked up at each commit, so the event records whether a pause or cancel request was there at
  // that moment.
  snapshot.pause_requested = present(joined(controls_directory, "pause.request.json"));
  snapshot.cancel_requested = present(joined(controls_directory, "cancel.request.json"));
  LocalJobEvent event;
  event.sequence = event_count;
  event.recorded_at_unix_milliseconds = now;
  event.kind = kind;
  event.message = std::string(message);
  event.snapshot = snapshot;

  const std::string event_path = joined(events_directory, event_file_name(event_count));
  const std::string snapshot_path = joined(job_directory, "snapshot.json");
  if (!temporaries_swept) {
    // A writer killed before it published leaves its temporary under the name it was writing,
    // which is the next event's (or the snapshot's); clear those so ours can be created.
    TRY(artifact::remove_abandoned_temporaries(event_path));
    TRY(artifact::remove_abandoned_temporaries(snapshot_path));
    // Set only after both sweeps succeed, so a failed sweep is tried again at the next commit.
    temporaries_swept = true;
  }
  TRY(artifact::write_new_json(event_path, json::to_json(event), kEventLabel, fs));
  // The event's name must be durable before the cache (or the caller) counts on it.
  TRY_CTX(fs.sync_directory(events_directory), "flushing folder " + shown(events_directory));
  TRY(artifact::write_json_atomic_replace(snapshot_path, snapshot_json(snapshot), kSnapshotLabel, fs));
  // Stops at the maximum instead of wrapping to 0, which would point the next commit at the first
  // event's name.
  if (event_count < std::numeric_limits<uint64_t>::max()) ++event_count;
  return common::ok();
}

namespace {

// The result a completed snapshot names, held to what the job itself would have recorded: its
// expected report, directly in its outputs folder, with the recorded size and digest.
Status check_recorded_result(const LocalJobSnapshot& snapshot, const std::string& outputs_directory,
                             const LocalJobRequest& request) {
  // A job that has not completed and names no result has nothing to check. A completed job without
  // a result goes on and is refused, and a result named in another state is checked as well.
  if (snapshot.state != LocalJobState::completed && !snapshot.result) return common::ok();
  const std::string expected = joined(outputs_directory, request.expected_result_filename);
  const std::string named = snapshot.result ? snapshot.result->canonical_path : std::string("(none)");
  // Compared in the display form, the form in which status reports paths, not as raw bytes.
  if (!snapshot.result || named != shown(expected))
    return Error("local job result " + named + " is not its report in " + shown(outputs_directory),
                 ErrorKind::invalid_data);
  // The digest is taken from the file as it is now, so a report changed after completion is
  // noticed. The price is reading the whole report each time the latest snapshot is asked for.
  const std::optional<artifact::FileDigest> found = TRY(artifact::regular_file_digest(expected));
  if (!found || found->bytes != snapshot.result->size_bytes || found->sha256 != snapshot.result->sha256)
    return Error("local job result " + named + " does not have the size and SHA-256 its completed event records",
                 ErrorKind::invalid_data);
  return common::ok();
}

}  // namespace

// Takes the state from the log rather than from snapshot.json, so a stale or missing cache does
// not affect the answer.
Result<LocalJobSnapshot> JobStore::latest_snapshot() const {
  EventLogSummary log = TRY(scan_events(events_directory, request.job_id, nullptr));
  if (!log.last_snapshot) return Error(kNoCreationEvent, ErrorKind::not_found);
  TRY(check_recorded_result(*log.last_snapshot, outputs_directory, request));
  return std::move(*log.last_snapshot);
}

Result<LocalJobStatusReport> JobStore::status() const {
  LocalJobStatusReport report;
  report.snapshot = TRY(latest_snapshot());
  report.controls.pause_requested = present(joined(controls_directory, "pause.request.json"));
  report.controls.cancel_requested = present(joined(controls_directory, "cancel.request.json"));
  // The flags in the last event date from its commit. A request made since then shows only in the
  // control files, so their present state replaces the recorded one.
  report.snapshot.pause_requested = report.controls.pause_requested;
  report.snapshot.cancel_requested = report.controls.cancel_requested;
  report.job_directory = shown(job_directory);
  report.request_path = shown(joined(job_directory, "request.json"));
  report.snapshot_path = shown(joined(job_directory, "snapshot.json"));
  report.events_directory = shown(events_directory);
  report.outputs_directory = shown(outputs_directory);
  report.event_count = event_count;
  report.request = request;
  // Tells only that the lock file exists, not whether a process holds it.
  report.controls.run_lock_present = present(joined(job_directory, "run.lock"));
  return report;
}

Result<std::string> prepare_jobs_folder(const std::string& jobs_root, std::string_view job_id,
                                        const JobServices& services) {
  // Must come first, because the id becomes part of a path below.
  TRY(artifact::check_name_component(job_id, "job id"));
  const std::string root = TRY(canonical_existing_directory(jobs_root, "jobs root"));
  TRY(require_utf8_path(root, "jobs root"));
  std::string jobs = TRY(ensure_child_directory(root, "jobs", services.file_system()));
  const std::string job_folder = joined(jobs, job_id);
  struct stat st {};
  // lstat does not follow links, so even a dangling link under this name counts as taken. This is
  // an early refusal only: the name can still be claimed later, and name_job_folder settles that.
  if (::lstat(job_folder.c_str(), &st) == 0) return taken(job_folder, EEXIST);
  if (errno != ENOENT) return Error::from_errno(errno, "cannot create new job directory " + shown(job_folder));
  return jobs;
}

Result<LocalJobStatusReport> initialize_local_job(const std::string& jobs_root, const LocalJobRequest& request,
                                                  const JobServices& services) {
  // Both checks come before the first change on disk, so a bad request leaves nothing behind.
  TRY(check_request_names(request));
  TRY(check_limits(request));
  platform::FileSystem& fs = services.file_system();
  const std::string jobs = TRY(prepare_jobs_folder(jobs_root, request.job_id, services));
  const std::string job_folder = joined(jobs, request.job_id);

  // Built out of sight, flushed, then named in one step.
  const std::string tag = TRY_CTX(common::random_hex(8), "cannot draw a staging folder name");
  // Staging sits beside the final folder, so naming the job is a rename within one parent rather
  // than a copy. The leading dot and random tag keep it apart from job ids and from other
  // attempts.
  const std::string staging = joined(jobs, "." + request.job_id + ".creating-" + tag);
  TRY_CTX(fs.create_directory(staging), "cannot create new job directory " + shown(staging));
  // From here until disarm, a return on error removes the staging folder with all it holds.
  NewJobDirectoryGuard guard(staging);
  for (const char* sub : {"events", "outputs", "controls"}) TRY(fs.create_directory(joined(staging, sub)));
  TRY(artifact::write_new_json(joined(staging, "request.json"), json::to_json(request), kRequestLabel, fs));

  // Reads the request back from disk, so one that could not be opened later fails before the job
  // gets its name. With no events yet, event_count is 0 and the commit below writes event 0.
  JobStore store = TRY(open_store(staging, services, true));
  LocalJobSnapshot first;
  first.job_id = request.job_id;
  first.state = LocalJobState::created;
  first.progress = LocalJobProgress{LocalJobPhase::created, 0, 1, 0.0, 0};
  TRY(store.commit(LocalJobEventKind::created, "job_created", first));
  // The events folder is left out because commit has already flushed it.
  for (const char* sub : {"outputs", "controls"}) TRY(fs.sync_directory(joined(staging, sub)));
  // Flushed last, once the request, the snapshot and the subfolders are in place, so their names
  // are on disk before the job's final name appears.
  TRY(fs.sync_directory(staging));

  TRY(name_job_folder(fs, staging, job_folder));
  guard.disarm();
  // Makes the new name itself durable. If this fails the caller gets an error although the job
  // folder exists, since the guard no longer removes it.
  TRY_CTX(fs.sync_directory(jobs), "flushing folder " + shown(jobs));

  // The job stands from here on; a failure to report it leaves it in place.
  const JobStore opened = TRY(JobStore::open(job_folder, services));
  return opened.status();
}

// Appends to `out` and keeps what it already holds; writing the text anywhere is left to the
// caller.
Status print_local_job_status(const LocalJobStatusReport& report, bool json, std::string& out) {
  if (json) out += json::write_pretty(json::to_json(report));
  else out += status_report_text(report);
  return common::ok();
}

}  // namespace job_controller
