// Whole-disk scans run by the helper: one engine "scan-device" run per job, its folder, its
// state, its status replies, its cancellation and its reload after a helper restart, and the
// read side of a completed scan (group pages, what an extraction or a carve takes from it).
//
// One lock guards the table of jobs and every job's state. Everything that may read more than
// a small fixed document (group pages, the older report's projection) runs outside it: the job's
// paths and state are taken under the lock, the files are read without it, and the state is
// looked at again before the result is used. A per-job mutex keeps two projections of one job
// apart.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "helper-protocol/journal.h"
#include "helper-protocol/scan_messages.h"
#include "helper/disks/device_preparation.h"
#include "helper/engine_runs/engine_runs.h"
#include "helper/scans/rejected_entries.h"
#include "helper/scans/scan_documents.h"
#include "helper/disks/source_lease.h"
#include "platform/logger.h"

namespace helper {

using helper_protocol::HelperPhysicalScanStatusResponse;

struct PhysicalScanJob {
  std::shared_ptr<SourceAttachmentLease> sourceLease;
  std::unique_ptr<helper_protocol::OperationJournal> journal;
  std::string id;
  uint32_t ownerUserId = 0;
  HelperPhysicalScanStartRequest request;
  std::string directory;
  std::shared_ptr<ChildProcess> process;
  std::string state = "preparing";
  std::string phase = "preparing";
  bool cancelRequested = false;
  std::optional<std::string> errorCode;
  std::optional<double> createdAtUnixSeconds;
  // Set while a deletion removes the job's storage: it is then no completed scan to read from,
  // extend or resume, and a second deletion is refused.
  bool deleting = false;
  // Held by a projection of the older report, so that a second one waits for the first's pages.
  std::mutex projection;
  // The progress document as last decoded, and the file it came from (inode, size, change
  // time): polls of a job whose engine has not replaced it since are answered without a decode.
  struct ProgressStamp {
    ino_t inode = 0;
    off_t size = -1;
    int64_t change = 0;
    bool operator==(const ProgressStamp&) const = default;
  };
  std::optional<ProgressStamp> progressStamp;
  std::optional<EngineScanProgress> decodedProgress;

  std::string file(std::string_view name) const { return directory + "/" + std::string(name); }
  std::string checkpoint() const { return file(scan_files::checkpoint); }
  std::string report() const { return file(scan_files::report); }
  std::string progress() const { return file(scan_files::progress); }
  std::string console() const { return file(engineLogName); }
  std::string signatureCandidates() const { return file(scan_files::signatureCandidates); }
  bool hasCheckpoint() const;
  bool leaseValid() const { return sourceLease && sourceLease->isValid(); }
};

// What an extraction takes from a completed scan.
struct CompletedPhysicalScanArtifacts {
  std::optional<std::string> sourceLeaseID;
  HelperPhysicalScanStartRequest request;
  std::string checkpoint;
  std::string report;
  HelperPhysicalScanGroupSummary group;
  std::string sourceSha256;
};

// What was made from a scan and goes with it when it is deleted: the physical extraction
// storage (the extraction coordinator in the helper).
class ScanDependents {
 public:
  virtual ~ScanDependents() = default;
  // The folders that go with the owner's scan `scanJobId`, its extractions dropped from their
  // table; extractionAlreadyRunning (nothing changed) while any of them is active. Nothing is
  // removed: the caller measures and removes the folders.
  virtual HelperOutcome<std::vector<std::string>> storage(const std::string& scanJobId, uint32_t ownerUserId) = 0;
  // The roots below which those folders lie as root / owner / lower-case UUID: the recovery
  // catalogs' root, then the physical extractions'.
  virtual std::vector<std::string> storageRoots() const = 0;
};

struct PhysicalScanSettings {
  PhysicalScanFolders folders = PhysicalScanFolders();
  // Who owns the files the helper reads from a job folder (root in production).
  uid_t storageOwner = 0;
  EngineServices engine;
  std::chrono::milliseconds leaseCheckInterval{5'000};
  std::chrono::milliseconds leaseLostGrace{3'000};
  std::chrono::milliseconds cancelGrace{5'000};
  helper_protocol::OperationJournal::Options journal;
  platform::Logger* logger = nullptr;  // the standard error logger when not set
};

class PhysicalScanCoordinator : public std::enable_shared_from_this<PhysicalScanCoordinator> {
 public:
  explicit PhysicalScanCoordinator(PhysicalScanSettings settings = {});

  // The helper's one instance, never destroyed.
  static std::shared_ptr<PhysicalScanCoordinator> shared();

  // Makes the job (folder, journal, manifest), enters it and launches the engine.
  HelperOutcome<HelperPhysicalScanStatusResponse> start(const HelperPhysicalScanStartRequest& request, uint32_t ownerUserId,
                                                  const EnginePreflight::EngineDevice& device, int engine,
                                                  const std::string& enginePath,
                                                  std::shared_ptr<SourceAttachmentLease> sourceLease);
  // Launches "scan-device" for the job on its folder (a start, a resume).
  HelperOutcome<void> launch(const std::shared_ptr<PhysicalScanJob>& job, const EnginePreflight::EngineDevice& device, int engine,
                 const std::string& enginePath);

  HelperPhysicalScanStatusResponse status(const std::string& jobId, uint32_t ownerUserId);
  Outcome<HelperPhysicalScanStatusResponse> cancel(const std::string& jobId, uint32_t ownerUserId);
  std::vector<HelperPhysicalScanStatusResponse> list(uint32_t ownerUserId);
  Outcome<HelperPhysicalScanStartRequest> request(const std::string& jobId, uint32_t ownerUserId);
  bool hasActiveWork();
  void loadPersistedJobs(uint32_t ownerUserId);

  // Deletes the owner's idle scan with its job folder and the storage `dependents` hands over
  // for it; the allocated bytes of the regular files removed. scanJobNotFound (not the owner's
  // scan), scanAlreadyRunning (active, its engine still runs, an active scan extends it, or it is
  // being deleted), or the dependents' refusal; nothing is removed on any of them. A folder
  // outside the owner's scan storage, or not a folder, is skipped and not counted.
  HelperOutcome<uint64_t> deleteScan(const std::string& jobId, uint32_t ownerUserId, ScanDependents& dependents);

  // The resume steps that touch the job: the lookup, the resumable test and the move to
  // "preparing"/"resuming" under the lock; then the new lease, its journal event and the
  // relaunch, a failed relaunch leaving the job "failed"/"launch_failed".
  HelperOutcome<HelperPhysicalScanStatusResponse> resume(const std::string& jobId, uint32_t ownerUserId,
                                                   const EnginePreflight::EngineDevice& device, int engine,
                                                   const std::string& enginePath,
                                                   std::shared_ptr<SourceAttachmentLease> sourceLease);

  // The read side of a completed scan.
  Outcome<std::vector<HelperPhysicalScanGroupSummary>> groupPage(const std::string& jobId, int64_t page,
                                                                 uint32_t ownerUserId);
  Outcome<CompletedPhysicalScanArtifacts> completedArtifacts(const std::string& jobId, int64_t groupId,
                                                             uint32_t ownerUserId);
  std::optional<std::string> completedSignatureCandidates(const std::string& physicalDeviceIdentitySha256,
                                                          uint64_t expectedSizeBytes, uint32_t ownerUserId);

  // The end of a run, from the engine's termination handler.
  void finish(const std::string& jobId, int terminationStatus);

  std::optional<EngineScanProgress> readProgress(const std::string& path) const;

 private:
  struct Rejection {
    ino_t folderInode = 0;
    int64_t folderChange = 0;
    ino_t manifestInode = 0;
    int64_t manifestSize = -1;
    int64_t manifestChange = 0;
    bool operator==(const Rejection&) const = default;
  };

  std::shared_ptr<PhysicalScanJob> findLocked(const std::string& jobId, uint32_t ownerUserId) const;
  platform::Logger& logger() const;
  HelperPhysicalScanStatusResponse makeStatusLocked(PhysicalScanJob& job, bool summary);
  // readProgress of the job's document through its cache; the lock is held.
  std::optional<EngineScanProgress> progressLocked(PhysicalScanJob& job) const;
  bool resumableLocked(const PhysicalScanJob& job) const;
  void monitorLease(std::weak_ptr<PhysicalScanJob> job);
  void finishLocked(PhysicalScanJob& job, int terminationStatus);
  void writeOutcomeLocked(PhysicalScanJob& job);
  Outcome<std::vector<HelperPhysicalScanGroupSummary>> readGroupPage(PhysicalScanJob& job, int64_t page);
  // Pages 1 onward from the older report; the job's projection mutex is held.
  Checked projectLegacyGroups(PhysicalScanJob& job);
  Outcome<std::string> createSecureJobDirectory(uint32_t ownerUserId, const std::string& jobId);
  Checked persist(const PhysicalScanJob& job);
  std::shared_ptr<PhysicalScanJob> makeJob(std::string id, uint32_t owner, HelperPhysicalScanStartRequest request,
                                           std::string directory) const;
  // The completed job's progress document, outside the lock; nothing when it is not (or no
  // longer) the owner's completed job.
  std::shared_ptr<PhysicalScanJob> completedJob(const std::string& jobId, uint32_t ownerUserId, bool* known);

  PhysicalScanSettings settings_;
  std::mutex lock_;
  std::map<std::string, std::shared_ptr<PhysicalScanJob>> jobs_;
  // Entries the reload refused, by user ("<uid>/") and name, until they change.
  RejectedEntries<Rejection> rejected_;
};

// A failed launch, whatever failed: "failed" / "launch_failed" / "engine_launch_failed". The
// coordinator's lock is held.
void markLaunchFailedLocked(PhysicalScanJob& job);

}  // namespace helper
