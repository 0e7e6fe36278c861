// One admitted connection's service: the caller fixed at acceptance, and the exchanges of the
// operation table answered one at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "helper-protocol/constants.h"
#include "helper-protocol/status.h"
#include "helper-protocol/storage_paths.h"
#include "helper/disks/device_preparation.h"
#include "helper/file_jobs/file_carve_jobs.h"
#include "helper/file_jobs/file_catalog_jobs.h"
#include "helper/extractions/physical_extraction.h"
#include "helper/file_jobs/file_extraction_jobs.h"
#include "helper/scans/physical_scan.h"
#include "helper/disks/source_lease.h"
#include "helper/disks/source_protection_service.h"
#include "helper/runtime/trust.h"
#include "platform/logger.h"
#include "platform/peer_process.h"
#include "platform/unique_fd.h"

namespace helper {

// The logger's category for the helper's own lines.
inline constexpr std::string_view logCategory = "privileged-helper";

// How long an ending helper waits for its journals' queued lines to reach storage.
inline constexpr std::chrono::milliseconds journalFlushLimit{5'000};

struct HelperContext;

// The end of the process after a stored-data removal: from one second on, checked each second,
// the process ends with status 0 once nothing else is served (no job of any user under way, no
// connection of another user open; context.whenAloneWith decides the latter), after the
// journals' queued lines are written (waiting at most journalFlushLimit). Another user's start
// in the meantime takes the helper back: nothing ends then.
void endWhenAloneAfterRemoval(HelperContext& context);

// What every connection shares, fixed at start and never replaced.
struct HelperContext {
  Installation installation;
  // The first 20 bytes of the helper's own SHA-256 as 40 hexadecimal digits; absent when its
  // executable could not be read.
  std::optional<std::string> runningHelperCodeDirectoryHash;
  uint32_t effectiveUserId = 0;
  platform::PeerProcesses& peers;
  platform::Logger& logger;
  platform::DigestCache digests;
  // Where disks are looked up and unmounted, and how long a preflight and an unmount may take.
  std::filesystem::path sysRoot = "/sys";
  std::shared_ptr<platform::MountTable> mounts = std::make_shared<platform::LinuxMountTable>();
  DeviceTimeLimits deviceTimeLimits;
  // The coordinators of file catalogs and carves (the process-wide ones unless a test brings
  // its own).
  std::shared_ptr<FileCatalogCoordinator> catalogs = FileCatalogCoordinator::shared();
  std::shared_ptr<FileCarveCoordinator> carves = FileCarveCoordinator::shared();
  std::shared_ptr<FileExtractionCoordinator> fileExtractions = FileExtractionCoordinator::shared();
  // The scan jobs and the disk claims; the helper's shared ones unless a test hands in its own.
  std::shared_ptr<PhysicalScanCoordinator> scans;
  SourceLeasePool* leases = nullptr;
  // The source protection the handlers call; the process's shared one when not set.
  SourceProtectionService* protection = nullptr;
  // The stored-data removal: the roots holding one folder per user, their owner, and the end
  // of the process it schedules (tests record it instead).
  std::vector<std::string> storedDataBases{helper_protocol::HelperStoredData::bases.begin(),
                                           helper_protocol::HelperStoredData::bases.end()};
  uint32_t storageOwner = 0;
  std::function<void()> endAfterRemoval = [this] { endWhenAloneAfterRemoval(*this); };
  // The user whose stored-data removal has been answered while the end it brings is pending, or
  // -1: that user's starts are refused until then (its application is being removed); another
  // user's start cancels the end. Changed under sourceActionLock.
  std::atomic<int64_t> endingForUser{-1};
  // Set by the server: runs `end` under the lock that accepting takes when no connection of a
  // user other than `userId` is open, and says whether it did. Unset, nothing else is served.
  std::function<bool(uint32_t userId, const std::function<void()>& end)> whenAloneWith;

  HelperContext(Installation installation, std::optional<std::string> codeDirectoryHash, uint32_t effectiveUserId,
                platform::PeerProcesses& peers, platform::Logger& logger)
      : installation(std::move(installation)),
        runningHelperCodeDirectoryHash(std::move(codeDirectoryHash)),
        effectiveUserId(effectiveUserId),
        peers(peers),
        logger(logger) {}

  TrustServices trust() { return TrustServices{installation, peers, digests}; }
  PhysicalScanCoordinator& scanJobs() {
    if (!scans) scans = PhysicalScanCoordinator::shared();
    return *scans;
  }
  SourceLeasePool& leasePool() { return leases ? *leases : SourceLeasePool::shared(); }
  // The group extractions; the helper's shared coordinator unless a test hands in its own.
  std::shared_ptr<PhysicalExtractionCoordinator> extractions;
  PhysicalExtractionCoordinator& extractionJobs() {
    if (!extractions) extractions = PhysicalExtractionCoordinator::shared();
    return *extractions;
  }
  // Whether a job of any user is under way, each coordinator asked in turn: physical scans,
  // group extractions, file catalogs, carves, file extractions.
  bool hasActiveWork();
};

// Whether an operation holds the process-wide sourceActionLock from before its request is
// decoded until its reply is written: the starts and resumes of disk work, the source release
// and the stored-data removal.
bool takesSourceActionLock(helper_protocol::Operation operation);

class HelperConnectionService {
 public:
  // The caller as the socket's credentials gave it at acceptance, and the pidfd that pins it.
  HelperConnectionService(HelperContext& context, uint32_t callerUserId, int32_t callerProcessId,
                          platform::UniqueFd pidfd);

  uint32_t callerUserId() const { return callerUserId_; }
  int32_t callerProcessId() const { return callerProcessId_; }
  int callerPidfd() const { return pidfd_.get(); }

  // Serialises the "Lock" operations across all connections. Not recursive.
  static std::mutex& sourceActionLock();

  // One exchange: the reply's bytes for a request of `operation` (the empty reply where the
  // reply cannot be encoded, and for a number outside the operation table). The caller holds
  // sourceActionLock around it for the operations that take it.
  std::string handle(helper_protocol::Operation operation, std::string_view request);

  // The status handshake: never refuses; fields that cannot be computed are left out.
  helper_protocol::HelperStatusResponse status();

  // The checks before any engine run; the descriptor it gives is the one to execute.
  TrustOutcome<TrustedEngine> trustedEngineURL();
  TrustOutcome<std::string> trustedEngineDigest();
  common::Result<std::string> helperApplicationBuild();

  // The engine's preflight of `identity`, run from the trusted engine (its checks' errors pass
  // through).
  HelperOutcome<EnginePreflight> runTrustedEnginePreflight(const std::string& identity);
  // The device steps bound to this helper: its effective uid, the trusted preflight, the
  // unmount over the mount table.
  DeviceSteps deviceSteps();
  HelperOutcome<EnginePreflight::EngineDevice> prepareDeviceForScan(
      const helper_protocol::HelperPhysicalScanStartRequest& request);
  // Entry 2: the reply's bytes. Takes no lock and no lease; every failure is the one refusal,
  // logged as "Read-only open verification refused: " and the failure.
  std::string verifyReadOnlyOpen(std::string_view request);
  // Entry 23: the reply's bytes. Takes no process-wide lock; every reply lists only the
  // caller's protected sources.
  std::string sourceProtection(std::string_view request);

  // Entries 13 to 15 and 18 to 20: the reply's bytes. A start is refused with the start-failure
  // code and logged ("File catalog refused: ", "File carve refused: " and the failure); a status
  // request that does not decode or breaks its rules is refused silently; a list never refuses.
  std::string startFileCatalog(std::string_view request);
  std::string fileCatalogStatus(std::string_view request);
  std::string listFileCatalogs();
  std::string startFileCarve(std::string_view request);
  std::string fileCarveStatus(std::string_view request);
  std::string listFileCarves();
  // Entries 16, 17, 21 and 22 (22 served by 17's handler): the reply's bytes. A start is
  // refused with "file_extraction_refused" or "carve_extraction_refused" whatever the cause,
  // and logged ("File extraction refused: ", "Carve extraction refused: " and the failure); a
  // status request that does not decode or breaks its rules is refused silently.
  std::string startFileExtraction(std::string_view request);
  std::string fileExtractionStatus(std::string_view request);
  std::string startCarveExtraction(std::string_view request);
  // Entries 3 to 8: the reply's bytes of each scan operation.
  std::string startPhysicalScan(std::string_view request);
  std::string physicalScanStatus(std::string_view request);
  std::string cancelPhysicalScan(std::string_view request);
  std::string resumePhysicalScan(std::string_view request);
  std::string physicalScanGroups(std::string_view request);
  std::string listPhysicalScans();
  // Entries 9 to 12 and 25: the reply's bytes of each group extraction operation. A start is
  // refused with the start-failure code ("automatic_preview_session_lost" before any disk work
  // when the scan's session is gone) and logged; status and cancel refusals are silent; a list
  // of a scan that is not the caller's is empty; a discard of a running extraction answers
  // "extraction_running" without a log line.
  std::string startPhysicalExtraction(std::string_view request);
  std::string physicalExtractionStatus(std::string_view request);
  std::string cancelPhysicalExtraction(std::string_view request);
  std::string listPhysicalExtractions(std::string_view request);
  std::string discardPhysicalExtraction(std::string_view request);
  // Entry 1: lets go of the caller's lease of a disk ("source_busy" while any job of any user
  // runs, before any preflight). Entry 26: removes the caller's stored data and protections
  // ("work_in_progress" while any job runs, nothing removed) and schedules the process's end.
  std::string releaseSource(std::string_view request);
  std::string removeStoredData();
  // Entry 24: deletes the caller's idle scan with the extraction storage made from it. Takes no
  // process-wide lock. An unknown scan answers "job_not_found" without a log line; any other
  // refusal is logged ("Scan deletion refused: " and the failure) and answers "delete_refused"
  // for a request that does not decode or breaks its rules, else "scan_busy".
  std::string deletePhysicalScan(std::string_view request);

 private:
  SourceProtectionService& protection();
  // The protect action: the trusted preflight of the identity, its checks, the qualifying
  // volumes and the service's protection.
  HelperOutcome<helper_protocol::HelperSourceProtectionResponse> protectSource(
      const helper_protocol::HelperSourceProtectionRequest& request);

  Caller caller() const { return Caller{callerUserId_, callerProcessId_, pidfd_.get()}; }
  // The first step of every start and resume: refused once a stored-data removal has been
  // answered (each handler gives its own refusal).
  HelperOutcome<void> acceptsNewWork() const;
  // The shared path of status, cancel and resume: the job id decoded once for a refusal, then
  // the request validated and `operation` run; any failure is the job-operation refusal.
  std::string replyJobOperation(
      std::string_view request,
      const std::function<HelperOutcome<HelperPhysicalScanStatusResponse>(const std::string& jobId)>& operation);
  // Prepares the disk, claims it for the caller and prepares it again now that it is claimed:
  // the second device, or preflightMismatch when the claim failed, ended or names another path.
  struct PreparedDisk {
    EnginePreflight::EngineDevice device;
    std::shared_ptr<SourceAttachmentLease> lease;
  };
  HelperOutcome<PreparedDisk> prepareAndClaim(const helper_protocol::HelperPhysicalScanStartRequest& request);

  HelperContext& context_;
  const uint32_t callerUserId_;
  const int32_t callerProcessId_;
  const platform::UniqueFd pidfd_;
};

}  // namespace helper
