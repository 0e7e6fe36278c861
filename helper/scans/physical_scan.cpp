/*
 * Runs engine scans of whole disks as child processes and keeps each scan as a job folder on disk
 * plus an entry in jobs_. A new or resumed job goes through launch, is watched by monitorLease
 * while its engine runs, and ends in finish, which settles the state and writes an outcome file.
 * Lookups first call loadPersistedJobs, which rebuilds jobs from their folders, so scans survive a
 * restart of the helper. lock_ guards jobs_, starting_, rejected_ and the changing fields of a
 * job; methods ending in Locked expect it held, and launching, stopping and removing happen
 * without it.
 */
#include "helper/scans/physical_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>

#include "common/json.h"
#include "helper-protocol/engine_failure.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/value_rules.h"
#include "helper-protocol/storage_paths.h"
#include "helper/storage/extraction_storage.h"
#include "helper/storage/folder_descriptors.h"
#include "helper/runtime/process_cancellation.h"
#include "helper/runtime/random_id.h"
#include "helper/runtime/saturating.h"
#include "platform/secure_removal.h"
#include "helper/storage/storage_folders.h"

namespace helper {

using helper_protocol::HelperJSON::encode;
using helper_protocol::HelperReadStability;

namespace {

// Rounds up to whole pages of 128 groups: 128 groups give (128 + 127) / 128 = 1 page, 129 give 2.
// Zero or a negative count gives no page at all, so every page number is then refused.
constexpr int64_t pageCount(int64_t groupCount) {
  return groupCount <= 0 ? 0 : (groupCount + 127) / 128;
}

// The platform's distant past (year 1) stands for a folder whose creation time is not reported.
constexpr double distantPast = -62'135'596'800.0;

// Two kinds of "unknown" are kept apart: a folder that cannot be looked at gives nothing, while a
// file system that answers without a birth time gives distantPast. The mask has to be tested
// because statx succeeds even when it could not fill in the birth time.
std::optional<double> folderCreation(const std::string& path) {
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0) return std::nullopt;
  if (!(sx.stx_mask & STATX_BTIME)) return distantPast;
  return static_cast<double>(sx.stx_btime.tv_sec) + static_cast<double>(sx.stx_btime.tv_nsec) / 1e9;
}

// Uses lstat, so a link counts as existing even when its target does not, and any error, not just
// a missing file, counts as absent. Callers that go on to read the file still need their own
// checks.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// For refusals that no system call caused; where errno tells the reason, the callers build the
// Failure from it instead.
Failure fail(HelperFailure kind, std::string what) {
  return Failure{kind, common::Error(std::move(what), common::ErrorKind::invalid_data)};
}

// The last 256 bytes of the engine's log as text, invalid sequences replaced, and whether more
// came before them. Nothing when the log cannot be read or is empty.
std::optional<std::pair<std::string, bool>> errorTail(const std::string& console) {
  // O_NONBLOCK keeps the open from hanging if a FIFO stands at this path; the fstat below then
  // refuses anything but a regular file.
  platform::UniqueFd fd(::open(console.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // A log of 1000 bytes is read from offset 744 and reported as truncated; one of 256 bytes or
  // fewer is read from 0 and is not. The cut may fall inside a multi-byte character, which is why
  // the text is converted with replacement.
  const off_t from = st.st_size > 256 ? st.st_size - 256 : 0;
  char buffer[256];
  const ssize_t n = ::pread(fd.get(), buffer, sizeof buffer, from);
  if (n <= 0) return std::nullopt;
  return std::pair{json::lossy_utf8(std::string_view(buffer, static_cast<size_t>(n))), st.st_size > 256};
}

// One folder of a deleted scan's storage, measured (allocated bytes of its regular files) and
// removed through the descriptor of the folder that holds it. Anything but a folder in its
// place (a link above all) is left alone and counts nothing; so does a folder already gone.
struct RemovedFolder {
  // The defaults describe a place where nothing had to be removed: no bytes, complete, and not a
  // folder. Returning {} therefore raises no error in deleteScan.
  uint64_t bytes = 0;
  bool complete = true;
  bool wasFolder = false;
};

// For "/a/b/c" it opens "/a/b" and then works on the name "c" relative to that descriptor, so
// measuring and removing stay in the same parent folder even if the path above it is renamed
// meanwhile.
RemovedFolder removeScanFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Without a parent folder in the path, or with "/" itself as the parent, nothing is touched and
  // the removal is reported as incomplete.
  if (slash == std::string::npos || slash == 0) return {0, false};
  const platform::UniqueFd owner = openFolderAt(AT_FDCWD, path.substr(0, slash));
  // A missing parent means that there is nothing left to remove, which counts as complete; any
  // other error leaves the result incomplete. The same goes for the entry itself below.
  if (!owner.valid()) return {0, isGone(errno)};
  const std::string name = path.substr(slash + 1);
  const auto st = lookAt(owner.get(), name);
  if (!st) return {0, isGone(errno)};
  if (!S_ISDIR(st->st_mode)) return {};
  // The measuring has to come before the removal, since afterwards there is nothing left to count.
  const uint64_t bytes = measureTree(openFolderAt(owner.get(), name),
                                     TreeMeasure{.allocated = true, .unreadableMeansNothing = false});
  return {bytes, platform::SecureRemoval::removeEntry(owner.get(), name).complete, true};
}

// An unknown id is answered with an ordinary status in the failed state rather than an error.
// Because findLocked hides other users' jobs, asking for one of those gets this same reply.
HelperPhysicalScanStatusResponse notFound(const std::string& jobId) {
  HelperPhysicalScanStatusResponse values;
  values.jobId = jobId;
  values.physicalDeviceIdentitySha256 = std::string(helper_protocol::zeroIdentity);
  values.state = std::string(JobState::failed);
  values.phase = std::string(refusedPhase);
  values.errorCode = std::string(helper_protocol::jobNotFoundCode);
  return HelperPhysicalScanStatusResponse::make(std::move(values));
}

}  // namespace

// Needs lock_. Both launch and its callers use it, since launch can also fail before it reaches
// its own call; setting the same values twice does no harm.
void markLaunchFailedLocked(PhysicalScanJob& job) {
  job.state = JobState::failed;
  job.phase = "launch_failed";
  job.errorCode = "engine_launch_failed";
}

// A scan that extends another one may have saved its progress only in a companion file so far, so
// that file counts as a checkpoint too. For any other scan the checkpoint file alone decides.
bool PhysicalScanJob::hasCheckpoint() const {
  if (exists(checkpoint())) return true;
  if (!request.extendScanJobId) return false;
  std::string companion = checkpoint();
  // Cuts the last five characters, so the checkpoint path must end in ".json": "x.json" becomes
  // "x", to which the companion's suffix is added. A change of that file name has to be matched
  // here.
  companion.resize(companion.size() - 5);  // ".json"
  return exists(companion + std::string(scan_files::extensionProgressSuffix));
}

PhysicalScanCoordinator::PhysicalScanCoordinator(PhysicalScanSettings settings) : settings_(std::move(settings)) {}

std::shared_ptr<PhysicalScanCoordinator> PhysicalScanCoordinator::shared() {
  // The shared_ptr is allocated once and never freed, so the coordinator is not destroyed during
  // process exit while timers or exit callbacks could still reach it. It must be owned by a
  // shared_ptr because launch and monitorLease call weak_from_this.
  static auto* coordinator = new std::shared_ptr<PhysicalScanCoordinator>(std::make_shared<PhysicalScanCoordinator>());
  return *coordinator;
}

// Reads and decodes the file anew at each call and needs no lock; status polls use the cached
// progressLocked instead. A file that cannot be read and one that cannot be decoded both give
// nothing.
std::optional<EngineScanProgress> PhysicalScanCoordinator::readProgress(const std::string& path) const {
  auto bytes = readKeptFile(path, scan_document_limits::progressBytes, settings_.storageOwner);
  if (!bytes) return std::nullopt;
  return decodeScanProgress(*bytes);
}

// Needs lock_, because it changes the cache kept in the job. The file is decoded again only when
// its inode, size or change time differs from the cached stamp, so repeated polls of an unchanged
// scan cost one lstat.
std::optional<EngineScanProgress> PhysicalScanCoordinator::progressLocked(PhysicalScanJob& job) const {
  struct stat before {};
  if (::lstat(job.progress().c_str(), &before) != 0) return std::nullopt;
  const PhysicalScanJob::ProgressStamp seen{before.st_ino, before.st_size, changeTimeOf(before)};
  if (job.progressStamp == seen) return job.decodedProgress;
  struct stat opened {};
  auto bytes = readKeptFile(job.progress(), scan_document_limits::progressBytes, settings_.storageOwner, &opened);
  if (!bytes) return std::nullopt;
  // The result is cached even when decoding failed, so a damaged document is not parsed again at
  // every poll but only once it has changed.
  job.decodedProgress = decodeScanProgress(*bytes);
  // The stamp comes from the file that was read, not from the earlier lstat. If the engine
  // replaced the document in between, the cache is still labelled with the version it really
  // holds.
  job.progressStamp = PhysicalScanJob::ProgressStamp{opened.st_ino, opened.st_size, changeTimeOf(opened)};
  return job.decodedProgress;
}

// Builds a job that nobody else can see yet, so no lock is needed. The caller sets the state and
// puts it into jobs_. The directory must be set before the journal is made, because the journal's
// path and its held folder both derive from it.
std::shared_ptr<PhysicalScanJob> PhysicalScanCoordinator::makeJob(std::string id, uint32_t owner,
                                                                  HelperPhysicalScanStartRequest request,
                                                                  std::string directory) const {
  auto job = std::make_shared<PhysicalScanJob>();
  job->id = std::move(id);
  job->ownerUserId = owner;
  job->request = std::move(request);
  job->directory = std::move(directory);
  // Held from here on: the journal is written in this folder, whatever later takes its name.
  auto journal = settings_.journal;
  journal.folder = holdJobFolder(job->directory, settings_.storageOwner);
  job->journal = std::make_unique<helper_protocol::OperationJournal>(job->file(scan_files::journal), job->id,
                                                                     std::move(journal));
  job->createdAtUnixSeconds = folderCreation(job->directory);
  return job;
}

// Needs lock_. A job of another user gives the same null as an unknown id, so callers cannot
// reveal that it exists.
std::shared_ptr<PhysicalScanJob> PhysicalScanCoordinator::findLocked(const std::string& jobId,
                                                                     uint32_t ownerUserId) const {
  auto it = jobs_.find(jobId);
  if (it == jobs_.end() || it->second->ownerUserId != ownerUserId) return nullptr;
  return it->second;
}

// Creates the folder of a new job below its owner's folder. An existing entry of that name makes
// mkdir fail, so a folder left by something else is never taken over.
Outcome<std::string> PhysicalScanCoordinator::createSecureJobDirectory(uint32_t ownerUserId,
                                                                       const std::string& jobId) {
  const std::string owner = TRY(settings_.folders.secureOwnerDirectory(ownerUserId, true));
  const std::string path = owner + "/" + jobId;
  if (::mkdir(path.c_str(), 0700) != 0)
    return Failure{HelperFailure::scanStorageInvalid, common::Error::from_errno(errno, "creating " + path)};
  // The umask may have narrowed the mode; never widened it past 0700.
  if (::chmod(path.c_str(), 0700) != 0)
    return Failure{HelperFailure::scanStorageInvalid, common::Error::from_errno(errno, "protecting " + path)};
  // A last check of the folder that now stands at the path, made before any file is written into
  // it.
  TRY(settings_.folders.ensureRootOwnedDirectory(path, false));
  return path;
}

// Writes what loadPersistedJobs later needs to rebuild the job: id, owner and request. State is
// not part of it; that is derived from the progress, report and outcome files.
Checked PhysicalScanCoordinator::persist(const PhysicalScanJob& job) {
  PersistedPhysicalScanJob manifest;
  manifest.jobId = job.id;
  manifest.ownerUserId = job.ownerUserId;
  manifest.request = job.request;
  auto encoded = encode(manifest);
  if (!encoded.ok()) return fail(HelperFailure::scanStorageInvalid, "the job's manifest cannot be encoded");
  const std::string path = job.file(scan_files::manifest);
  // O_EXCL makes the manifest a file that is written once: an existing one is an error and is
  // never overwritten. O_NOFOLLOW refuses a link in its place.
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid())
    return Failure{HelperFailure::scanStorageInvalid, common::Error::from_errno(errno, "creating " + path)};
  const std::string& bytes = encoded.value();
  // fchmod undoes a narrowing by the umask, a short write counts as a failure, and fsync comes
  // before success is reported, so the engine is not started before the manifest's bytes have
  // reached storage.
  if (::fchmod(fd.get(), 0600) != 0 ||
      ::write(fd.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd.get()) != 0)
    return Failure{HelperFailure::scanStorageInvalid, common::Error::from_errno(errno, "writing " + path)};
  return {};
}

// The order is reserve the id, create the folder, write the manifest, publish the job, launch. A
// failure before publishing leaves no entry made here in jobs_; a failure of the launch leaves a
// failed job that can still be listed and deleted.
HelperOutcome<HelperPhysicalScanStatusResponse> PhysicalScanCoordinator::start(
    const HelperPhysicalScanStartRequest& request, uint32_t ownerUserId, const EnginePreflight::EngineDevice& device,
    int engine, const std::string& enginePath, std::shared_ptr<SourceAttachmentLease> sourceLease) {
  {
    // Refuses when this user already has an active job for the same disk identity. Finished,
    // failed and cancelled scans of the disk do not stand in the way.
    std::lock_guard lock(lock_);
    for (const auto& [id, job] : jobs_)
      if (job->ownerUserId == ownerUserId &&
          job->request.physicalDeviceIdentitySha256 == request.physicalDeviceIdentitySha256 &&
          JobState::isActive(job->state))
        return fail(HelperFailure::scanAlreadyRunning, "a scan of this disk is active: " + id);
  }
  const std::string id = newJobId();
  {
    std::lock_guard lock(lock_);
    // The id is reserved before its folder exists. Otherwise a poll running at the same time could
    // find the half-made folder in loadPersistedJobs and publish it as a damaged or interrupted
    // scan.
    starting_.insert(id);
  }
  struct Started {
    PhysicalScanCoordinator& coordinator;
    const std::string& id;
    // Releases the reservation on every way out, the early returns of TRY included. It takes lock_
    // itself, so no lock_guard of this method may still be alive when it runs; each one sits in an
    // inner block that ends first.
    ~Started() {
      std::lock_guard lock(coordinator.lock_);
      coordinator.starting_.erase(id);
    }
  } started{*this, id};
  const std::string directory = TRY(createSecureJobDirectory(ownerUserId, id));
  auto job = makeJob(id, ownerUserId, request, directory);
  job->sourceLease = std::move(sourceLease);
  job->journal->record("scan_created", {{"source_identity", request.physicalDeviceIdentitySha256},
                                        {"device_path", device.rawDevicePath},
                                        {"lease_id", job->sourceLease ? job->sourceLease->id() : ""},
                                        {"size_bytes", std::to_string(device.sizeBytes)}});
  TRY(persist(*job));
  {
    std::lock_guard lock(lock_);
    // The job must be in jobs_ before the launch: finish looks it up by id, and the end of an
    // engine that exits at once would otherwise be lost.
    jobs_.emplace(id, job);
  }
  if (auto launched = launch(job, device, engine, enginePath); !launched.ok()) {
    std::lock_guard lock(lock_);
    markLaunchFailedLocked(*job);
    return std::move(launched).error();
  }
  // status loads and locks by itself, so it is called with lock_ free. The reply shows the state
  // as it is now, which may already be an ended run.
  return status(id, ownerUserId);
}

// Shared by start and resume, which pass the same job paths, so a resumed engine is given the
// checkpoint file the earlier run used. It must be called without lock_. On failure the caller
// marks the job as failed.
HelperOutcome<void> PhysicalScanCoordinator::launch(const std::shared_ptr<PhysicalScanJob>& job,
                                        const EnginePreflight::EngineDevice& device, int engine,
                                        const std::string& enginePath) {
  // The log's descriptor is owned here and only lent to the run, so it must stay open until
  // launchEngineRun has returned.
  auto log = TRY(openEngineLog(job->console(), HelperFailure::scanStorageInvalid));
  // The lease may have been lost since the caller obtained it, so it is tested again before an
  // engine is pointed at the disk.
  if (!job->leaseValid()) return fail(HelperFailure::preflightMismatch, "the disk's lease is not valid");
  std::vector<std::string> arguments = {"scan-device",
                                        device.rawDevicePath,
                                        "--device-size",
                                        std::to_string(device.sizeBytes),
                                        "--report",
                                        job->report(),
                                        "--checkpoint",
                                        job->checkpoint(),
                                        "--progress",
                                        job->progress(),
                                        "--signature-candidates",
                                        job->signatureCandidates()};
  for (auto& argument : expectedParentArguments()) arguments.push_back(std::move(argument));
  for (const char* argument : {"--max-candidates", "8000000", "--chunk-size", "8MiB", "--entropy-block-size", "1MiB"})
    arguments.emplace_back(argument);
  arguments.push_back("--sector-size");
  arguments.push_back(std::to_string(device.logicalSectorSizeBytes));
  for (const char* argument : {"--max-frame-gap", "64MiB", "--acknowledge-no-image", "--acknowledge-source-unmounted",
                               "--format", "text"})
    arguments.emplace_back(argument);
  if (job->request.extendScanJobId) {
    const std::string& parentId = *job->request.extendScanJobId;
    // Takes lock_ itself, so it has to come before the block below. It makes a parent scan from an
    // earlier run of the helper findable.
    loadPersistedJobs(job->ownerUserId);
    std::string parentCheckpoint;
    {
      std::lock_guard lock(lock_);
      auto parent = findLocked(parentId, job->ownerUserId);
      // The parent has to be a completed scan of the same disk identity and size by the same user,
      // and not one being deleted, since the engine is about to read its checkpoint.
      if (!parent || parent->state != JobState::completed || parent->deleting ||
          parent->request.physicalDeviceIdentitySha256 != job->request.physicalDeviceIdentitySha256 ||
          parent->request.expectedSizeBytes != device.sizeBytes)
        return fail(HelperFailure::preflightMismatch, "the scan to extend is not a completed scan of this disk");
      // Copied under the lock, because the parent job may leave jobs_ once the lock is released.
      parentCheckpoint = parent->checkpoint();
    }
    arguments.push_back("--extend-checkpoint");
    arguments.push_back(parentCheckpoint);
    job->journal->record("extending_saved_scan", {{"parent_scan_id", parentId}});
  }
  EngineRun run;
  run.engine = engine;
  run.enginePath = enginePath;
  run.arguments = std::move(arguments);
  run.log = log.get();
  std::weak_ptr<PhysicalScanCoordinator> self = weak_from_this();
  // The callback holds the job itself but the coordinator only weakly: a running engine does not
  // keep the coordinator alive, and an exit that arrives after its end is ignored.
  run.terminated = [self, job](ChildProcess&, const platform::ChildExit& exit) {
    if (auto coordinator = self.lock()) {
      coordinator->finish(job->id, exit.terminationStatus());
    }
  };
  {
    std::lock_guard lock(lock_);
    // Set before the launch, not after it. If the engine ends at once, finish has already stored
    // the final state, which a later "running" would overwrite.
    job->state = JobState::running;
    job->phase = "starting_engine";
  }
  // The lock is not held across the launch: an engine that ends at once calls finish, which
  // takes it.
  auto child = launchEngineRun(run, settings_.engine);
  if (!child.ok()) {
    std::lock_guard lock(lock_);
    // No engine is running, so the job must not keep a process; a leftover from an earlier run
    // could otherwise be taken for this one.
    job->process.reset();
    markLaunchFailedLocked(*job);
    return std::move(child).error();
  }
  {
    std::lock_guard lock(lock_);
    // finish may have run already; a reaped child is not the job's process any more.
    if (child.value()->running()) job->process = child.value();
  }
  job->journal->record("engine_started", {{"pid", std::to_string(child.value()->pid())}, {"phase", "starting_engine"}});
  // Started only after the process is stored: a check that finds no process takes the run as over
  // and does not arm itself again.
  monitorLease(job);
  return {};
}

// Each call arms one timer, and the timer calls this method again while the lease holds. The chain
// ends when the coordinator, the job or the running process is gone, and launch begins a new one
// for each run. The weak pointers keep a waiting timer from holding a deleted job in memory.
void PhysicalScanCoordinator::monitorLease(std::weak_ptr<PhysicalScanJob> weakJob) {
  std::weak_ptr<PhysicalScanCoordinator> self = weak_from_this();
  settings_.engine.supervisor.after(settings_.leaseCheckInterval, [self, weakJob] {
    auto coordinator = self.lock();
    auto job = weakJob.lock();
    if (!coordinator || !job) return;
    std::shared_ptr<ChildProcess> process;
    {
      std::lock_guard lock(coordinator->lock_);
      if (!job->process || !job->process->running()) return;
      if (job->leaseValid()) {
        // Null means that the lease still holds and the next check is to be armed; a process means
        // that it has to be stopped.
        process = nullptr;
      } else {
        // Set before the engine is stopped, since finishLocked keeps an error code it finds. The
        // run then ends as failed for this reason even if the engine still exits with 0 and a
        // completed progress document.
        job->errorCode = "source_session_lost";
        process = job->process;
      }
    }
    if (!process) {
      coordinator->monitorLease(job);
      return;
    }
    job->journal->record("source_session_lost", {{"pid", std::to_string(process->pid())}});
    // Called without lock_, because the engine's end leads to finish, which takes it.
    HelperProcessCancellation::stop(process, coordinator->settings_.engine.supervisor,
                                    coordinator->settings_.leaseLostGrace);
  });
}

// Called when an engine has ended. A job no longer in jobs_ is ignored. The shared_ptr keeps the
// job alive for the flush even if it is deleted as soon as the lock is released.
void PhysicalScanCoordinator::finish(const std::string& jobId, int terminationStatus) {
  std::shared_ptr<PhysicalScanJob> ended;
  {
    std::lock_guard lock(lock_);
    auto it = jobs_.find(jobId);
    if (it == jobs_.end()) return;
    ended = it->second;
    finishLocked(*ended, terminationStatus);
  }
  // The run's last events are on storage before its end is done, outside the lock that every
  // poll needs.
  ended->journal->flush();
}

namespace {

// The free bytes of the file system holding `folder` (root's, reserved blocks included) when
// they are too few for an engine's next checkpoint or record, or its files are all used.
std::optional<uint64_t> fullStorage(const std::string& folder) {
  struct statvfs room {};
  if (::statvfs(folder.c_str(), &room) != 0) return std::nullopt;
  // Blocks times block size, stopped at the largest value instead of wrapping to a small number
  // that would look like a full disk. With 4096-byte blocks, 255 free ones are 1,044,480 bytes and
  // count as full; 256 are exactly 1,048,576 and do not.
  const uint64_t free = saturatingMul(static_cast<uint64_t>(room.f_bfree), static_cast<uint64_t>(room.f_frsize));
  constexpr uint64_t tooFew = 1u << 20;
  // Some file systems report no file counts and give 0 for both, so f_ffree matters only when
  // f_files is above 0. When the files are used up, the returned byte count may still be large.
  if (free < tooFew || (room.f_files > 0 && room.f_ffree == 0)) return free;
  return std::nullopt;
}

}  // namespace

// Needs lock_. Decides how a run ended, in order of precedence: a requested cancel, then a proven
// completion, then failure. Completion needs exit status 0, a valid lease, no error code set
// during the run and a progress document that says completed; an exit status of 0 alone is not
// enough.
void PhysicalScanCoordinator::finishLocked(PhysicalScanJob& job, int terminationStatus) {
  // Read once, so that the journal entry, the completion test and the fallback error code all rest
  // on the same answer.
  const bool leaseValid = job.leaseValid();
  job.journal->record("engine_exited", {{"exit_status", std::to_string(terminationStatus)},
                                        {"lease_valid", leaseValid ? "true" : "false"},
                                        {"cancel_requested", job.cancelRequested ? "true" : "false"}});
  // The child has ended. Dropping it here stops the lease checks and lets cancel and deleteScan
  // see that nothing runs any more.
  job.process.reset();
  std::optional<EngineScanProgress> progress;
  if (!job.cancelRequested && terminationStatus == 0 && leaseValid && !job.errorCode)
    progress = readProgress(job.progress());
  // A cancel wins over everything else: a scan that finished while it was being stopped is still
  // reported as cancelled.
  if (job.cancelRequested) {
    job.state = JobState::cancelled;
    job.phase = "cancelled";
  } else if (progress && progress->completed) {
    job.state = JobState::completed;
    // A partial completion is still the completed state; only the phase tells the two apart.
    job.phase = progress->phase == "completed_partial" ? "completed_partial" : "completed";
  } else {
    // An exit status of 0 without a completed progress document also lands in this branch, but
    // then there is no error output to look for.
    if (terminationStatus != 0) {
      if (auto tail = errorTail(job.console()))
        job.journal->record("engine_error_tail", {{"text", tail->first}, {"truncated", tail->second ? "true" : "false"}});
    }
    job.state = JobState::failed;
    job.phase = "failed";
    // A code set during the run, such as source_session_lost, is the real cause and is kept; the
    // engine's log would only show that it was stopped.
    if (!job.errorCode) {
      job.errorCode = classifyEngineFailure(job.console(), *job.journal,
                                            leaseValid ? "engine_failed" : "source_session_lost");
      // An engine that could not write for want of room could not write that into its log
      // either, which lies on the same full file system: the folder's free room tells.
      if (*job.errorCode == "engine_failed") {
        // Asked only when the log gave no specific reason, so low space does not hide a more
        // precise error.
        if (const auto free = fullStorage(job.directory)) {
          job.errorCode = std::string(helper_protocol::HelperEngineFailure::destinationFullCode);
          job.journal->record("scan_storage_full", {{"free_bytes", std::to_string(*free)}});
          logger().log(platform::LogLevel::error, helperLogCategory,
                       "Physical scan " + job.id + " failed: the file system of " + job.directory + " is full (" +
                           std::to_string(*free) + " bytes free)");
        }
      }
    }
  }
  writeOutcomeLocked(job);
}

// Needs lock_. The file lets a cancelled or failed scan keep its state and error code across a
// restart, where it would otherwise be rebuilt as helper_restarted. A failed write is only
// journalled, since the state in memory stays valid.
void PhysicalScanCoordinator::writeOutcomeLocked(PhysicalScanJob& job) {
  PhysicalScanOutcome outcome;
  outcome.state = job.state;
  outcome.errorCode = job.errorCode;
  outcome.helperPID = static_cast<int32_t>(::getpid());
  if (job.sourceLease) outcome.leaseID = job.sourceLease->id();
  auto encoded = encode(outcome);
  common::Status written = encoded.ok() ? replaceFile(job.file(scan_files::outcome), encoded.value())
                                        : common::Status(common::Error("the outcome cannot be encoded"));
  if (!written.ok()) job.journal->record("outcome_write_failed", {{"error", written.error().text()}});
}

// Needs lock_. A scan can be resumed when it was cancelled or failed, has something to continue
// from, has no report yet and did not fail for a reason that a new run would meet again. resume
// and the status reply share this test, so a client is offered just what resume would accept.
bool PhysicalScanCoordinator::resumableLocked(const PhysicalScanJob& job) const {
  if (job.deleting || job.recordsUnreadable) return false;
  if (job.state != JobState::cancelled && job.state != JobState::failed) return false;
  if (!job.hasCheckpoint() || exists(job.report())) return false;
  return !helper_protocol::HelperEngineFailure::resumeCannotHelp(
      job.errorCode ? std::optional<std::string_view>(*job.errorCode) : std::nullopt);
}

// Needs lock_. Builds the reply from two sources: state and error code come from the job, phase
// and counters from the engine's progress document when there is one. A cancelled scan can
// therefore show the phase its engine last wrote. With summary set, the diagnostic events are left
// out to keep lists short.
HelperPhysicalScanStatusResponse PhysicalScanCoordinator::makeStatusLocked(PhysicalScanJob& job, bool summary) {
  // A job without readable records tells nothing its folder claims.
  const auto progress = job.recordsUnreadable ? std::nullopt : progressLocked(job);
  HelperPhysicalScanStatusResponse values;
  values.jobId = job.id;
  values.physicalDeviceIdentitySha256 = job.request.physicalDeviceIdentitySha256;
  values.state = job.state;
  values.checkpointRetained = job.hasCheckpoint();
  values.resumable = resumableLocked(job);
  values.errorCode = job.errorCode;
  values.createdAtUnixSeconds = job.createdAtUnixSeconds;
  if (progress) {
    values.phase = progress->phase;
    values.overallBasisPoints = progress->overallBasisPoints;
    values.phaseCompletedBytes = progress->phaseCompletedBytes;
    values.phaseTotalBytes = progress->phaseTotalBytes;
    values.candidateCount = progress->candidateCount;
    values.validatedCount = progress->validatedCount;
    values.rejectedCount = progress->rejectedCount;
    values.groupCount = progress->groupCount;
    values.sourceSha256 = progress->sourceSha256;
    // The engine writes its final record, groups and all, before it exits; until the run's end
    // is taken the job still runs, and a running scan's status carries no groups.
    if (job.state == JobState::completed) {
      if (progress->groups) values.groups.emplace(progress->groups->begin(), progress->groups->end());
      values.groupsTruncated = progress->groupsTruncated;
    }
    if (progress->readStability) values.readStability = static_cast<const HelperReadStability&>(*progress->readStability);
  } else {
    // Before the first progress document the job's own phase is shown, and the size from the
    // request stands in for the total.
    values.phase = job.phase;
    values.phaseTotalBytes = job.request.expectedSizeBytes;
  }
  job.journal->record("scan_status",
                      {{"state", job.state}, {"phase", values.phase}, {"error_code", job.errorCode.value_or("none")}});
  if (!summary) values.diagnosticEvents = job.journal->recent();
  auto reply = HelperPhysicalScanStatusResponse::make(std::move(values));
  // A reply that cannot be encoded gives up its oldest events one at a time until it can. The loop
  // also ends when no events are left, so it cannot run forever.
  while (reply.diagnosticEvents && !reply.diagnosticEvents->empty() && !encode(reply).ok())
    reply.diagnosticEvents->erase(reply.diagnosticEvents->begin());
  return reply;
}

// The load has to come before the lock, because loadPersistedJobs takes lock_ itself; the same
// order holds in the other lookups below.
HelperPhysicalScanStatusResponse PhysicalScanCoordinator::status(const std::string& jobId, uint32_t ownerUserId) {
  loadPersistedJobs(ownerUserId);
  std::lock_guard lock(lock_);
  auto job = findLocked(jobId, ownerUserId);
  if (!job) return notFound(jobId);
  return makeStatusLocked(*job, false);
}

// Only asks the engine to stop. The job stays in cancelling until finish sees the exit and makes
// it cancelled, so the returned status usually shows the former.
Outcome<HelperPhysicalScanStatusResponse> PhysicalScanCoordinator::cancel(const std::string& jobId,
                                                                         uint32_t ownerUserId) {
  loadPersistedJobs(ownerUserId);
  std::shared_ptr<ChildProcess> process;
  {
    std::lock_guard lock(lock_);
    auto job = findLocked(jobId, ownerUserId);
    if (!job) return fail(HelperFailure::scanJobNotFound, "no such scan");
    // A job already cancelling is refused too, and so is one whose process is not stored yet,
    // because there would be nothing to signal.
    if ((job->state != JobState::preparing && job->state != JobState::running) || !job->process)
      return fail(HelperFailure::scanNotRunning, "the scan is not running");
    // This flag, not the state, is what finishLocked reads to tell a wished end from a failure.
    job->cancelRequested = true;
    job->state = JobState::cancelling;
    job->phase = "cancelling";
    // An own reference, because finishLocked may clear job->process as soon as the lock is
    // released.
    process = job->process;
  }
  // The scan gets a longer grace than a lost lease: it saves its checkpoint on SIGTERM.
  HelperProcessCancellation::stop(process, settings_.engine.supervisor, settings_.cancelGrace);
  return status(jobId, ownerUserId);
}

// Gives the user's scans, newest first. Scans of the same creation time are ordered by id, so the
// list does not change its order between polls.
std::vector<HelperPhysicalScanStatusResponse> PhysicalScanCoordinator::list(uint32_t ownerUserId) {
  loadPersistedJobs(ownerUserId);
  std::lock_guard lock(lock_);
  std::vector<std::shared_ptr<PhysicalScanJob>> mine;
  for (const auto& [id, job] : jobs_)
    if (job->ownerUserId == ownerUserId) mine.push_back(job);
  // A missing creation time is treated like an unreported one, so both sort to the end of the
  // list.
  auto created = [](const PhysicalScanJob& job) { return job.createdAtUnixSeconds.value_or(distantPast); };
  std::stable_sort(mine.begin(), mine.end(), [&](const auto& a, const auto& b) {
    if (created(*a) != created(*b)) return created(*a) > created(*b);
    return a->id < b->id;
  });
  // Cut after sorting, so the oldest scans are the ones left out. No status is built for those.
  if (mine.size() > helper_protocol::scan_limits::jobsPerList) mine.resize(helper_protocol::scan_limits::jobsPerList);
  std::vector<HelperPhysicalScanStatusResponse> replies;
  replies.reserve(mine.size());
  for (const auto& job : mine) replies.push_back(makeStatusLocked(*job, true));
  return replies;
}

Outcome<HelperPhysicalScanStartRequest> PhysicalScanCoordinator::request(const std::string& jobId,
                                                                        uint32_t ownerUserId) {
  loadPersistedJobs(ownerUserId);
  std::lock_guard lock(lock_);
  auto job = findLocked(jobId, ownerUserId);
  if (!job) return fail(HelperFailure::scanJobNotFound, "no such scan");
  return job->request;
}

// Looks at the jobs of every user, but only at those in memory: jobs rebuilt from disk are
// completed, failed or cancelled and have no process. A process still running counts even when the
// state already says otherwise.
bool PhysicalScanCoordinator::hasActiveWork() {
  std::lock_guard lock(lock_);
  for (const auto& [id, job] : jobs_)
    if (JobState::isActive(job->state) || (job->process && job->process->running())) return true;
  return false;
}

// Brings jobs_ up to date with the user's folders; must be called without lock_. It lists names,
// drops those already known under the lock, reads the remaining files without it, and takes it
// again to publish each job. Since another thread may do the same at once, every step that
// publishes looks at jobs_ again. A folder that cannot be opened leaves jobs_ as it was.
void PhysicalScanCoordinator::loadPersistedJobs(uint32_t ownerUserId) {
  auto folder = settings_.folders.secureOwnerDirectory(ownerUserId, false);
  if (!folder.ok()) return;
  const std::string& base = folder.value();
  // Keeps the remembered rejections of one user apart from those of another, so that forgetting at
  // the end of this pass does not touch theirs.
  const std::string scope = std::to_string(ownerUserId) + "/";
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  uint64_t pass = 0;
  // Bounds the work of one pass to 256 entries; names that start with a dot are skipped and do not
  // count.
  while (names.size() < 256) {
    errno = 0;
    const struct dirent* entry = ::readdir(dir);
    if (!entry) break;
    if (entry->d_name[0] == '.') continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  {
    // Jobs already known need no look at their folders (a poll costs no more than the listing).
    std::lock_guard lock(lock_);
    pass = rejected_.beginPass();
    // A job known only as damaged is looked at again: its records may have been put right.
    std::erase_if(names, [&](const std::string& name) {
      // Names that are no job ids are dropped before any path is built from them.
      if (!helper_protocol::jobIdRule(name)) return true;
      const auto known = jobs_.find(name);
      return known != jobs_.end() && !known->second->recordsUnreadable;
    });
  }
  for (const auto& name : names) {
    const std::string path = base + "/" + name;
    struct stat folderStatus {};
    if (::lstat(path.c_str(), &folderStatus) != 0 || !isKeptFolder(folderStatus, settings_.storageOwner)) continue;
    // Identifies the state in which an entry was last rejected. The manifest is included beside
    // the folder because writing into an existing file changes that file's change time but not the
    // folder's. Without a manifest its fields keep their defaults, so the arrival of one is
    // noticed as well.
    Rejection stamp{folderStatus.st_ino, changeTimeOf(folderStatus)};
    struct stat manifestStatus {};
    const std::string manifestPath = path + "/" + std::string(scan_files::manifest);
    if (::lstat(manifestPath.c_str(), &manifestStatus) == 0) {
      stamp.manifestInode = manifestStatus.st_ino;
      stamp.manifestSize = manifestStatus.st_size;
      stamp.manifestChange = changeTimeOf(manifestStatus);
    }
    {
      std::lock_guard lock(lock_);
      const auto known = jobs_.find(name);
      // Asked again, because another load may have rebuilt the job since the names were filtered.
      if (known != jobs_.end() && !known->second->recordsUnreadable) continue;
      // An entry rejected before and unchanged since is not read again, so a damaged folder does
      // not cost a read and a decode at each poll.
      if (rejected_.unchanged(scope, name, stamp, pass)) continue;
    }
    auto bytes = readKeptFile(manifestPath, scan_document_limits::manifestBytes, settings_.storageOwner);
    auto manifest = bytes ? decodeManifest(*bytes, name, ownerUserId) : std::nullopt;
    if (!manifest) {
      // The helper's own folder of this user, its records damaged: shown as failed, so that
      // the user can delete it rather than have it sit there unseen.
      HelperPhysicalScanStartRequest unknown;
      unknown.physicalDeviceIdentitySha256 = std::string(64, '0');
      auto job = makeJob(name, ownerUserId, std::move(unknown), path);
      job->recordsUnreadable = true;
      job->state = JobState::failed;
      job->phase = std::string(helper_protocol::jobRecordsUnreadableCode);
      job->errorCode = std::string(helper_protocol::jobRecordsUnreadableCode);
      std::lock_guard lock(lock_);
      // Remembered even when the id is being started. This does no lasting harm, since the
      // manifest written afterwards changes the stamp.
      rejected_.remember(scope, name, stamp, pass);
      // A folder whose scan is just being started is not damaged, only unfinished, and start
      // publishes it itself. try_emplace leaves a job that is already there untouched.
      if (!starting_.count(name)) jobs_.try_emplace(name, std::move(job));
      continue;
    }
    auto job = makeJob(name, ownerUserId, manifest->request, path);
    const auto progress = readProgress(job->progress());
    // Completion has to be shown by both files: a progress document that says completed and a
    // report that exists.
    if (progress && progress->completed && exists(job->report())) {
      job->state = JobState::completed;
      job->phase = progress->phase == "completed_partial" ? "completed_partial" : "completed";
    } else {
      // The default for a scan without proof of completion: its engine was cut off together with
      // the helper. A recorded outcome below replaces it with the real reason.
      job->state = JobState::failed;
      job->phase = "helper_restarted";
      job->errorCode = "helper_restarted";
    }
    // The outcome is the helper's own file; a link in its place is not followed.
    struct stat outcomeStatus {};
    const std::string outcomePath = job->file(scan_files::outcome);
    if (::lstat(outcomePath.c_str(), &outcomeStatus) == 0 && !S_ISLNK(outcomeStatus.st_mode)) {
      auto outcomeBytes = readKeptFile(outcomePath, scan_document_limits::outcomeBytes, settings_.storageOwner);
      // Only a failed or cancelled outcome is taken over, and it outweighs a completed progress
      // document, for example when the lease was lost just before the end. An outcome that says
      // completed changes nothing, since the files have to show that themselves.
      if (auto outcome = outcomeBytes ? decodeOutcome(*outcomeBytes) : std::nullopt;
          outcome && (outcome->state == JobState::failed || outcome->state == JobState::cancelled)) {
        job->state = outcome->state;
        job->phase = outcome->state;
        job->errorCode = outcome->errorCode;
      }
    }
    std::lock_guard lock(lock_);
    if (starting_.count(name)) continue;
    // Two loads may have rebuilt the job: the first stays; one known as damaged is replaced.
    const auto known = jobs_.find(name);
    if (known == jobs_.end())
      jobs_.emplace(name, std::move(job));
    else if (known->second->recordsUnreadable && !known->second->deleting)
      known->second = std::move(job);
  }
  // Refusals of entries that are gone are forgotten, so that the memory stays within the listing.
  std::lock_guard lock(lock_);
  rejected_.forgetUnmet(scope, pass);
}

platform::Logger& PhysicalScanCoordinator::logger() const {
  return settings_.logger ? *settings_.logger : platform::standard_error_logger();
}

// Removes the scan's folder and the storage that depends on it, and returns the bytes freed. The
// deleting flag reserves the job while the slow work runs without lock_. A folder that cannot be
// removed completely is logged and does not stop the others.
HelperOutcome<uint64_t> PhysicalScanCoordinator::deleteScan(const std::string& jobId, uint32_t ownerUserId,
                                                            ScanDependents& dependents) {
  loadPersistedJobs(ownerUserId);
  std::shared_ptr<PhysicalScanJob> job;
  {
    std::lock_guard lock(lock_);
    job = findLocked(jobId, ownerUserId);
    if (!job) return fail(HelperFailure::scanJobNotFound, "no such scan");
    // A process that still runs could go on writing into the folder, so it blocks the deletion
    // even when the state is no longer active.
    if (JobState::isActive(job->state) || (job->process && job->process->running()))
      return fail(HelperFailure::scanAlreadyRunning, "the scan " + jobId + " is still active");
    if (job->deleting) return fail(HelperFailure::scanAlreadyRunning, "the scan " + jobId + " is being deleted");
    // The engine of an extending scan has this scan's checkpoint on its command line, so the
    // parent must stay until that run has ended.
    for (const auto& [id, other] : jobs_)
      if (other->request.extendScanJobId == jobId && JobState::isActive(other->state))
        return fail(HelperFailure::scanAlreadyRunning,
                    "the scan " + id + " that extends " + jobId + " is still active");
    // From here on a second delete, a resume, the reading of results and use as a parent are all
    // refused, though the job stays in jobs_.
    job->deleting = true;
  }
  // Neither lock is held while the extraction coordinator is asked or folders are removed.
  auto dependent = dependents.storage(jobId, ownerUserId);
  if (!dependent.ok()) {
    std::lock_guard lock(lock_);
    // Nothing has been removed yet, so the scan becomes usable again and the deletion can be tried
    // later.
    job->deleting = false;
    return std::move(dependent).error();
  }
  // The roots below which removal is allowed. Each folder is tested against them, so a path
  // outside them that reaches the list is skipped.
  std::vector<std::string> bases{settings_.folders.base()};
  for (std::string& root : dependents.storageRoots()) bases.push_back(std::move(root));
  // The job's own folder must stay first, because the loop recognises it by its position.
  std::vector<std::string> folders{job->directory};
  for (std::string& folder : dependent.value()) folders.push_back(std::move(folder));

  // Lines still queued for the job's journal would otherwise be appended, creating the file
  // again, inside the folder while it is being removed.
  job->journal->flush();
  uint64_t freed = 0;
  bool jobFolderRemoved = false;
  for (const std::string& folder : folders) {
    if (!helper_protocol::ScanStoragePaths::isRemovableScanStorage(folder, ownerUserId, bases)) continue;
    const RemovedFolder removed = removeScanFolder(folder);
    // Compares addresses, not text, to pick out the first element. Only a real folder found there
    // allows the final journal entry.
    if (&folder == &folders.front()) jobFolderRemoved = removed.wasFolder;
    freed = saturatingAdd(freed, removed.bytes);
    if (!removed.complete)
      logger().log(platform::LogLevel::error, helperLogCategory, "Scan storage could not be removed completely");
  }
  {
    std::lock_guard lock(lock_);
    // The entry goes only if it is still this very job, so another object stored under the same id
    // meanwhile would stay.
    if (auto at = jobs_.find(jobId); at != jobs_.end() && at->second == job) jobs_.erase(at);
  }
  // The journal's file lies in the job folder: where something else stood in the folder's place
  // (a link), it is not written through.
  if (jobFolderRemoved) job->journal->record("scan_deleted", {{"freed_bytes", std::to_string(freed)}});
  logger().log(platform::LogLevel::notice, helperLogCategory,
               "Deleted scan " + jobId + " freed=" + std::to_string(freed));
  return freed;
}

// Runs the engine again for a cancelled or failed scan, in the same folder and under the same id.
// The device and the lease are new, since the disk may have been attached again.
HelperOutcome<HelperPhysicalScanStatusResponse> PhysicalScanCoordinator::resume(
    const std::string& jobId, uint32_t ownerUserId, const EnginePreflight::EngineDevice& device, int engine,
    const std::string& enginePath, std::shared_ptr<SourceAttachmentLease> sourceLease) {
  loadPersistedJobs(ownerUserId);
  std::shared_ptr<PhysicalScanJob> job;
  {
    std::lock_guard lock(lock_);
    job = findLocked(jobId, ownerUserId);
    if (!job) return fail(HelperFailure::scanJobNotFound, "no such scan");
    // The test and the change to preparing happen under one lock, so of two resumes at the same
    // time the second finds the state changed and is refused.
    if (!resumableLocked(*job)) return fail(HelperFailure::scanNotResumable, "the scan cannot be resumed");
    // Both leftovers of the last run must go: with cancelRequested still set finishLocked would
    // report a cancel, and with an old error code it would never accept a completion.
    job->cancelRequested = false;
    job->errorCode.reset();
    job->state = JobState::preparing;
    job->phase = "resuming";
    job->sourceLease = std::move(sourceLease);
  }
  job->journal->record("scan_resumed", {{"lease_id", job->sourceLease ? job->sourceLease->id() : ""}});
  if (auto launched = launch(job, device, engine, enginePath); !launched.ok()) {
    std::lock_guard lock(lock_);
    markLaunchFailedLocked(*job);
    return std::move(launched).error();
  }
  return status(jobId, ownerUserId);
}

// --- The read side of a completed scan ---

std::shared_ptr<PhysicalScanJob> PhysicalScanCoordinator::completedJob(const std::string& jobId,
                                                                       uint32_t ownerUserId, bool* known) {
  // Shared entry for reading results. The known flag lets a caller tell an unknown id from a scan
  // that is not completed. The returned job outlives its removal from jobs_, so callers that read
  // files without the lock look it up again before they answer.
  loadPersistedJobs(ownerUserId);
  std::lock_guard lock(lock_);
  auto job = findLocked(jobId, ownerUserId);
  if (known) *known = job != nullptr;
  if (!job || job->state != JobState::completed || job->deleting) return nullptr;
  return job;
}

// Page 0 is the list inside the progress document; pages from 1 on are separate files. With 300
// groups pageCount gives 3, so pages 0 to 2 are answered and page 3 is refused.
Outcome<std::vector<HelperPhysicalScanGroupSummary>> PhysicalScanCoordinator::groupPage(const std::string& jobId,
                                                                                        int64_t page,
                                                                                        uint32_t ownerUserId) {
  auto job = completedJob(jobId, ownerUserId, nullptr);
  if (!job) return fail(HelperFailure::extractionSourceInvalid, "no completed scan with this id");
  const auto progress = readProgress(job->progress());
  if (!progress || !progress->completed || page < 0)
    return fail(HelperFailure::extractionSourceInvalid, "the scan's progress does not allow this page");
  if (page >= pageCount(progress->groupCount.value_or(0)))
    return fail(HelperFailure::extractionSourceInvalid, "the scan has no such page");
  std::vector<HelperPhysicalScanGroupSummary> groups;
  if (page == 0) {
    if (progress->groups) groups.assign(progress->groups->begin(), progress->groups->end());
  } else {
    groups = TRY(readGroupPage(*job, page));
  }
  // The pages were read without the lock: a scan deleted or restarted meanwhile answers nothing.
  std::lock_guard lock(lock_);
  if (findLocked(jobId, ownerUserId) != job || job->state != JobState::completed)
    return fail(HelperFailure::extractionSourceInvalid, "the scan changed while its page was read");
  return groups;
}

// Called without lock_, as it may read a large report. When a page file is missing, the page files
// are first produced from the report; a page that exists is read directly, without waiting for the
// job's projection mutex.
Outcome<std::vector<HelperPhysicalScanGroupSummary>> PhysicalScanCoordinator::readGroupPage(PhysicalScanJob& job,
                                                                                            int64_t page) {
  const std::string path = job.file(scan_files::groupPage(page));
  if (!exists(path)) {
    // A second request for a missing page waits for the first's projection and uses its pages.
    std::lock_guard projection(job.projection);
    if (!exists(path)) TRY(projectLegacyGroups(job));
  }
  auto bytes = readKeptFile(path, scan_document_limits::pageBytes, settings_.storageOwner);
  if (!bytes) return fail(HelperFailure::extractionSourceInvalid, "the group page cannot be read safely");
  auto groups = decodeGroupPage(*bytes);
  if (!groups) return fail(HelperFailure::extractionSourceInvalid, "the group page is not valid");
  return std::move(*groups);
}

// Splits the groups of a scan's report into the page files that readGroupPage expects. The caller
// holds job.projection, so one thread at a time writes them. All groups are read and checked
// against the progress document before the first page is written, so a report that does not fit
// leaves no pages behind.
Checked PhysicalScanCoordinator::projectLegacyGroups(PhysicalScanJob& job) {
  auto refuse = [](std::string what) { return fail(HelperFailure::extractionSourceInvalid, std::move(what)); };
  platform::UniqueFd fd(::open(job.report().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return refuse("the scan report cannot be opened");
  struct stat st {};
  // Checked on the open descriptor, so the answers belong to the file that is then read, whatever
  // later takes its name. The size bound limits the work before any parsing.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != settings_.storageOwner ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || st.st_size < 1 ||
      static_cast<uint64_t>(st.st_size) > scan_document_limits::legacyReportBytes)
    return refuse("the scan report is not the helper's file");
  const auto progress = readProgress(job.progress());
  if (!progress || !progress->completed) return refuse("the scan's progress is not completed");
  if (!progress->sourceSha256 || !progress->groupCount || *progress->groupCount < 0 ||
      static_cast<uint64_t>(*progress->groupCount) > scan_document_limits::legacyGroups)
    return refuse("the scan's progress does not describe its report");
  // The count the progress document promises bounds what is kept; a report with more groups is
  // refused as soon as it passes that count.
  const auto expected = static_cast<size_t>(*progress->groupCount);
  std::vector<HelperPhysicalScanGroupSummary> groups;
  groups.reserve(expected);
  DescriptorBytes source(fd.get(), static_cast<uint64_t>(st.st_size));
  auto header = readLegacyReport(source, [&](const HelperPhysicalScanGroupSummary& group) -> common::Status {
    // Returning an error ends the reading at the first group too many, instead of parsing the rest
    // of an unfitting report.
    if (groups.size() == expected) return common::Error("the report holds more groups than its scan counted");
    groups.push_back(group);
    return common::ok();
  });
  if (!header.ok()) return refuse("the scan report cannot be read: " + header.error().text());
  if (header.value().sourceSha256 != *progress->sourceSha256 || groups.size() != expected)
    return refuse("the scan report does not match its progress");
  // The order decides which page a group falls on, so it must be settled before the cut into
  // pages.
  std::stable_sort(groups.begin(), groups.end(), legacyGroupBefore);
  std::set<int64_t> ids;
  for (const auto& group : groups)
    if (!validExtractionGroup(group) || !ids.insert(group.groupId).second)
      return refuse("the scan report holds an invalid or repeated group");
  const size_t perPage = helper_protocol::scan_limits::groupsPerPage;
  // Starts at 1, since page 0 comes from the progress document. With 128 groups a page and 300
  // groups, page 1 takes 128 to 255 and page 2 takes 256 to 299; at page 3 the start of 384 is
  // past the end and the loop stops.
  for (size_t page = 1; page * perPage < groups.size(); ++page) {
    const size_t from = page * perPage;
    const size_t to = std::min(groups.size(), from + perPage);
    const std::string bytes = encodeGroupPage(std::span(groups).subspan(from, to - from));
    if (bytes.size() > scan_document_limits::pageBytes) return refuse("a projected page is too large");
    if (auto written = replaceFile(job.file(scan_files::groupPage(static_cast<int64_t>(page))), bytes); !written.ok())
      return refuse("a projected page cannot be written: " + written.error().text());
  }
  return {};
}

// Gathers what an extraction of one group needs: request, file paths, group and source digest. The
// files are read without lock_, and the job is looked up again before its fields are copied.
Outcome<CompletedPhysicalScanArtifacts> PhysicalScanCoordinator::completedArtifacts(const std::string& jobId,
                                                                                   int64_t groupId,
                                                                                   uint32_t ownerUserId) {
  bool known = false;
  auto job = completedJob(jobId, ownerUserId, &known);
  if (!known) return fail(HelperFailure::scanJobNotFound, "no such scan");
  auto refuse = [](std::string what) { return fail(HelperFailure::extractionSourceInvalid, std::move(what)); };
  if (!job) return refuse("the scan is not completed");
  if (!exists(job->checkpoint()) || !exists(job->report())) return refuse("the scan's checkpoint or report is missing");
  const auto progress = readProgress(job->progress());
  if (!progress || !progress->completed) return refuse("the scan's progress is not completed");
  std::optional<HelperPhysicalScanGroupSummary> found;
  // The first groups are already at hand in the progress document; page files are opened only when
  // the wanted id is not among them.
  if (progress->groups)
    for (const auto& group : *progress->groups)
      if (group.groupId == groupId) {
        found = group;
        break;
      }
  // Capped at the last page the protocol allows, so a wrong count in the progress document cannot
  // cause an endless search. The loop stops at the page that holds the group.
  const int64_t pages =
      std::min<int64_t>(pageCount(progress->groupCount.value_or(0)), helper_protocol::scan_limits::lastPage + 1);
  for (int64_t page = 1; !found && page < pages; ++page) {
    auto groups = TRY(readGroupPage(*job, page));
    for (const auto& group : groups)
      if (group.groupId == groupId) {
        found = group;
        break;
      }
  }
  // Tested here for groups from either source, since those in the progress document did not pass
  // through the check in projectLegacyGroups.
  if (!found || !validExtractionGroup(*found)) return refuse("the scan has no such group");
  CompletedPhysicalScanArtifacts artifacts;
  std::lock_guard lock(lock_);
  // The pointer comparison catches a scan deleted during the search, the state test one that is no
  // longer completed.
  if (findLocked(jobId, ownerUserId) != job || job->state != JobState::completed)
    return refuse("the scan changed while its pages were read");
  // The pointer is used without a test of its own, so leaseValid must be false for a job that has
  // no lease, as jobs rebuilt from disk do not.
  if (job->leaseValid()) artifacts.sourceLeaseID = job->sourceLease->id();
  artifacts.request = job->request;
  artifacts.checkpoint = job->checkpoint();
  artifacts.report = job->report();
  artifacts.group = *found;
  artifacts.sourceSha256 = progress->sourceSha256.value_or("");
  return artifacts;
}

// Finds an earlier completed scan of the same disk by this user whose candidates file still
// exists. Identity and size must both match. When several fit, the first in the order of jobs_ is
// returned, which need not be the newest.
std::optional<std::string> PhysicalScanCoordinator::completedSignatureCandidates(
    const std::string& physicalDeviceIdentitySha256, uint64_t expectedSizeBytes, uint32_t ownerUserId) {
  loadPersistedJobs(ownerUserId);
  std::lock_guard lock(lock_);
  for (const auto& [id, job] : jobs_)
    if (job->ownerUserId == ownerUserId && job->request.physicalDeviceIdentitySha256 == physicalDeviceIdentitySha256 &&
        job->request.expectedSizeBytes == expectedSizeBytes && job->state == JobState::completed &&
        exists(job->signatureCandidates()))
      return job->signatureCandidates();
  return std::nullopt;
}

}  // namespace helper
