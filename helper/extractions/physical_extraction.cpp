/*
 * Extracts one frame group of a scanned disk by running an engine as a child process, and keeps
 * the jobs in a table that outlives a restart through saved states. A start first obtains the
 * scan's recovery catalog by reusing, awaiting or building it; then the disk is claimed and
 * re-checked, the engine runs, and its report and a second re-check decide whether the result is
 * released. Failures along this path end in fail(), which settles the state, saves it and clears
 * the folder. Request and work threads share the table under lock_; locks nest in the order
 * storageLock_, savedStatesLock_, lock_.
 */
#include "helper/extractions/physical_extraction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "common/sha256.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/source_verification.h"
#include "helper-protocol/value_rules.h"
#include "helper/runtime/process_cancellation.h"
#include "helper/runtime/random_id.h"
#include "platform/disk_name.h"

namespace helper {

namespace {

using helper_protocol::SourceVerificationDiagnostic;
namespace jsonc = helper_protocol::HelperJSON;

// These phase texts are shown in status replies and also steer the code: makeStatusLocked reads a
// progress file only in "building_catalog" and "revalidating_source", and cancel treats the same
// two as a run that other jobs may be waiting for. Changing a text changes what clients see.
constexpr std::string_view protectingSourcePhase = "protecting_source";
constexpr std::string_view buildingCatalogPhase = "building_catalog";
constexpr std::string_view extractingFramesPhase = "extracting_frames";
constexpr std::string_view revalidatingSourcePhase = "revalidating_source";
constexpr std::string_view blockScope = "only_blocks_read_for_selected_group";

// Works on the text alone and touches no folder: "/a/b.json" gives "/a", a name without a slash
// gives ".", and "/a/b/" gives "/a/b" because just the last slash counts. The paths of journals,
// saved states and verification files are derived through it.
std::string parentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

Failure storageInvalid(std::string what) {
  return Failure{HelperFailure::extractionStorageInvalid, common::Error(std::move(what), common::ErrorKind::invalid_data)};
}

// The failure code matters as much as the text: launchOrFail looks for preflightMismatch to end
// the job with "device_check_failed" instead of "extraction_launch_failed".
HelperError mismatch(std::string what) {
  return HelperError(HelperFailure::preflightMismatch, common::Error(std::move(what), common::ErrorKind::invalid_data));
}

// Reads the job's lease pointer, which other threads set under lock_, so the caller must hold that
// lock.
std::string leaseId(const PhysicalExtractionJob& job) { return job.sourceLease ? job.sourceLease->id() : "none"; }

// Two requests have the same form when scan, group, preview count and frame range agree.
// sameSessionOnly is not compared, so a request that differs in that member alone still counts as
// a duplicate of a running one.
bool sameForm(const HelperPhysicalExtractionStartRequest& a, const HelperPhysicalExtractionStartRequest& b) {
  return a.scanJobId == b.scanJobId && a.groupId == b.groupId && a.previewSamples == b.previewSamples &&
         a.frameRange == b.frameRange;
}

// A folder listing that closes itself.
struct DirCloser {
  // The unique_ptr calls this for a non-null pointer only, so a failed opendir needs no special
  // care.
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using OpenDir = std::unique_ptr<DIR, DirCloser>;

// Names a stored evidence folder may carry: "rebound-", the kernel name of a whole disk, "-"
// and a lower-case UUID. A disk name may itself hold "-", so the name is split at its last 37
// characters, which are "-" and the UUID.
bool storedEvidenceName(std::string_view name) {
  constexpr std::string_view prefix = "rebound-";
  constexpr size_t tail = 37;
  // The prefix has 8 characters and the tail 37, so a name needs at least 46 for the disk name
  // between them to hold one. "rebound-sda-" with a 36-character UUID has 48: the disk is the 48 -
  // 8 - 37 = 3 characters from position 8. Without this length test the subtraction on the next
  // line could wrap around.
  if (!name.starts_with(prefix) || name.size() <= prefix.size() + tail) return false;
  const std::string_view disk = name.substr(prefix.size(), name.size() - prefix.size() - tail);
  const std::string_view rest = name.substr(name.size() - tail);
  return rest.front() == '-' && helper_protocol::jobIdRule(rest.substr(1)) && platform::is_disk_name(disk);
}

// The listing of a folder's entries, hidden ones left out unless `hidden`, stopped once it
// holds `limit` names; `more` tells whether further entries were there. Nothing when the folder
// cannot be listed.
std::optional<std::vector<std::string>> listFolder(const std::string& path, size_t limit, bool hidden, bool* more) {
  // The result is nothing both when the folder cannot be opened and when reading it breaks off, so
  // a caller never takes a partial listing for a whole one. `more` is written only once the folder
  // is open.
  OpenDir dir(::opendir(path.c_str()));
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  if (more) *more = false;
  for (;;) {
    // readdir returns null at the end and on an error alike; errno tells them apart, but only if
    // it was cleared before the call.
    errno = 0;
    const struct dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) return std::nullopt;
      break;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == ".." || (!hidden && name.front() == '.')) continue;
    // Tested before the name is added, so `more` turns true just when a further name that would
    // have been listed exists: with a limit of 256, a folder of exactly 256 names leaves it false
    // and the 257th sets it.
    if (names.size() == limit) {
      if (more) *more = true;
      break;
    }
    names.emplace_back(name);
  }
  return names;
}

std::optional<uint64_t> statfsFreeBytes(const std::string& path) {
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0) return std::nullopt;
  // f_bavail counts the blocks that unprivileged users may still fill, which leaves out the file
  // system's reserve. Both factors are widened before the product: 1,000 blocks of 4,096 bytes
  // give 4,096,000.
  return static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_bsize);
}

}  // namespace

// The initializers read settings_ and not the parameter, whose contents have been moved away by
// then; settings_ must therefore be declared before these members in the class. The body then
// fills in the hooks that the caller left empty, so the rest of the code can call them without a
// test.
PhysicalExtractionCoordinator::PhysicalExtractionCoordinator(PhysicalExtractionSettings settings)
    : settings_(std::move(settings)),
      folders_(settings_.storageOwner),
      files_(settings_.storageOwner),
      storage_(ExtractionStorage::Settings{settings_.extractionsBase, settings_.storageOwner, settings_.clock,
                                           settings_.logger}) {
  if (!settings_.acquireLease)
    settings_.acquireLease = [](const std::string& path, pid_t owner, int pidfd) {
      return SourceLeasePool::shared().acquireOnce(path, owner, pidfd);
    };
  if (!settings_.freeBytes) settings_.freeBytes = statfsFreeBytes;
  // Each piece of work gets a detached thread that nobody joins, so it may run beside other work
  // and outlast the call that submitted it. That is why submitted work holds a weak pointer to the
  // coordinator and locks it on entry.
  if (!settings_.submit) settings_.submit = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
  if (!settings_.completedScan)
    settings_.completedScan = [](const std::string& scanJobId, int64_t groupId, uint32_t ownerUserId) {
      return PhysicalScanCoordinator::shared()->completedArtifacts(scanJobId, groupId, ownerUserId);
    };
}

// The pointer is allocated once and never freed, so the coordinator is not destroyed at process
// exit while detached work still uses it. It has to live in a shared_ptr: weak_from_this on an
// object without one gives an empty pointer, and the submitted work would then do nothing.
const std::shared_ptr<PhysicalExtractionCoordinator>& PhysicalExtractionCoordinator::shared() {
  static const auto* coordinator =
      new std::shared_ptr<PhysicalExtractionCoordinator>(std::make_shared<PhysicalExtractionCoordinator>());
  return *coordinator;
}

platform::Logger& PhysicalExtractionCoordinator::logger() const {
  return settings_.logger ? *settings_.logger : platform::standard_error_logger();
}

bool PhysicalExtractionCoordinator::hasActiveWork() const {
  std::lock_guard lock(lock_);
  return std::any_of(jobs_.begin(), jobs_.end(), [](const auto& entry) { return entry.second->active(); });
}

// Returns a snapshot and takes lock_ itself, so it must be called without that lock. The sweeps
// get it as a callback and can ask for the ids at the moment they need them.
std::set<std::string, std::less<>> PhysicalExtractionCoordinator::activeIds() const {
  std::lock_guard lock(lock_);
  std::set<std::string, std::less<>> ids;
  for (const auto& [id, job] : jobs_)
    if (job->active()) ids.insert(id);
  return ids;
}

// Builds a job with its paths and journal but does not enter it in the table; start and the reload
// of saved states do that. Both go through here, so a restored job looks for its files under the
// very names a new one would have used.
std::shared_ptr<PhysicalExtractionJob> PhysicalExtractionCoordinator::makeJob(
    std::string id, uint32_t ownerUserId, const HelperPhysicalExtractionStartRequest& request,
    const CompletedPhysicalScanArtifacts& scan, std::string directory) const {
  auto job = std::make_shared<Job>();
  // The journal lives beside the scan, so that it outlives the extraction's own folder; that
  // folder is held from here on, whatever later takes its name.
  auto journal = settings_.journal;
  journal.folder = holdJobFolder(parentOf(scan.checkpoint), settings_.storageOwner);
  job->journal = std::make_unique<helper_protocol::OperationJournal>(
      parentOf(scan.checkpoint) + "/extraction-" + id + "-events.jsonl", id, std::move(journal));
  // The id is moved only now, because the journal's path and name above still needed it.
  job->id = std::move(id);
  job->ownerUserId = ownerUserId;
  job->request = request;
  job->scan = scan;
  job->directory = std::move(directory);
  // Starts out as a file in the job's own folder; start, finishCatalog or finishCatalogBuild
  // replace it with the scan's shared catalog and set catalogIsShared, which later keeps that
  // catalog out of the released result.
  job->catalog = job->file(extraction_files::catalog);
  job->checkpoint = scan.checkpoint;
  job->catalogProgress = job->file(extraction_files::catalogProgress);
  const std::string group = std::to_string(request.groupId);
  // The names carry the group: group 7 gives "group-7.frames.bin" and "group-7.sound.bin". The
  // engine's arguments, the report's acceptance and the check of a restored result all use these
  // two paths.
  job->output = job->file("group-" + group + ".frames.bin");
  job->sound = job->file("group-" + group + ".sound.bin");
  job->report = job->file(extraction_files::report);
  job->console = job->file(engineLogName);
  return job;
}

// ---- start -------------------------------------------------------------------------------

HelperOutcome<HelperPhysicalExtractionStatusResponse> PhysicalExtractionCoordinator::start(
    const HelperPhysicalExtractionStartRequest& request, uint32_t ownerUserId, pid_t ownerProcessId, int ownerPidfd,
    const CompletedPhysicalScanArtifacts& scan, const EnginePreflight::EngineDevice& device, SharedEngine engine) {
  // Loaded first so that saved extractions of this scan are in the table when the sweep below
  // reports their folders; forgetExtraction can drop only what the table holds. Restored jobs come
  // back completed, failed or cancelled, so they never trip the duplicate test that follows.
  loadPersistedExtractions(request.scanJobId, ownerUserId);
  {
    std::lock_guard lock(lock_);
    // One owner may have one preparing or running extraction of a given form. A job that is
    // already cancelling does not count, so the same extraction can be started again while the old
    // engine is still being stopped.
    for (const auto& [id, other] : jobs_)
      if (other->ownerUserId == ownerUserId && sameForm(other->request, request) &&
          (other->state == JobState::preparing || other->state == JobState::running))
        return Failure{HelperFailure::extractionAlreadyRunning,
                       common::Error("an extraction of this group and form is still running: " + id)};
  }
  // Held until start returns. The new folder exists before its job is in the table, and a sweep
  // running in between would not find its id among the active ones; sweepStorage and discard take
  // the same lock and so have to wait.
  std::lock_guard storage(storageLock_);
  storage_.sweepStorageLocked(
      ownerUserId, [this] { return activeIds(); }, [this](const std::string& id) { forgetExtraction(id); });
  const uint64_t expected = ExtractionStoragePolicy::expectedOutputBytes(
      scan.group.totalValidatedFrameBytes, scan.group.frameCount, request.previewSamples, request.frameRange);
  // The root is made first: asked of a root that is not there yet, the volume would count as
  // full and the first extraction ever would be refused.
  TRY(folders_.ensureRootDirectory(settings_.extractionsBase, true, baseFolderMode,
                                   HelperFailure::extractionStorageInvalid));
  // A volume whose free space cannot be read counts as having none, so the start is refused with
  // insufficientSpace instead of running into a full disk later.
  const uint64_t free = settings_.freeBytes(settings_.extractionsBase).value_or(0);
  if (free < ExtractionStoragePolicy::requiredFreeBytes(expected))
    return Failure{HelperFailure::insufficientSpace,
                   common::Error(std::to_string(free) + " bytes free, " +
                                 std::to_string(ExtractionStoragePolicy::requiredFreeBytes(expected)) + " needed")};
  const std::string id = newJobId();
  auto directory = TRY(storage_.createSecureExtractionDirectory(ownerUserId, id));
  const auto job = makeJob(id, ownerUserId, request, scan, std::move(directory));
  job->ownerProcessId = ownerProcessId;
  // The job needs a descriptor of its own, because launchExtraction may use it on another thread
  // after this call has returned to the caller, who owns the original. F_DUPFD_CLOEXEC keeps the
  // copy from being passed on through an exec.
  if (ownerPidfd >= 0) job->ownerPidfd = platform::UniqueFd(::fcntl(ownerPidfd, F_DUPFD_CLOEXEC, 0));
  job->journal->record("extraction_created", {{"scan_id", request.scanJobId},
                                              {"group_id", std::to_string(request.groupId)},
                                              {"caller_pid", std::to_string(ownerProcessId)},
                                              {"device_path", device.rawDevicePath}});
  // `entering` is true because the job is not in the table yet; without it persistExtraction would
  // take the job for a removed one and write nothing. If the save fails, start returns before the
  // job is registered.
  TRY(persistExtraction(*job, true));
  {
    // A reload running meanwhile (a list of the scan) may have found the new saved state and
    // registered it as a restarted job: the live job takes its place.
    std::lock_guard lock(lock_);
    jobs_.insert_or_assign(id, job);
  }

  // The catalog step: reuse the scan's published catalog, join its running build, or build it.
  auto shared = sharedCatalogURL(ownerUserId, request.scanJobId);
  if (!shared.ok()) {
    // A job left "preparing" would keep the helper's work active for ever, blocking source
    // releases and stored-data removal for every user.
    fail(job, "catalog_launch_failed");
    return std::move(shared).error();
  }
  const std::string catalog = std::move(shared).value();
  if (isUsableSharedCatalog(catalog, scan)) {
    {
      // The job is in the table by now and a status request may be reading it, so its fields
      // change under the lock.
      std::lock_guard lock(lock_);
      job->catalog = catalog;
      job->catalogIsShared = true;
      job->phase = protectingSourcePhase;
    }
    // The launch reads the checkpoint, claims the disk and runs a re-check, so it happens after
    // the reply. The caller therefore gets a successful start even if the launch fails later; that
    // failure shows in the next status through fail().
    settings_.submit([weak = weak_from_this(), job, device, engine] {
      if (auto self = weak.lock()) self->launchOrFail(job, device, engine);
    });
    return makeStatus(*job, false);
  }
  bool builds = false;
  {
    std::lock_guard lock(lock_);
    // Looking for a running build and marking a new one happen under one lock, so of several jobs
    // that find no usable catalog one builds and the others wait. A waiter is parked with its
    // device and engine, which finishCatalogBuild needs to launch it.
    if (catalogBuilds_.contains(request.scanJobId)) {
      catalogWaiters_[request.scanJobId].push_back(Waiter{job, device, engine});
      job->state = JobState::running;
      job->phase = buildingCatalogPhase;
      for (const auto& [otherId, other] : jobs_)
        if (otherId != id && other->request.scanJobId == request.scanJobId && other->phase == buildingCatalogPhase) {
          // Pointing at the builder's progress file does two things: status replies of the waiter
          // show the build's progress, and cancel recognises jobs with the same path as peers of
          // one shared run.
          job->catalogProgress = other->catalogProgress;
          break;
        }
    } else {
      catalogBuilds_.insert(request.scanJobId);
      builds = true;
    }
  }
  if (builds) {
    auto launched = launchCatalog(job, device, engine, catalog);
    if (!launched.ok()) {
      // Takes the build mark away, so that a later start can try again, and fails jobs that may
      // have been waiting. It does not touch the builder itself, which is failed separately on the
      // next line.
      finishCatalogBuild(request.scanJobId, std::nullopt);
      fail(job, "catalog_launch_failed");
      return std::move(launched).error();
    }
  }
  return makeStatus(*job, false);
}

// ---- launch ------------------------------------------------------------------------------

std::optional<BlockEvidence> PhysicalExtractionCoordinator::readBlockEvidenceOf(const std::string& checkpoint) const {
  // A checkpoint that cannot be opened, is over the limit or does not parse gives nothing, and
  // launchExtraction treats that like incomplete evidence. The descriptor must outlive the byte
  // source that reads from it.
  auto fd = files_.open(checkpoint, extraction_sizes::maximumCheckpointBytes);
  if (!fd.ok()) return std::nullopt;
  DescriptorByteSource bytes(fd.value().get());
  auto evidence = readBlockEvidence(bytes);
  if (!evidence.ok()) return std::nullopt;
  return evidence.value();
}

void PhysicalExtractionCoordinator::launchOrFail(const std::shared_ptr<Job>& job,
                                                 const EnginePreflight::EngineDevice& device,
                                                 const SharedEngine& engine) {
  // An error returned here means that the job has not been ended yet. Where launchExtraction has
  // already called fail it returns success, so that the job is not failed a second time with a
  // less exact code.
  auto launched = launchExtraction(job, device, engine);
  if (!launched.ok())
    fail(job, launched.error().is(HelperFailure::preflightMismatch) ? "device_check_failed" : "extraction_launch_failed");
}

HelperOutcome<void> PhysicalExtractionCoordinator::launchExtraction(const std::shared_ptr<Job>& job,
                                                                    const EnginePreflight::EngineDevice& device,
                                                                    const SharedEngine& engine) {
  {
    std::unique_lock lock(lock_);
    // The job may have been cancelled while it waited for the catalog or for its thread. The lock
    // is released before fail, which takes savedStatesLock_ and then lock_; calling it with lock_
    // held would turn that order around.
    if (job->cancellationRequested) {
      lock.unlock();
      fail(job, "cancelled");
      return {};
    }
  }
  const std::string group = std::to_string(job->request.groupId);
  // Read without the lock, because the checkpoint may be hundreds of megabytes and status requests
  // would otherwise wait for it.
  const auto evidence = readBlockEvidenceOf(job->scan.checkpoint);
  bool verifies = false;
  {
    std::lock_guard lock(lock_);
    if (evidence && completeBlockEvidence(*evidence, device.sizeBytes)) job->verifiesScanBlocks = true;
    verifies = job->verifiesScanBlocks;
  }
  // Without a complete block record for a disk of this size, the blocks the engine reads could not
  // be compared with the scan. The job ends here, before the disk is claimed or read.
  if (!verifies) {
    job->journal->record("selected_group_block_verification_unavailable",
                         {{"group_id", group}, {"source_read_started", "false"}});
    fail(job, "scan_block_evidence_invalid");
    return {};
  }
  bool priorMismatch = false;
  std::shared_ptr<SourceAttachmentLease> lease;
  {
    std::lock_guard lock(lock_);
    // Earlier signs of a changed source come from two places: the set kept by this process, whose
    // keys look like "501/<scan id>", and jobs in the table, which also include ones restored from
    // saved states. The finding goes into the journal and does not stop the launch.
    priorMismatch = changedScans_.contains(std::to_string(job->ownerUserId) + "/" + job->request.scanJobId);
    for (const auto& [id, other] : jobs_)
      if (other->ownerUserId == job->ownerUserId && other->request.scanJobId == job->request.scanJobId &&
          other->errorCode == "source_changed_since_scan")
        priorMismatch = true;
    lease = job->sourceLease;
  }
  // Claimed outside lock_, with just the pointer stored under it. A job that already has a lease
  // keeps it.
  if (!lease) {
    lease = settings_.acquireLease(device.rawDevicePath, job->ownerProcessId, job->ownerPidfd.get());
    std::lock_guard lock(lock_);
    job->sourceLease = lease;
  }
  if (!lease || !lease->isValid()) return mismatch("the disk " + device.rawDevicePath + " could not be claimed");
  // An equal lease id means that the claim the scan ran under is the one held now, so the disk has
  // stayed in the same session since the scan.
  if (job->scan.sourceLeaseID && *job->scan.sourceLeaseID == lease->id()) {
    {
      std::lock_guard lock(lock_);
      job->sessionVerified = true;
    }
    job->journal->record("scan_session_reused", {{"lease_id", lease->id()}});
  }
  // A request limited to the scan's session ends here when the lease is another one or the scan
  // recorded none; an absent sameSessionOnly counts as false. Success is returned because fail has
  // already ended the job.
  if (job->request.sameSessionOnly.value_or(false) &&
      (!job->scan.sourceLeaseID || *job->scan.sourceLeaseID != lease->id())) {
    fail(job, helper_protocol::automaticPreviewSessionLostCode);
    return {};
  }
  {
    std::lock_guard lock(lock_);
    job->checkpoint = job->scan.checkpoint;
  }
  job->journal->record("selected_group_block_verification_started", {{"group_id", group},
                                                                      {"lease_id", lease->id()},
                                                                      {"whole_source_read", "false"},
                                                                      {"prior_global_mismatch",
                                                                       priorMismatch ? "true" : "false"}});
  // Comes after the claim, since the check itself demands a valid lease, and before the engine is
  // started on the device path.
  TRY(validateCurrentExtractionDevice(*job, device, *engine));
  const auto arguments = extractionArguments(*job, device);
  auto log = TRY(configuredProcess(*job, arguments));
  EngineRun run;
  run.engine = engine->descriptor.get();
  run.enginePath = engine->path.string();
  run.arguments = arguments;
  // run.log only borrows the descriptor. `log` owns it and closes it when this method returns,
  // which is after launchLocked has started the child or given up.
  run.log = log.get();
  // The end is handled off the supervisor's thread: it re-checks the device through an engine
  // run of its own, which only that thread can reap.
  run.terminated = [weak = weak_from_this(), job, device, engine](ChildProcess&, const platform::ChildExit& exit) {
    // If the coordinator is gone, the exit is dropped. The pointer is locked again inside the
    // submitted work because time may pass before that runs. The job and the shared engine are
    // captured by value, so both still exist when finishExtraction uses them for the second
    // re-check.
    if (auto self = weak.lock())
      self->settings_.submit([weak, job, device, engine, exit] {
        if (auto again = weak.lock()) again->finishExtraction(job, device, engine, exit);
      });
  };
  return launchLocked(job, std::move(run), extractingFramesPhase);
}

std::vector<std::string> PhysicalExtractionCoordinator::extractionArguments(
    const Job& job, const EnginePreflight::EngineDevice& device) const {
  const auto& request = job.request;
  // The ceiling is the group's full validated size; a preview lowers it to the preview limit if
  // that is smaller. A frame range alone does not lower it.
  uint64_t maxOutput = job.scan.group.totalValidatedFrameBytes;
  if (request.previewSamples)
    maxOutput = std::min(maxOutput, helper_protocol::extraction_limits::maximumPreviewOutputBytes);
  std::vector<std::string> a{"extract-device-group",
                             device.rawDevicePath,
                             "--device-size",
                             std::to_string(device.sizeBytes),
                             "--checkpoint",
                             job.checkpoint,
                             "--catalog",
                             job.catalog,
                             "--group-id",
                             std::to_string(request.groupId),
                             "--output",
                             job.output,
                             "--report",
                             job.report,
                             "--max-output-bytes",
                             std::to_string(maxOutput),
                             "--sector-size",
                             std::to_string(device.logicalSectorSizeBytes),
                             "--acknowledge-source-unmounted",
                             "--format",
                             "text"};
  if (request.previewSamples) {
    a.push_back("--preview-samples");
    a.push_back(std::to_string(*request.previewSamples));
  }
  // A range counts only with exactly two members, which are joined by a colon: {10, 20} becomes
  // "10:20".
  if (request.frameRange && request.frameRange->size() == 2) {
    a.push_back("--frame-range");
    a.push_back(std::to_string((*request.frameRange)[0]) + ":" + std::to_string((*request.frameRange)[1]));
  }
  // Sound is asked for with whole groups and frame ranges but not with previews.
  if (!request.previewSamples)
    for (std::string s : {std::string("--sound-output"), job.sound, std::string("--max-sound-bytes"),
                          std::to_string(maximumSoundBytes)})
      a.push_back(std::move(s));
  // The block check travels with the identity of the expected disk and the helper's process id.
  // launchExtraction comes here only with this flag set, so a run it starts always carries them.
  if (job.verifiesScanBlocks)
    for (std::string s : {std::string("--verify-scan-blocks"), std::string("--expected-device-identity"),
                          device.identitySha256, std::string("--expected-parent-pid"),
                          std::to_string(settings_.helperPid)})
      a.push_back(std::move(s));
  return a;
}

Outcome<platform::UniqueFd> PhysicalExtractionCoordinator::configuredProcess(Job& job,
                                                                             const std::vector<std::string>& arguments) {
  // The log is opened before the launch so that a folder that cannot take it fails the job while
  // no engine is running. Ownership of the descriptor goes to the caller.
  auto log = openEngineLog(job.console, HelperFailure::extractionStorageInvalid);
  if (!log.ok()) return std::move(log).error();
  std::string phase;
  std::string lease;
  {
    std::lock_guard lock(lock_);
    // This is the phase before the launch, since launchLocked sets the new one later: an
    // extraction over a ready catalog is journaled with "protecting_source", not
    // "extracting_frames".
    phase = job.phase;
    lease = leaseId(job);
  }
  job.journal->record("engine_prepared",
                      {{"command", arguments.empty() ? std::string("unknown") : arguments.front()},
                       {"phase", phase},
                       {"lease_id", lease}});
  return std::move(log).value();
}

HelperOutcome<void> PhysicalExtractionCoordinator::launchLocked(const std::shared_ptr<Job>& job, EngineRun run,
                                                                std::string_view phase) {
  // Takes lock_ itself despite its name, so it must be called without it. The state, the test for
  // a cancellation and the new process all fall under this one lock.
  std::unique_lock lock(lock_);
  job->state = JobState::running;
  job->phase = std::string(phase);
  // The error makes the caller run fail with a launch code, but fail sees cancellationRequested
  // and records the job as cancelled without an error code.
  if (job->cancellationRequested) {
    job->state = JobState::cancelled;
    job->phase = JobState::cancelled;
    job->process.reset();
    return common::Error("the extraction was cancelled before its engine started", common::ErrorKind::control_stop);
  }
  // Launched under the lock: a cancel sees either no process and the flag above, or the process.
  auto child = launchEngineRun(run, settings_.services);
  // The state stays "running" when the launch fails; the caller's fail() settles it.
  if (!child.ok()) return std::move(child).error();
  job->process = std::move(child).value();
  return {};
}

// ---- device re-check ---------------------------------------------------------------------

HelperOutcome<void> PhysicalExtractionCoordinator::validateCurrentExtractionDevice(
    PhysicalExtractionJob& job, const EnginePreflight::EngineDevice& device, const TrustedEngine& engine) {
  // Runs an engine preflight and compares its answer with the scan and with the device given at
  // start. It is called before the engine reads the disk and again after it has finished, so a
  // disk exchanged in between does not yield a released result. The lease is copied out, because
  // the preflight must not run under lock_.
  std::shared_ptr<SourceAttachmentLease> lease;
  {
    std::lock_guard lock(lock_);
    lease = job.sourceLease;
  }
  if (!lease || !lease->isValid()) return mismatch("the disk's claim has ended");
  const auto& scanned = job.scan.request;
  // The preflight's own limits: 65,536 bytes of output and the time limit, past which it is
  // killed through its pidfd.
  auto report = runEnginePreflight(engine.descriptor.get(), engine.path.string(), scanned.physicalDeviceIdentitySha256,
                                   settings_.recheckLimit, settings_.services);
  if (!report.ok()) return mismatch("the disk's re-check failed: " + report.error().text());
  const auto& r = report.value();
  // First the report must hold by itself: schema 1, exactly one match for the requested identity,
  // ready, and produced without opening the source or starting a scan. Testing device.has_value()
  // last here also allows the dereference below.
  const bool reportHolds = r.schemaVersion == 1 && r.matchCount == 1 &&
                           r.requestedIdentitySha256 == scanned.physicalDeviceIdentitySha256 && r.status == "ready" &&
                           r.readyForPrivilegedReadOnlyOpen && r.safety.discoveryIsReadOnly && !r.safety.sourceOpened &&
                           !r.safety.scanStarted && r.device.has_value();
  if (!reportHolds) return mismatch("the disk's re-check does not describe one ready disk");
  const auto& now = *r.device;
  // Identity, size and sector size must agree with both the scan and the device given at start.
  // The name and raw path must agree as well, because the engine opens the disk by path: the same
  // disk attached again as "sdc" instead of "sdb" is refused.
  const bool same = now.identitySha256 == scanned.physicalDeviceIdentitySha256 &&
                    now.identitySha256 == device.identitySha256 && now.sizeBytes == scanned.expectedSizeBytes &&
                    now.sizeBytes == device.sizeBytes &&
                    now.logicalSectorSizeBytes == scanned.expectedLogicalSectorSizeBytes &&
                    now.logicalSectorSizeBytes == device.logicalSectorSizeBytes &&
                    now.deviceIdentifier == device.deviceIdentifier && now.rawDevicePath == device.rawDevicePath &&
                    now.allVolumesUnmounted && now.readyForPrivilegedReadOnlyOpen;
  if (!same) return mismatch("the disk now attached is not the disk " + device.rawDevicePath + " that was scanned");
  return {};
}

// ---- the end of a run --------------------------------------------------------------------

std::optional<std::string> PhysicalExtractionCoordinator::acceptReport(Job& job,
                                                                      const EnginePreflight::EngineDevice& device,
                                                                      EngineExtractionReport& report) {
  // Returns nothing when the report is accepted and an error code otherwise; `report` is filled
  // once the document decodes, even if a test then refuses it. The size limit follows the whole
  // group's frame count, also for a preview or a range: 1,000 frames allow 16,777,216 + 1,024,000
  // = 17,801,216 bytes.
  auto fd = files_.open(job.report, maximumExtractionReportBytes(job.scan.group.frameCount));
  if (!fd.ok()) return "extraction_report_unreadable";
  DescriptorByteSource bytes(fd.value().get());
  auto decoded = readExtractionReport(bytes);
  if (!decoded.ok()) return "extraction_report_decode_failed";
  report = std::move(decoded).value();
  ExtractionExpectation expected;
  expected.request = job.request;
  expected.group = job.scan.group;
  expected.output = job.output;
  expected.sound = job.sound;
  {
    std::lock_guard lock(lock_);
    expected.verifiesScanBlocks = job.verifiesScanBlocks;
  }
  expected.deviceSizeBytes = device.sizeBytes;
  // Hashes the checkpoint as it is now, for comparison with the hash the report names. Both
  // callbacks capture by reference, so `expected` must not outlive this call.
  expected.checkpointSha256 = [&] { return protectedHash(job.scan.checkpoint, extraction_sizes::maximumCheckpointBytes); };
  expected.blocksVerified = [&](const EngineExtractionReport::BlockVerification& b) {
    job.journal->record("selected_group_blocks_verified", {{"group_id", std::to_string(job.request.groupId)},
                                                           {"blocks", std::to_string(b.verifiedBlocks)},
                                                           {"bytes", std::to_string(b.verifiedBytes)},
                                                           {"checkpoint_sha256", b.checkpointSha256},
                                                           {"whole_source_verified", "false"}});
  };
  if (firstFailedAcceptanceTest(report, expected) != 0) return "extraction_validation_failed";
  return std::nullopt;
}

void PhysicalExtractionCoordinator::finishExtraction(const std::shared_ptr<Job>& job,
                                                     const EnginePreflight::EngineDevice& device,
                                                     const SharedEngine& engine, const platform::ChildExit& exit) {
  std::string phase;
  bool cancelled = false;
  {
    std::lock_guard lock(lock_);
    phase = job->phase;
    // Read together with the phase before anything is judged. An engine stopped by a cancel
    // usually ends unsuccessfully, so the cancellation has to be tested before the exit status, or
    // the user's own cancel would show as an engine failure.
    cancelled = job->cancellationRequested;
  }
  job->journal->record("extraction_engine_exited",
                       {{"exit_status", std::to_string(exit.terminationStatus())}, {"phase", phase}});
  if (cancelled) return fail(job, "cancelled");
  if (!exit.succeeded()) return fail(job, classifyEngineFailure(job->console, *job->journal, "extraction_failed"));
  EngineExtractionReport report;
  if (auto refused = acceptReport(*job, device, report)) return fail(job, *refused);
  // The report alone is not enough: the disk must still be the scanned one after the last read.
  // Nothing has been handed to the user at this point, so a refusal can still clear the folder.
  if (!validateCurrentExtractionDevice(*job, device, *engine).ok()) return fail(job, "device_check_failed");
  {
    std::unique_lock lock(lock_);
    // Tested again because the report check and the re-check took time. From here to the completed
    // state the lock is kept, so a cancel arrives either before the release and wins, or after it
    // and just gets the finished status.
    if (job->cancellationRequested) {
      lock.unlock();
      return fail(job, "cancelled");
    }
    if (!job->sourceLease || !job->sourceLease->isValid()) {
      lock.unlock();
      return fail(job, "extraction_artifact_release_failed");
    }
    ExtractionArtifact artifact;
    artifact.folder = job->directory;
    artifact.ownerUserId = job->ownerUserId;
    // A shared catalog is left out because other extractions of the scan use the same file; only
    // one in the job's own folder goes with the result.
    if (!job->catalogIsShared) artifact.catalog = job->catalog;
    artifact.output = job->output;
    artifact.report = job->report;
    artifact.console = job->console;
    artifact.sound = job->sound;
    if (!storage_.releaseArtifact(artifact).ok()) {
      lock.unlock();
      return fail(job, "extraction_artifact_release_failed");
    }
    // Size, hash, readiness and state change under one lock, so no status reply shows a ready
    // result without its size and hash.
    job->process.reset();
    job->outputBytes = report.output.sizeBytes;
    job->outputSha256 = report.output.sha256;
    job->artifactReady = true;
    job->state = JobState::completed;
    job->phase = JobState::completed;
  }
  // A result whose state was not saved could not be found again after a restart, so the job is
  // turned into a failed one. If the job has left the table in the meantime, the save reports
  // success without writing.
  if (!persistExtraction(*job).ok()) return fail(job, "extraction_state_save_failed");
  // The run's last events are on storage before its end is done.
  job->journal->flush();
}

// Ends a job as failed or cancelled. The order matters: the journal entries and the verification
// file are taken first, then the state is set and saved, the evidence is kept in memory, and last
// the folder goes. It takes lock_ several times and savedStatesLock_ once, so the caller may hold
// neither.
void PhysicalExtractionCoordinator::fail(const std::shared_ptr<Job>& job, std::string_view code) {
  std::string phase;
  std::string lease = "none";
  bool leaseValid = false;
  {
    std::lock_guard lock(lock_);
    // Copied before the state changes, because further down the phase is overwritten with the
    // final state and the journal would lose where the job stopped.
    phase = job->phase;
    if (job->sourceLease) {
      lease = job->sourceLease->id();
      leaseValid = job->sourceLease->isValid();
    }
  }
  job->journal->record("operation_failed", {{"phase", phase},
                                            {"error_code", std::string(code)},
                                            {"lease_id", lease},
                                            {"lease_valid", leaseValid ? "true" : "false"}});
  // Must come before the folder is removed: the verification file lies beside the progress file,
  // which for most jobs means inside that folder.
  recordVerification(*job);
  bool engineRuns = false;
  {
    std::lock_guard lock(lock_);
    // Asked before the process pointer is dropped, since the answer decides below whether the
    // folder may go.
    engineRuns = job->processRunning();
    job->process.reset();
    // A requested cancellation outranks the code passed in: the job becomes cancelled and carries
    // no error code, even if the caller reports a device or launch failure.
    const bool cancelled = job->cancellationRequested;
    job->state = cancelled ? JobState::cancelled : JobState::failed;
    job->phase = job->state;
    job->errorCode = cancelled ? std::nullopt : std::optional<std::string>(code);
    // Remembered for the owner and scan apart from the job, so that a later extraction still finds
    // it after this job has been discarded. storage() clears it together with the scan's jobs.
    if (code == "source_changed_since_scan")
      changedScans_.insert(std::to_string(job->ownerUserId) + "/" + job->request.scanJobId);
    job->artifactReady = false;
  }
  // A failed save is only logged. The state in memory stands and replies go on showing it, but a
  // restart would find the older saved state.
  if (auto saved = persistExtraction(*job); !saved.ok())
    logger().log(platform::LogLevel::error, helperLogCategory,
                 "Extraction status could not be retained: " + saved.error().text());
  {
    std::lock_guard lock(lock_);
    // Takes the evidence into memory while its file still exists; later replies about this job use
    // the snapshot.
    if (!job->verificationSnapshot) job->verificationSnapshot = sourceVerification(*job);
  }
  // With an engine still running the folder stays, because the engine may be writing into it.
  if (!engineRuns) storage_.removeExtractionDirectory(job->directory, job->ownerUserId);
  job->journal->flush();
}

// ---- the shared recovery catalog ---------------------------------------------------------

Outcome<std::string> PhysicalExtractionCoordinator::sharedCatalogURL(uint32_t ownerUserId,
                                                                     const std::string& scanJobId) const {
  // Also makes the folders on the way if they are missing; the catalog file itself may not exist
  // yet. Every extraction of the scan gets the same path, in the form "<catalogs base>/<user
  // id>/<scan id>/recovery-catalog.json".
  const std::string scan = TRY(scanFolder(ownerUserId, scanJobId, true));
  return scan + "/" + std::string(extraction_files::catalog);
}

Outcome<std::string> PhysicalExtractionCoordinator::scanFolder(uint32_t ownerUserId, const std::string& scanJobId,
                                                               bool create) const {
  // Tested before the id becomes part of a path. Digits, "a" to "f" and "-" leave no room for a
  // slash or a dot, so an id such as "../x" is refused and the result stays below the owner's
  // folder. An empty id would otherwise name the owner's folder itself.
  if (scanJobId.empty() || !std::all_of(scanJobId.begin(), scanJobId.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
      }))
    return storageInvalid("not a scan job id: " + scanJobId);
  const std::string owner = settings_.catalogsBase + "/" + std::to_string(ownerUserId);
  const std::string scan = owner + "/" + scanJobId;
  constexpr auto failure = HelperFailure::extractionStorageInvalid;
  // From the outside in, since each level needs the one above it, and each with its own mode. With
  // `create` false nothing is made and a missing level is an error, which the lookups use to leave
  // the storage untouched.
  TRY(folders_.ensureRootDirectory(settings_.catalogsBase, create, baseFolderMode, failure));
  TRY(folders_.ensureRootDirectory(owner, create, ownerFolderMode, failure));
  TRY(folders_.ensureRootDirectory(scan, create, jobFolderMode, failure));
  return scan;
}

bool PhysicalExtractionCoordinator::isUsableSharedCatalog(const std::string& catalog,
                                                          const CompletedPhysicalScanArtifacts& scan) const {
  // Any failure to open or read the catalog gives false, the same answer as a catalog of another
  // scan; start then builds a new one. finishCatalog applies the same test to the temporary file
  // and to the published one.
  auto fd = files_.open(catalog, extraction_sizes::maximumCatalogBytes);
  if (!fd.ok()) return false;
  DescriptorByteSource bytes(fd.value().get());
  auto identity = readCatalogIdentity(bytes);
  if (!identity.ok()) return false;
  return usableCatalog(identity.value(), CatalogExpectation{scan.report, scan.request.expectedSizeBytes, scan.sourceSha256});
}

std::optional<CatalogProgress> PhysicalExtractionCoordinator::readCatalogProgress(const std::string& path) const {
  // Nothing comes back when the file is missing, too large or does not decode; the status then
  // shows the plain phase without units. This runs under lock_ on status requests, so the small
  // size limit also bounds how long others wait.
  const auto bytes = files_.data(path, extraction_sizes::maximumProgressBytes);
  if (!bytes) return std::nullopt;
  return decodeCatalogProgress(*bytes);
}

std::optional<std::string> PhysicalExtractionCoordinator::protectedHash(const std::string& path,
                                                                        uint64_t maximum) const {
  auto fd = files_.open(path, maximum);
  if (!fd.ok()) return std::nullopt;
  common::Sha256 hash;
  // Read in pieces of 1 MiB, so a checkpoint at the 512 MiB limit needs at least 512 reads but
  // never more memory than one piece.
  std::vector<uint8_t> buffer(1 << 20);
  uint64_t total = 0;
  while (true) {
    const ssize_t n = ::read(fd.value().get(), buffer.data(), buffer.size());
    // A read interrupted by a signal has taken no bytes, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // A file that grew past the limit while it was read is refused like a larger one.
    if (total > maximum) return std::nullopt;
    hash.update(buffer.data(), static_cast<size_t>(n));
  }
  // An empty file would still have a valid SHA-256; giving nothing keeps it from being mistaken
  // for a real checkpoint.
  if (total == 0) return std::nullopt;
  return common::to_hex(hash.finish());
}

HelperOutcome<void> PhysicalExtractionCoordinator::launchCatalog(const std::shared_ptr<Job>& job,
                                                                 const EnginePreflight::EngineDevice& device,
                                                                 const SharedEngine& engine,
                                                                 const std::string& shared) {
  // Lies in the same folder as the shared catalog, so that finishCatalog can publish it with a
  // rename inside one file system. The job id keeps the files of two builds apart.
  const std::string temporary = parentOf(shared) + "/recovery-catalog." + job->id + ".json";
  // The build works from the scan's report, not from the disk, so no lease is needed here. The
  // progress file is the one that waiting jobs also read.
  const std::vector<std::string> arguments{"catalog-recovery-groups", job->scan.report, "--allow-partial", "--output",
                                           temporary, "--progress", job->catalogProgress, "--format", "text"};
  auto log = TRY(configuredProcess(*job, arguments));
  EngineRun run;
  run.engine = engine->descriptor.get();
  run.enginePath = engine->path.string();
  run.arguments = arguments;
  run.log = log.get();
  run.terminated = [weak = weak_from_this(), job, device, engine, shared, temporary](ChildProcess&,
                                                                                    const platform::ChildExit& exit) {
    if (auto self = weak.lock())
      self->settings_.submit([weak, job, device, engine, shared, temporary, exit] {
        if (auto again = weak.lock()) again->finishCatalog(job, device, engine, shared, temporary, exit);
      });
  };
  return launchLocked(job, std::move(run), buildingCatalogPhase);
}

void PhysicalExtractionCoordinator::finishCatalog(const std::shared_ptr<Job>& job,
                                                  const EnginePreflight::EngineDevice& device,
                                                  const SharedEngine& engine, const std::string& shared,
                                                  const std::string& temporary, const platform::ChildExit& exit) {
  const std::string& scanJobId = job->request.scanJobId;
  if (!exit.succeeded()) {
    // The waiters are failed and the build mark is removed first; the builder then gets a code of
    // its own drawn from the engine's log, while the waiters get the plain "catalog_failed".
    finishCatalogBuild(scanJobId, std::nullopt);
    return fail(job, classifyEngineFailure(job->console, *job->journal, "catalog_failed"));
  }
  bool published = false;
  // The new file is judged under its temporary name, so a catalog that does not match the scan
  // never appears under the shared one.
  if (isUsableSharedCatalog(temporary, job->scan)) {
    if (isUsableSharedCatalog(shared, job->scan)) {
      // Another build published first: its catalog serves, this one goes.
      ::unlink(temporary.c_str());
      published = true;
    } else if (::chmod(temporary.c_str(), 0400) == 0 && ::rename(temporary.c_str(), shared.c_str()) == 0) {
      published = isUsableSharedCatalog(shared, job->scan);
    } else {
      ::unlink(temporary.c_str());
    }
  }
  if (!published) {
    finishCatalogBuild(scanJobId, std::nullopt);
    return fail(job, "catalog_failed");
  }
  {
    std::lock_guard lock(lock_);
    // The builder may have been cancelled while its run went on for the others. launchOrFail then
    // ends it as cancelled, and the waiters still get the catalog.
    job->catalog = shared;
    job->catalogIsShared = true;
  }
  // The builder's own extraction is launched before any waiter's.
  launchOrFail(job, device, engine);
  // launchOrFail returns once the engine is started, not when it has finished, so the waiters do
  // not wait for the builder's extraction.
  finishCatalogBuild(scanJobId, shared);
}

void PhysicalExtractionCoordinator::finishCatalogBuild(const std::string& scanJobId,
                                                       const std::optional<std::string>& shared) {
  std::vector<Waiter> waiters;
  {
    std::lock_guard lock(lock_);
    // Removing the mark and taking the waiters is one step. A start that comes earlier is in the
    // list taken here; one that comes later finds no mark and does not queue behind a build that
    // has ended.
    catalogBuilds_.erase(scanJobId);
    if (auto at = catalogWaiters_.find(scanJobId); at != catalogWaiters_.end()) {
      waiters = std::move(at->second);
      catalogWaiters_.erase(at);
    }
  }
  // Goes through a list of its own without lock_, because both fail and launchOrFail take it. The
  // waiters are served in the order in which they joined.
  for (const auto& waiter : waiters) {
    if (!shared) {
      fail(waiter.job, "catalog_failed");
      continue;
    }
    {
      std::lock_guard lock(lock_);
      waiter.job->catalog = *shared;
      waiter.job->catalogIsShared = true;
    }
    launchOrFail(waiter.job, waiter.device, waiter.engine);
  }
}

// ---- status, cancel, list, discard -------------------------------------------------------

std::shared_ptr<PhysicalExtractionJob> PhysicalExtractionCoordinator::findLocked(
    const HelperPhysicalExtractionJobRequest& request, uint32_t ownerUserId) const {
  const auto at = jobs_.find(request.extractionId);
  // Needs lock_ held by the caller. A job of another user or another scan gives the same null as
  // an unknown id, so status and cancel do not reveal that it exists.
  if (at == jobs_.end() || at->second->ownerUserId != ownerUserId || at->second->request.scanJobId != request.scanJobId)
    return nullptr;
  return at->second;
}

HelperPhysicalExtractionStatusResponse PhysicalExtractionCoordinator::makeStatus(Job& job, bool summary) const {
  std::lock_guard lock(lock_);
  return makeStatusLocked(job, summary);
}

HelperPhysicalExtractionStatusResponse PhysicalExtractionCoordinator::makeStatusLocked(Job& job, bool summary) const {
  // Needs lock_ held by the caller. The job is not const because sourceVerification may store a
  // snapshot in it. Progress is read from the file at each call and kept nowhere, so a reply shows
  // what the engine last wrote.
  std::optional<CatalogProgress> progress;
  if (job.phase == buildingCatalogPhase) progress = readCatalogProgress(job.catalogProgress);
  if (job.phase == revalidatingSourcePhase) progress = readRevalidationProgress(job.catalogProgress);
  job.journal->record("extraction_state",
                      {{"state", job.state}, {"phase", job.phase}, {"error_code", job.errorCode.value_or("none")}});
  HelperPhysicalExtractionStatusResponse s;
  s.scanJobId = job.request.scanJobId;
  s.extractionId = job.id;
  s.physicalDeviceIdentitySha256 = job.scan.request.physicalDeviceIdentitySha256;
  s.groupId = job.request.groupId;
  s.previewSamples = job.request.previewSamples;
  s.frameRange = job.request.frameRange;
  s.state = job.state;
  // A readable progress file names the phase more finely than the job does; without one the job's
  // own phase is shown.
  s.phase = progress ? progress->phase : job.phase;
  s.expectedFrameCount = job.scan.group.frameCount;
  const bool partial = job.request.previewSamples || job.request.frameRange;
  // The size of a preview or range is known only once it is done. For a group of 1,000,000 bytes
  // and a preview of 40,000, replies say 1,000,000 until the result is ready and 40,000 from then
  // on; a whole group always shows its full size.
  s.expectedOutputBytes = partial && job.artifactReady ? job.outputBytes : job.scan.group.totalValidatedFrameBytes;
  s.outputBytes = job.outputBytes;
  s.outputSha256 = job.outputSha256;
  s.width = job.scan.group.width;
  s.height = job.scan.group.height;
  s.artifactReady = job.artifactReady;
  if (job.artifactReady) s.artifactDirectory = job.directory;
  s.errorCode = job.errorCode;
  if (progress) {
    s.phaseCompletedUnits = progress->phaseCompletedUnits;
    s.phaseTotalUnits = progress->phaseTotalUnits;
    s.phaseUnit = progress->phaseUnit;
  }
  auto reply = HelperPhysicalExtractionStatusResponse::make(std::move(s));
  // A list asks for summaries, which leave out the journal's events and the verification, and with
  // them the file lookups that these would cost for each job.
  if (!summary) {
    reply.diagnosticEvents = job.journal->recent();
    reply.sourceVerification = sourceVerification(job);
  }
  return reply;
}

HelperPhysicalExtractionStatusResponse PhysicalExtractionCoordinator::status(
    const HelperPhysicalExtractionJobRequest& request, uint32_t ownerUserId) {
  // Lets a poll find its extraction after a restart: the job is rebuilt from the saved state
  // before the table is searched.
  loadPersistedExtractions(request.scanJobId, ownerUserId);
  std::lock_guard lock(lock_);
  const auto job = findLocked(request, ownerUserId);
  if (!job)
    return HelperPhysicalExtractionStatusResponse::refusedJobOperation(
        request.scanJobId, request.extractionId, std::string(helper_protocol::extractionNotFoundCode));
  return makeStatusLocked(*job, false);
}

HelperPhysicalExtractionStatusResponse PhysicalExtractionCoordinator::cancel(
    const HelperPhysicalExtractionJobRequest& request, uint32_t ownerUserId) {
  loadPersistedExtractions(request.scanJobId, ownerUserId);
  std::vector<std::shared_ptr<ChildProcess>> stops;
  std::shared_ptr<Job> job;
  {
    std::lock_guard lock(lock_);
    job = findLocked(request, ownerUserId);
    if (!job)
      return HelperPhysicalExtractionStatusResponse::refusedJobOperation(
          request.scanJobId, request.extractionId, std::string(helper_protocol::extractionNotFoundCode));
    // A finished job, or one whose cancellation was already requested, is answered with its
    // status, so a repeated cancel changes nothing.
    if (!JobState::isActive(job->state) || job->cancellationRequested) return makeStatusLocked(*job, false);
    // Must be decided before the phase is overwritten with "cancelling" a few lines below.
    const bool shared = job->phase == buildingCatalogPhase || job->phase == revalidatingSourcePhase;
    job->journal->record("cancel_requested", {{"phase", job->phase}, {"scan_id", job->request.scanJobId}});
    job->cancellationRequested = true;
    job->artifactReady = false;
    job->state = JobState::cancelling;
    job->phase = JobState::cancelling;
    std::vector<std::shared_ptr<Job>> peers;
    // Peers are recognised by the common progress path and include the job itself. The build's
    // process belongs to whichever of them started it, which need not be the one being cancelled;
    // that is why the stop below goes through all of them.
    for (const auto& [id, other] : jobs_)
      if (other->ownerUserId == job->ownerUserId && other->request.scanJobId == job->request.scanJobId &&
          other->catalogProgress == job->catalogProgress)
        peers.push_back(other);
    const bool peersGoOn = std::any_of(peers.begin(), peers.end(), [&](const auto& peer) {
      return peer != job && !peer->cancellationRequested &&
             (peer->state == JobState::preparing || peer->state == JobState::running);
    });
    if (!ExtractionCancellationPolicy::stopSharedProcess(shared, peersGoOn)) {
      // The shared run goes on for the peers.
    } else if (shared) {
      for (const auto& peer : peers)
        if (peer->processRunning()) stops.push_back(peer->process);
    } else if (job->processRunning()) {
      stops.push_back(job->process);
    }
    // With nothing to stop, no engine exit will come to finish the cancellation, so the job
    // becomes cancelled at once. Otherwise it stays "cancelling" until the end of the stopped run
    // reaches fail().
    if (stops.empty()) {
      job->state = JobState::cancelled;
      job->phase = JobState::cancelled;
    }
  }
  // Outside lock_, which the handling of the run's end takes as well. The shared pointers
  // collected above keep the processes alive even if a job drops its own meanwhile.
  for (const auto& process : stops) HelperProcessCancellation::stop(process, settings_.services.supervisor);
  (void)persistExtraction(*job);
  return status(request, ownerUserId);
}

std::vector<HelperPhysicalExtractionStatusResponse> PhysicalExtractionCoordinator::list(const std::string& scanJobId,
                                                                                       uint32_t ownerUserId) {
  // Jobs of other users or scans are passed over without counting towards the limit. A long list
  // is cut after the greatest ids, and its entries are summaries.
  loadPersistedExtractions(scanJobId, ownerUserId);
  std::lock_guard lock(lock_);
  std::vector<HelperPhysicalExtractionStatusResponse> replies;
  // The table is ordered by id; walking it backwards gives the greatest ids first.
  for (auto at = jobs_.rbegin();
       at != jobs_.rend() && replies.size() < helper_protocol::extraction_limits::extractionsPerList; ++at)
    if (at->second->ownerUserId == ownerUserId && at->second->request.scanJobId == scanJobId)
      replies.push_back(makeStatusLocked(*at->second, true));
  return replies;
}

HelperOutcome<HelperExtractionDiscardResponse> PhysicalExtractionCoordinator::discard(
    const HelperPhysicalExtractionJobRequest& request, uint32_t ownerUserId) {
  loadPersistedExtractions(request.scanJobId, ownerUserId);
  // Keeps sweeps and starts away while the folder goes. savedStatesLock_ is nested inside it and
  // released before the files are removed, so saves of other jobs need not wait for a large
  // deletion.
  std::lock_guard storage(storageLock_);
  {
    // The job leaves the table and its saved state goes in one step: a reload never finds the
    // state of a job already gone and brings it back.
    std::lock_guard saving(savedStatesLock_);
    {
      std::lock_guard lock(lock_);
      // An id that is not in the table is no error: the saved state and the folder are still
      // removed. A state that the reload refused can thus be discarded, and a repeated discard
      // succeeds.
      if (const auto at = jobs_.find(request.extractionId); at != jobs_.end()) {
        const auto& job = *at->second;
        if (job.ownerUserId != ownerUserId || job.request.scanJobId != request.scanJobId)
          return Failure{HelperFailure::extractionNotFound, common::Error("no such extraction of this scan")};
        if (job.active())
          return Failure{HelperFailure::extractionAlreadyRunning, common::Error("the extraction is still running")};
        jobs_.erase(at);
      }
    }
    removeSavedState(ownerUserId, request.scanJobId, request.extractionId);
  }
  const uint64_t freed = storage_.removeExtractionDirectory(
      settings_.extractionsBase + "/" + std::to_string(ownerUserId) + "/" + request.extractionId, ownerUserId);
  return HelperExtractionDiscardResponse::make(request.extractionId, true, freed, std::nullopt);
}

void PhysicalExtractionCoordinator::forgetExtraction(const std::string& id) {
  std::shared_ptr<Job> job;
  // Called back by a sweep that already holds storageLock_, so it takes the remaining two locks in
  // the usual order. Both the table entry and the saved state go under savedStatesLock_, so a
  // reload cannot bring the job back in between.
  std::lock_guard saving(savedStatesLock_);
  {
    std::lock_guard lock(lock_);
    const auto at = jobs_.find(id);
    if (at == jobs_.end()) return;
    // A failed or cancelled extraction had no result to keep: what the sweep removed was a
    // leftover (of a run a restart cut short). Its outcome stays listed until the user discards
    // it or deletes the scan.
    if (at->second->state == JobState::failed || at->second->state == JobState::cancelled) return;
    // Keeps the job alive after it is erased, since its owner, scan and id are still needed to
    // find the saved state.
    job = at->second;
    jobs_.erase(at);
  }
  removeSavedState(job->ownerUserId, job->request.scanJobId, job->id);
}

HelperOutcome<std::vector<std::string>> PhysicalExtractionCoordinator::storage(const std::string& scanJobId,
                                                                              uint32_t ownerUserId) {
  // Extractions saved before a restart go with the scan too, not only those this helper ran.
  loadPersistedExtractions(scanJobId, ownerUserId);
  // Resolved before the table is looked at: it touches only folders, and makes the catalog's
  // folder that a scan whose catalog was never built lacks, so that it goes with the rest.
  auto shared = sharedCatalogURL(ownerUserId, scanJobId);
  std::vector<std::string> folders;
  // The check for active jobs and the removal from the table happen under one hold of both locks.
  // The erasing waits until the loop is through, so one active job refuses the request with the
  // table unchanged.
  std::lock_guard saving(savedStatesLock_);
  std::lock_guard lock(lock_);
  std::vector<std::string> ids;
  for (const auto& [id, job] : jobs_) {
    if (job->ownerUserId != ownerUserId || job->request.scanJobId != scanJobId) continue;
    if (job->active())
      return Failure{HelperFailure::extractionAlreadyRunning,
                     common::Error("the extraction " + id + " of the scan is still active")};
    ids.push_back(id);
    folders.push_back(job->directory);
  }
  // The scan's own folder holds the shared catalog and the saved states, so it goes with the
  // extractions' folders. This method deletes nothing itself; it forgets the jobs and returns the
  // paths.
  if (shared.ok()) folders.push_back(parentOf(shared.value()));
  for (const std::string& id : ids) jobs_.erase(id);
  changedScans_.erase(std::to_string(ownerUserId) + "/" + scanJobId);
  return folders;
}

std::vector<std::string> PhysicalExtractionCoordinator::storageRoots() const {
  return {settings_.catalogsBase, settings_.extractionsBase};
}

void PhysicalExtractionCoordinator::sweepStorage(std::optional<uint32_t> ownerUserId) {
  std::lock_guard storage(storageLock_);
  storage_.sweepStorageLocked(
      ownerUserId, [this] { return activeIds(); }, [this](const std::string& id) { forgetExtraction(id); });
}

// ---- saved states ------------------------------------------------------------------------

Checked PhysicalExtractionCoordinator::persistExtraction(Job& job, bool entering) {
  // The end of a run is saved after it shows: a discard or a deleted scan may take the job out
  // of the table in between, and a state written after that would bring it back at the next
  // reload, listed for good with its files gone.
  std::lock_guard saving(savedStatesLock_);
  if (!entering) {
    std::lock_guard lock(lock_);
    const auto at = jobs_.find(job.id);
    // The object is compared, not just the id: a reload may have registered another job object
    // under the same id. A job that is no longer the registered one is not saved, and that counts
    // as success.
    if (at == jobs_.end() || at->second.get() != &job) return {};
  }
  const std::string shared = TRY(sharedCatalogURL(job.ownerUserId, job.request.scanJobId));
  const std::string states = parentOf(shared) + "/" + std::string(extraction_files::states);
  TRY(folders_.ensureRootDirectory(states, true, jobFolderMode, HelperFailure::extractionStorageInvalid));
  PersistedPhysicalExtraction saved;
  saved.ownerUserId = job.ownerUserId;
  saved.request = job.request;
  // The full status is stored and not the summary, because restoredJob takes the verification
  // snapshot from it.
  saved.status = makeStatus(job, false);
  auto encoded = jsonc::encode(saved);
  // The limit equals the one used for reading, so a state that could not be loaded again is
  // refused here and not after a restart.
  if (!encoded.ok() || encoded.value().size() > extraction_sizes::maximumSavedStateBytes)
    return storageInvalid("the saved state of " + job.id + " is larger than 65536 bytes");
  const std::string path = states + "/" + job.id + ".json";
  if (auto written = replaceFile(path, encoded.value()); !written.ok())
    return Failure{HelperFailure::extractionStorageInvalid, std::move(written).error()};
  if (::chmod(path.c_str(), 0600) != 0) return storageInvalid("the saved state " + path + " cannot be protected");
  return {};
}

void PhysicalExtractionCoordinator::removeSavedState(uint32_t ownerUserId, const std::string& scanJobId,
                                                     const std::string& id) const {
  // The caller holds savedStatesLock_, so no save can write the file again in between. Failures
  // are passed over, and a state that was never saved is simply not there.
  auto shared = sharedCatalogURL(ownerUserId, scanJobId);
  if (!shared.ok()) return;
  const std::string states = parentOf(shared.value()) + "/" + std::string(extraction_files::states);
  if (!folders_.ensureRootDirectory(states, false, jobFolderMode, HelperFailure::extractionStorageInvalid).ok()) return;
  ::unlink((states + "/" + id + ".json").c_str());
}

// ---- source verification -----------------------------------------------------------------

std::optional<SourceVerificationDiagnostic> PhysicalExtractionCoordinator::readVerification(const std::string& file,
                                                                                           const Job& job) const {
  const auto& scanned = job.scan.request;
  // Besides the storage owner, the file is held against the identity, size and hash that the scan
  // recorded, so a diagnostic about another disk is not shown for this job.
  return helper_protocol::acceptVerificationFile(
      file, settings_.storageOwner,
      helper_protocol::VerifiedScan{scanned.physicalDeviceIdentitySha256, scanned.expectedSizeBytes,
                                    job.scan.sourceSha256});
}

std::optional<SourceVerificationDiagnostic> PhysicalExtractionCoordinator::sourceVerification(Job& job) const {
  // Three sources are tried in order: the live file beside the progress file, the snapshot on the
  // job, and one search of older evidence folders. A job that waited for a catalog looks in the
  // builder's folder, since it shares that progress path.
  const std::string beside =
      parentOf(job.catalogProgress) + "/" + std::string(helper_protocol::verificationDiagnosticFileName);
  if (auto own = readVerification(beside, job)) return own;
  if (job.verificationSnapshot) return job.verificationSnapshot;
  if (job.legacyVerificationLookupAttempted) return std::nullopt;
  // Set before anything can fail: the lookup runs at most once per job object.
  job.legacyVerificationLookupAttempted = true;
  job.verificationSnapshot = legacyVerification(job);
  return job.verificationSnapshot;
}

std::optional<SourceVerificationDiagnostic> PhysicalExtractionCoordinator::legacyVerification(Job& job) const {
  constexpr size_t maximumEntries = 256;
  // Only read: a folder that is not there holds no evidence, and none is made for a lookup.
  auto folder = scanFolder(job.ownerUserId, job.request.scanJobId, false);
  if (!folder.ok()) return std::nullopt;
  const std::string& perScan = folder.value();
  // A folder of more entries than a scan ever makes is not searched at all.
  bool more = false;
  // Hidden entries are listed too, so that they count towards the 256.
  auto names = listFolder(perScan, maximumEntries, true, &more);
  if (!names || more) return std::nullopt;
  std::vector<std::string> paths;
  paths.reserve(names->size());
  for (const auto& name : *names) paths.push_back(perScan + "/" + name);
  // A folder is read in no fixed order; sorting gives selectLegacy the reports in the same order
  // each time.
  std::stable_sort(paths.begin(), paths.end());
  std::vector<SourceVerificationDiagnostic> reports;
  for (const auto& path : paths) {
    // Cuts the folder and its slash off the path, which leaves the bare name to judge.
    if (!storedEvidenceName(std::string_view(path).substr(perScan.size() + 1))) continue;
    struct stat st {};
    // lstat looks at the entry itself and not at what a link points to, so a link with a fitting
    // name is not taken for a kept folder.
    if (::lstat(path.c_str(), &st) != 0 || !isKeptFolder(st, settings_.storageOwner)) continue;
    if (auto report = readVerification(path + "/" + std::string(helper_protocol::verificationDiagnosticFileName), job))
      reports.push_back(std::move(*report));
  }
  const auto& scanned = job.scan.request;
  return helper_protocol::SourceVerificationEvidence::selectLegacy(reports, job.journal->recent(),
                                                                   scanned.physicalDeviceIdentitySha256,
                                                                   scanned.expectedSizeBytes, job.scan.sourceSha256);
}

void PhysicalExtractionCoordinator::recordVerification(Job& job) const {
  const std::string file =
      parentOf(job.catalogProgress) + "/" + std::string(helper_protocol::verificationDiagnosticFileName);
  const auto bytes = files_.data(file, helper_protocol::maximumVerificationFileBytes);
  // Most failures leave no verification file, and then there is nothing to note. The events are
  // drawn from the file's own bytes, without the comparison with the scan that readVerification
  // makes.
  if (!bytes) return;
  for (const auto& e : verificationJournalEvents(*bytes)) job.journal->record(e.event, e.fields);
}

std::optional<CatalogProgress> PhysicalExtractionCoordinator::readRevalidationProgress(const std::string& path) const {
  const auto bytes = files_.data(path, extraction_sizes::maximumProgressBytes);
  if (!bytes) return std::nullopt;
  return decodeRevalidationProgress(*bytes);
}

// ---- saved extractions after a restart ---------------------------------------------------

void PhysicalExtractionCoordinator::loadPersistedExtractions(const std::string& scanJobId, uint32_t ownerUserId) {
  // Brings saved extractions of one scan back into the table. It runs before most requests, so it
  // is built to be cheap when repeated: an unchanged folder is not listed again, known jobs are
  // skipped, and refused files are read again only if they change.
  constexpr size_t maximumEntries = 4'096;
  constexpr std::string_view extension = ".json";
  if (!helper_protocol::jobIdRule(scanJobId)) return;
  // Only read: a scan without saved extractions needs no folders, and a status request of any
  // id in scan id form must not make them.
  auto folder = scanFolder(ownerUserId, scanJobId, false);
  if (!folder.ok()) return;
  const std::string states = folder.value() + "/" + std::string(extraction_files::states);
  if (!folders_.ensureRootDirectory(states, false, jobFolderMode, HelperFailure::extractionStorageInvalid).ok()) return;
  const std::string scope = std::to_string(ownerUserId) + "/" + scanJobId + "/";
  // The folder as it is before it is listed: a change made while it is listed shows as another
  // stamp at the next reload.
  struct stat before {};
  if (::lstat(states.c_str(), &before) != 0) return;
  // Adding, removing or renaming an entry changes a folder's times, so an equal stamp means an
  // equal set of names. A file rewritten in place does not show here, which is why refused names
  // are looked at again even then.
  const FolderStamp stamp{before.st_ino, modificationTimeOf(before), changeTimeOf(before)};
  timespec started{};
  ::clock_gettime(CLOCK_REALTIME, &started);
  uint64_t pass = 0;
  bool unchanged = false;
  std::vector<std::string> names;
  {
    std::lock_guard lock(lock_);
    // The pass number marks the refusals met in this round; forgetUnmet later drops those of the
    // scope that did not turn up.
    pass = rejected_.beginPass();
    const auto at = listedFolders_.find(scope);
    unchanged = at != listedFolders_.end() && at->second == stamp;
    // No entry came or went: what the last listing refused is all there is to look at again.
    if (unchanged) names = rejected_.names(scope);
  }
  // The first entries in the listing's own order; a larger folder's others are never looked
  // at. A job already in the table costs one lookup under the lock: a poll reads no saved
  // state it read before, and keeps no copy of the listing.
  if (!unchanged) {
    OpenDir dir(::opendir(states.c_str()));
    if (!dir) return;
    for (size_t listed = 0; listed < maximumEntries;) {
      errno = 0;
      const struct dirent* entry = ::readdir(dir.get());
      if (!entry) {
        // A listing that breaks off registers nothing and keeps no stamp, so the next request
        // begins anew.
        if (errno != 0) return;
        break;
      }
      const std::string_view name(entry->d_name);
      if (name.front() == '.') continue;
      // Counted before the extension is tested, so files of other kinds use up the 4,096 as well
      // and bound the work.
      ++listed;
      if (!name.ends_with(extension)) continue;
      // The extension is the text after the last dot: "x.json.json" has none of its own.
      const std::string_view id = name.substr(0, name.size() - extension.size());
      if (id.find('.') != std::string_view::npos || !helper_protocol::jobIdRule(id)) continue;
      std::lock_guard lock(lock_);
      if (!jobs_.contains(id)) names.emplace_back(name);
    }
  }
  // Holds the scan's artifacts per group for this one load. Ten saved extractions of the same
  // group ask for the completed scan once, and a failed answer is remembered in the same way.
  ScanLookups scans;
  for (const auto& name : names) {
    const std::string id = name.substr(0, name.size() - extension.size());
    const std::string path = states + "/" + name;
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0) continue;
    FileStamp stamp = stampOf(seen);
    {
      std::lock_guard lock(lock_);
      // Skips a file that was refused before and has the same stamp, so a broken state costs one
      // lstat per poll instead of being opened and decoded each time.
      if (jobs_.contains(id) || rejected_.unchanged(scope, name, stamp, pass)) continue;
    }
    // Every rule is judged on the opened descriptor: a link, a second link, a group-writable
    // file or one of another owner is refused there, and the stamp kept is the file's own.
    std::shared_ptr<Job> job;
    if (auto fd = files_.open(path, extraction_sizes::maximumSavedStateBytes); fd.ok()) {
      struct stat opened {};
      if (::fstat(fd.value().get(), &opened) == 0) stamp = stampOf(opened);
      if (auto bytes = readOpenedFile(fd.value().get(), extraction_sizes::maximumSavedStateBytes))
        job = restoredJob(scanJobId, ownerUserId, id, *bytes, scans);
    }
    // Looked at again where removals take their lock: a state a discard removed since it was
    // read here stays gone, and so does its job.
    std::lock_guard saving(savedStatesLock_);
    struct stat still {};
    const bool present = ::lstat(path.c_str(), &still) == 0;
    std::lock_guard lock(lock_);
    if (!job) {
      // The refusal is kept with the file's stamp. A later change to the file gives another stamp
      // and a new attempt.
      rejected_.remember(scope, name, stamp, pass);
      continue;
    }
    // Two loads may have rebuilt the same job: the first registered stays.
    if (present) jobs_.try_emplace(id, std::move(job));
  }
  // The early end is right because the stored stamp is still the current one, and this round met
  // only refused names, not the whole folder.
  if (unchanged) return;
  // Refusals of saved states that are gone are forgotten: the memory stays within the folder.
  std::lock_guard lock(lock_);
  rejected_.forgetUnmet(scope, pass);
  // A folder changed within the last second may change again within the same tick of its
  // clock, leaving its stamp as it was: it is trusted only once it has been still for longer.
  const int64_t startedAt = static_cast<int64_t>(started.tv_sec) * 1'000'000'000 + started.tv_nsec;
  // With a start at 10.5 s, a folder last changed at 9.4 s is older than 9.5 s and its stamp is
  // kept. One changed at 9.9 s is not, so the old stamp is dropped and the next request lists the
  // folder again.
  if (std::max(stamp.modified, stamp.changed) < startedAt - 1'000'000'000)
    listedFolders_.insert_or_assign(scope, stamp);
  else
    listedFolders_.erase(scope);
}

std::shared_ptr<PhysicalExtractionJob> PhysicalExtractionCoordinator::restoredJob(const std::string& scanJobId,
                                                                                  uint32_t ownerUserId,
                                                                                  const std::string& id,
                                                                                  const std::string& bytes,
                                                                                  ScanLookups& scans) const {
  // Rebuilds a job from its saved state, or gives null when the state breaks a rule, the scan no
  // longer offers the group, or the disk identity differs. The job is not registered here, so its
  // fields can be set without lock_.
  const auto saved = decodeSavedExtraction(bytes, scanJobId, id, ownerUserId);
  if (!saved) return nullptr;
  const auto& request = saved->request;
  const auto& status = saved->status;
  // `first` is true only for a group this load has not met yet. If the scan lookup fails the entry
  // stays empty, so further states of the group are refused without asking again.
  auto [lookup, first] = scans.try_emplace(request.groupId);
  if (first)
    if (auto found = settings_.completedScan(scanJobId, request.groupId, ownerUserId); found.ok())
      lookup->second = std::move(found).value();
  if (!lookup->second) return nullptr;
  const CompletedPhysicalScanArtifacts& scan = *lookup->second;
  const auto& scanned = scan.request;
  if (status.physicalDeviceIdentitySha256 != scanned.physicalDeviceIdentitySha256) return nullptr;

  const std::string directory = settings_.extractionsBase + "/" + std::to_string(ownerUserId) + "/" + id;
  auto job = makeJob(id, ownerUserId, request, scan, directory);
  job->catalogIsShared = true;
  // The saved diagnostic is taken over only if it is valid and speaks of the same disk identity,
  // size and expected hash as the scan.
  if (const auto& v = status.sourceVerification;
      v && v->valid() && v->sourceIdentitySha256 == scanned.physicalDeviceIdentitySha256 &&
      v->sourceSizeBytes == scanned.expectedSizeBytes && v->expectedSha256 == scan.sourceSha256)
    job->verificationSnapshot = *v;

  // The handed-over result counts only while it is still the user's, as it was released.
  const auto intact = [&] {
    // The saved status must allow reuse and name this very directory. The output must then be a
    // regular file of the user with a single link and the saved size: 999,999 bytes on disk
    // against 1,000,000 in the status fails. The contents are not hashed again.
    if (!helper_protocol::HelperRetainedExtraction::canReuse(status, request, scanned.physicalDeviceIdentitySha256,
                                                            scan.group) ||
        status.artifactDirectory != directory)
      return false;
    struct stat folder {};
    struct stat output {};
    return ::lstat(directory.c_str(), &folder) == 0 && isKeptFolder(folder, ownerUserId) &&
           ::lstat(job->output.c_str(), &output) == 0 && S_ISREG(output.st_mode) && output.st_uid == ownerUserId &&
           output.st_nlink == 1 && static_cast<uint64_t>(output.st_size) == status.outputBytes;
  };
  if (intact()) {
    job->state = JobState::completed;
    job->phase = JobState::completed;
    job->outputBytes = status.outputBytes;
    job->outputSha256 = status.outputSha256;
    job->artifactReady = true;
  } else if (status.state == JobState::failed || status.state == JobState::cancelled) {
    job->state = status.state;
    job->phase = status.phase;
    job->errorCode = status.errorCode;
  } else {
    // What remains is a run that the restart cut short, or a completed result whose files no
    // longer fit. No process is left to follow, so both become failed with the restart code as
    // phase and error.
    job->state = JobState::failed;
    job->phase = std::string(helper_protocol::helperRestartedCode);
    job->errorCode = std::string(helper_protocol::helperRestartedCode);
  }
  // The one-time lookup of stored evidence for a job without a snapshot; its answer is kept on
  // the job.
  (void)sourceVerification(*job);
  return job;
}

}  // namespace helper
