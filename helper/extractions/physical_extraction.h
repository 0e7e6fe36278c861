// Group extractions from a completed physical scan: the engine's "extract-device-group" run
// against the whole disk, proved against the scan's per-block hashes, its report checked and its
// files handed to the calling user; the recovery catalog every extraction of a scan shares, built
// once by the first of them while the others wait; the device re-check around each run; the
// saved state of each job beside the scan's shared catalog.
//
// Locks: `storageLock` (the extraction storage: a start's storage steps, discard, sweeps) before
// `lock` (the job table, every job's changing fields, the catalog builds and their waiters);
// never the reverse. `lock` is held only for short sections: never while the engine runs to
// completion, a catalog is read or a process is stopped. Engine runs are launched under `lock`,
// so a cancellation is either seen before the launch or finds the process to stop.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/journal.h"
#include "helper/disks/device_preparation.h"
#include "helper/engine_runs/engine_runs.h"
#include "helper/extractions/extraction_documents.h"
#include "helper/storage/extraction_storage.h"
#include "helper/scans/physical_scan.h"
#include "helper/engine_runs/protected_files.h"
#include "helper/scans/rejected_entries.h"
#include "helper/disks/source_lease.h"
#include "helper/storage/storage_folders.h"
#include "helper/runtime/trust.h"
#include "platform/logger.h"

namespace helper {

using helper_protocol::HelperExtractionDiscardResponse;
using helper_protocol::HelperPhysicalExtractionJobRequest;
using helper_protocol::HelperPhysicalExtractionStartRequest;
using helper_protocol::HelperPhysicalExtractionStatusResponse;

inline constexpr std::string_view extractionsBase = "/var/tmp/com.dovrin.extractions";
inline constexpr std::string_view recoveryCatalogsBase = "/var/tmp/com.dovrin.recovery-catalogs";

// The engine an extraction was started with: the descriptor that was hashed stays open for the
// job's later runs (the launch after a catalog build, the device re-checks).
using SharedEngine = std::shared_ptr<const TrustedEngine>;

struct PhysicalExtractionJob {
  std::unique_ptr<helper_protocol::OperationJournal> journal;
  std::string id;
  uint32_t ownerUserId = 0;
  HelperPhysicalExtractionStartRequest request;
  CompletedPhysicalScanArtifacts scan;
  std::string directory;
  std::string catalog;
  pid_t ownerProcessId = 0;
  platform::UniqueFd ownerPidfd;  // pins the caller for the lease taken at launch
  std::shared_ptr<SourceAttachmentLease> sourceLease;
  bool sessionVerified = false;
  bool verifiesScanBlocks = false;
  bool cancellationRequested = false;
  bool catalogIsShared = false;
  std::string checkpoint;
  std::string catalogProgress;
  std::optional<helper_protocol::SourceVerificationDiagnostic> verificationSnapshot;
  bool legacyVerificationLookupAttempted = false;
  std::string output;
  std::string sound;
  std::string report;
  std::string console;
  std::shared_ptr<ChildProcess> process;
  std::string state{JobState::preparing};
  std::string phase{JobState::preparing};
  std::optional<std::string> errorCode;
  uint64_t outputBytes = 0;
  std::optional<std::string> outputSha256;
  bool artifactReady = false;

  std::string file(std::string_view name) const { return directory + "/" + std::string(name); }
  bool processRunning() const { return process && process->running(); }
  // Preparing, running or cancelling, or its engine still runs.
  bool active() const { return JobState::isActive(state) || processRunning(); }
};

struct PhysicalExtractionSettings {
  std::string extractionsBase{helper::extractionsBase};
  std::string catalogsBase{recoveryCatalogsBase};
  uint32_t storageOwner = 0;  // owner of every folder and engine file (root in production)
  EngineServices services{};
  // The claim of the whole disk for the caller; the helper's shared pool unless a test brings
  // its own.
  std::function<std::shared_ptr<SourceAttachmentLease>(const std::string& path, pid_t owner, int ownerPidfd)>
      acquireLease;
  // Free bytes of the volume holding `path`; nothing when it cannot be asked (statfs unless a
  // test brings its own).
  std::function<std::optional<uint64_t>(const std::string& path)> freeBytes;
  std::chrono::milliseconds recheckLimit{30'000};
  std::function<Date()> clock;
  platform::Logger* logger = nullptr;
  helper_protocol::OperationJournal::Options journal;
  pid_t helperPid = ::getpid();
  // Runs a launch off the request's thread (a detached thread unless a test brings its own).
  std::function<void(std::function<void()>)> submit;
  // What a completed scan gives an extraction of one of its groups, for the reload of saved
  // extractions (the helper's scan coordinator unless a test brings its own).
  std::function<Outcome<CompletedPhysicalScanArtifacts>(const std::string& scanJobId, int64_t groupId,
                                                        uint32_t ownerUserId)>
      completedScan;
};

class PhysicalExtractionCoordinator : public std::enable_shared_from_this<PhysicalExtractionCoordinator>,
                                      public ScanDependents {
 public:
  static constexpr uint64_t maximumSoundBytes = extraction_sizes::maximumSoundBytes;

  explicit PhysicalExtractionCoordinator(PhysicalExtractionSettings settings = {});

  // The helper's one coordinator, made on first use and never destroyed.
  static const std::shared_ptr<PhysicalExtractionCoordinator>& shared();

  bool hasActiveWork() const;

  // The duplicate test, the owner's sweep, the free space, the job folder, the journal, the
  // saved state, the job registered and its catalog step; the new job's first status.
  HelperOutcome<HelperPhysicalExtractionStatusResponse> start(const HelperPhysicalExtractionStartRequest& request,
                                                              uint32_t ownerUserId, pid_t ownerProcessId,
                                                              int ownerPidfd, const CompletedPhysicalScanArtifacts& scan,
                                                              const EnginePreflight::EngineDevice& device,
                                                              SharedEngine engine);

  // Never fail: an unknown job, or one of another owner or scan, is the not-found refusal.
  HelperPhysicalExtractionStatusResponse status(const HelperPhysicalExtractionJobRequest& request, uint32_t ownerUserId);
  HelperPhysicalExtractionStatusResponse cancel(const HelperPhysicalExtractionJobRequest& request, uint32_t ownerUserId);
  // The owner's extractions of the scan, greatest id first, at most 64, as summaries.
  std::vector<HelperPhysicalExtractionStatusResponse> list(const std::string& scanJobId, uint32_t ownerUserId);
  // extractionNotFound (another owner's or scan's job), extractionAlreadyRunning (an active job).
  HelperOutcome<HelperExtractionDiscardResponse> discard(const HelperPhysicalExtractionJobRequest& request,
                                                         uint32_t ownerUserId);
  // Drops a job whose folder the storage sweep removed, with its saved state; a failed or
  // cancelled one stays, its outcome listed.
  void forgetExtraction(const std::string& id);

  // For a deleted scan: the folders of the owner's extractions of it, then the folder of its
  // shared catalog (made when missing; left out when it cannot be resolved). The extractions
  // leave the table; extractionAlreadyRunning, with nothing changed, while one is active.
  HelperOutcome<std::vector<std::string>> storage(const std::string& scanJobId, uint32_t ownerUserId) override;
  // The recovery catalogs' root, then the extractions'.
  std::vector<std::string> storageRoots() const override;

  // Takes the storage lock and sweeps the owner's extraction folders (every owner's when absent).
  void sweepStorage(std::optional<uint32_t> ownerUserId);

  // The scan's shared catalog path, its three folders made safe; extractionStorageInvalid.
  Outcome<std::string> sharedCatalogURL(uint32_t ownerUserId, const std::string& scanJobId) const;
  // The scan's folder of the catalog root, it and the two above it checked (made when `create`).
  Outcome<std::string> scanFolder(uint32_t ownerUserId, const std::string& scanJobId, bool create) const;
  bool isUsableSharedCatalog(const std::string& catalog, const CompletedPhysicalScanArtifacts& scan) const;
  std::optional<CatalogProgress> readCatalogProgress(const std::string& path) const;
  // The SHA-256 of a protected file, computed while it is read; nothing when the read is refused.
  std::optional<std::string> protectedHash(const std::string& path, uint64_t maximum) const;
  // The re-check of the disk through the engine's preflight; preflightMismatch, whatever failed.
  HelperOutcome<void> validateCurrentExtractionDevice(PhysicalExtractionJob& job,
                                                      const EnginePreflight::EngineDevice& device,
                                                      const TrustedEngine& engine);

  // The scan's per-block evidence as the launch judges it, read as a stream.
  std::optional<BlockEvidence> readBlockEvidenceOf(const std::string& checkpoint) const;

  // Registers the owner's saved extractions of the scan that the table does not hold yet, each
  // turned into a final state: "completed" again while its handed-over result is intact, its
  // saved "failed" or "cancelled" outcome, else failed "helper_restarted". Saved files are
  // only read: refused ones stay where they are and are remembered, by name, inode, size and
  // change time, until they change. Each group of the scan is looked up once per call. Never
  // fails; takes `lock` only for short sections, never `storageLock`.
  void loadPersistedExtractions(const std::string& scanJobId, uint32_t ownerUserId);

  // The progress of a source re-validation, in the form status replies carry: phase
  // "revalidating_source" and bytes; nothing unless the file is the helper's and keeps its rules.
  std::optional<CatalogProgress> readRevalidationProgress(const std::string& path) const;

 private:
  using Job = PhysicalExtractionJob;
  struct Waiter {
    std::shared_ptr<Job> job;
    EnginePreflight::EngineDevice device;
    SharedEngine engine;
  };

  std::shared_ptr<Job> makeJob(std::string id, uint32_t ownerUserId, const HelperPhysicalExtractionStartRequest& request,
                               const CompletedPhysicalScanArtifacts& scan, std::string directory) const;
  std::shared_ptr<Job> findLocked(const HelperPhysicalExtractionJobRequest& request, uint32_t ownerUserId) const;
  HelperPhysicalExtractionStatusResponse makeStatusLocked(Job& job, bool summary) const;
  HelperPhysicalExtractionStatusResponse makeStatus(Job& job, bool summary) const;
  // Writes the job's saved state, but only while the job is in the table (`entering`: a new job
  // about to enter it): a discard that took it out meanwhile never sees its state come back.
  Checked persistExtraction(Job& job, bool entering = false);
  void removeSavedState(uint32_t ownerUserId, const std::string& scanJobId, const std::string& id) const;

  // Throws (returns the error of) the steps the caller maps to a code; ends the job itself
  // for every other refusal.
  HelperOutcome<void> launchExtraction(const std::shared_ptr<Job>& job, const EnginePreflight::EngineDevice& device,
                                       const SharedEngine& engine);
  // launchExtraction whose error fails the job ("device_check_failed" or
  // "extraction_launch_failed").
  void launchOrFail(const std::shared_ptr<Job>& job, const EnginePreflight::EngineDevice& device,
                    const SharedEngine& engine);
  // The engine log opened and the run described; extractionStorageInvalid.
  Outcome<platform::UniqueFd> configuredProcess(Job& job, const std::vector<std::string>& arguments);
  // Launches `run` for the job in `phase` under the lock, or ends the job cancelled.
  HelperOutcome<void> launchLocked(const std::shared_ptr<Job>& job, EngineRun run, std::string_view phase);
  std::vector<std::string> extractionArguments(const Job& job, const EnginePreflight::EngineDevice& device) const;
  void finishExtraction(const std::shared_ptr<Job>& job, const EnginePreflight::EngineDevice& device,
                        const SharedEngine& engine, const platform::ChildExit& exit);
  // The report read, decoded and accepted; the failure code otherwise.
  std::optional<std::string> acceptReport(Job& job, const EnginePreflight::EngineDevice& device,
                                          EngineExtractionReport& report);
  void fail(const std::shared_ptr<Job>& job, std::string_view code);

  HelperOutcome<void> launchCatalog(const std::shared_ptr<Job>& job, const EnginePreflight::EngineDevice& device,
                                    const SharedEngine& engine, const std::string& shared);
  void finishCatalog(const std::shared_ptr<Job>& job, const EnginePreflight::EngineDevice& device,
                     const SharedEngine& engine, const std::string& shared, const std::string& temporary,
                     const platform::ChildExit& exit);
  void finishCatalogBuild(const std::string& scanJobId, const std::optional<std::string>& shared);

  // The job's source verification: the diagnostic beside its progress file, else its snapshot,
  // else (once per job object) the one that a stored evidence folder of the scan holds and the
  // job's journal confirms. May set the snapshot and the lookup flag: `lock` is held, or the
  // job is not registered yet.
  std::optional<helper_protocol::SourceVerificationDiagnostic> sourceVerification(Job& job) const;
  // The diagnostic beside the job's progress file when it is the helper's file about this scan.
  std::optional<helper_protocol::SourceVerificationDiagnostic> readVerification(const std::string& file,
                                                                                const Job& job) const;
  std::optional<helper_protocol::SourceVerificationDiagnostic> legacyVerification(Job& job) const;
  // A failing job's diagnostic copied into its journal: one "source_verification" event and at
  // most 128 "changed_source_range" events. Never fails.
  void recordVerification(Job& job) const;
  // One saved state judged and rebuilt as a job, or nothing; `scans` holds the group lookups of
  // the current load.
  using ScanLookups = std::map<int64_t, std::optional<CompletedPhysicalScanArtifacts>>;
  std::shared_ptr<Job> restoredJob(const std::string& scanJobId, uint32_t ownerUserId, const std::string& id,
                                   const std::string& bytes, ScanLookups& scans) const;

  std::set<std::string, std::less<>> activeIds() const;
  platform::Logger& logger() const;

  PhysicalExtractionSettings settings_;
  StorageFolders folders_;
  ProtectedFiles files_;
  ExtractionStorage storage_;
  mutable std::mutex storageLock_;
  // Held while a saved state is written, and while a job leaves the table or its state is
  // removed: taken before lock_, never under it.
  mutable std::mutex savedStatesLock_;
  mutable std::mutex lock_;
  std::map<std::string, std::shared_ptr<Job>, std::less<>> jobs_;
  std::set<std::string, std::less<>> catalogBuilds_;
  std::map<std::string, std::vector<Waiter>, std::less<>> catalogWaiters_;
  std::set<std::string, std::less<>> changedScans_;
  // Saved states the reload refused, by "<uid>/<scan job id>/" and file name, until they change.
  RejectedEntries<FileStamp> rejected_;
  // Each scan's folder of saved states as its last complete reload found it, by the same
  // scopes: while it is unchanged, no entry has come or gone since, and a reload looks again
  // only at the files it refused.
  struct FolderStamp {
    ino_t inode = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const FolderStamp&) const = default;
  };
  std::map<std::string, FolderStamp, std::less<>> listedFolders_;
};

}  // namespace helper
