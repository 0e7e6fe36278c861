// What the coordinators of file catalogs and carves share: a table of jobs of every user kept
// in memory for the helper's life, the duplicate test, the root-owned job folder, the engine
// run into it and the job's end. Each coordinator adds its own documents, its checks at the end
// and its replies.
//
// A coordinator is made shared (std::make_shared): a run's termination handler holds it weakly
// and the job strongly, so a run that ends after its coordinator has gone does nothing.
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/disks/device_preparation.h"
#include "helper/file_jobs/engine_file_reports.h"
#include "helper/engine_runs/engine_runs.h"
#include "helper/runtime/failure.h"
#include "helper/storage/folder_descriptors.h"
#include "helper/storage/hand_over.h"
#include "helper/runtime/random_id.h"
#include "helper/engine_runs/protected_files.h"
#include "helper/storage/storage_folders.h"
#include "helper/runtime/trust.h"

namespace helper {

// The phase of a job that has ended, either way.
inline constexpr std::string_view completedPhase = "completed";
inline constexpr std::string_view failedPhase = "failed";
inline constexpr std::string_view engineLaunchFailedCode = "engine_launch_failed";

struct FileJobSettings {
  std::string base;           // the storage root of this kind of job
  uint32_t storageOwner = 0;  // owner of every folder and engine file (root in production)
  EngineServices services{};
};

// The fields every file job has; the coordinator's lock guards all that change.
struct FileJob {
  std::string id;
  uint32_t ownerUserId = 0;
  // What the duplicate test compares: the disk identity of a catalog or carve, the catalog's
  // (or carve's) id of an extraction.
  std::string identity;
  std::string directory;  // base / owner / id
  std::string console;    // directory / "engine.log"
  std::shared_ptr<ChildProcess> process;
  std::string state{JobState::preparing};
  std::string phase{JobState::preparing};
  std::optional<std::string> errorCode;
  bool artifactReady = false;

  virtual ~FileJob() = default;
  std::string file(std::string_view name) const { return directory + "/" + std::string(name); }
  // Preparing or running, or its engine still runs.
  bool active() const { return JobState::isActive(state) || (process && process->running()); }
};

template <typename Job>
class FileJobCoordinator : public std::enable_shared_from_this<FileJobCoordinator<Job>> {
 public:
  explicit FileJobCoordinator(FileJobSettings settings)
      : settings_(std::move(settings)),
        folders_(settings_.storageOwner),
        handOver_(settings_.storageOwner),
        files_(settings_.storageOwner) {}
  virtual ~FileJobCoordinator() = default;

  const FileJobSettings& settings() const { return settings_; }

  // True while a job of any user is preparing or running, or its engine still runs.
  bool hasActiveWork() const {
    std::lock_guard lock(lock_);
    for (const auto& [id, job] : jobs_)
      if (job->active()) return true;
    return false;
  }

  // Marks the job failed with `code`; its folder and files stay (a coordinator whose failed
  // folders go removes them in its own form of this).
  virtual void fail(Job& job, std::string_view code) {
    std::lock_guard lock(lock_);
    job.process.reset();
    job.state = JobState::failed;
    job.phase = failedPhase;
    job.errorCode = std::string(code);
  }

 protected:
  // The end of a run, on the supervisor's thread.
  virtual void finish(const std::shared_ptr<Job>& job, const platform::ChildExit& exit) = 0;

  // The duplicate test, the job folder and the job registered as "preparing". `job` carries
  // owner, identity and the request; the rest is filled here. `prepare`, when given, makes
  // what else the run needs in the new folder before the job is registered: its failure leaves
  // the job unregistered (its folder stays for the start-up sweep).
  Outcome<std::shared_ptr<Job>> registerJob(std::shared_ptr<Job> job, HelperFailure alreadyRunning,
                                            const std::function<Checked(const Job&)>& prepare = {}) {
    {
      std::lock_guard lock(lock_);
      for (const auto& [id, other] : jobs_)
        if (other->ownerUserId == job->ownerUserId && other->identity == job->identity &&
            (other->state == JobState::preparing || other->state == JobState::running))
          return Failure{alreadyRunning,
                         common::Error("a job of the same disk, catalog or carve is still running: " + id)};
    }
    job->id = newJobId();
    auto directory =
        folders_.createJobDirectory(settings_.base, job->ownerUserId, job->id, HelperFailure::catalogStorageInvalid);
    if (!directory.ok()) return std::move(directory).error();
    job->directory = std::move(directory).value();
    job->console = job->file(engineLogName);
    if (prepare)
      if (auto prepared = prepare(*job); !prepared) return std::move(prepared).error();
    std::lock_guard lock(lock_);
    jobs_.emplace(job->id, job);
    return job;
  }

  // Opens the engine log, sets the job running in `phase` and launches the engine with
  // `arguments`. A log that cannot be opened or a failed launch leaves the job failed with
  // "engine_launch_failed": a job left preparing would block every later job of its disk and
  // keep the helper's work active until it restarts. A log that cannot be opened is
  // `logFailure`.
  HelperOutcome<void> launch(const std::shared_ptr<Job>& job, std::vector<std::string> arguments,
                             std::string_view phase, const TrustedEngine& engine,
                             HelperFailure logFailure = HelperFailure::catalogStorageInvalid) {
    auto log = openEngineLog(job->console, logFailure);
    if (!log.ok()) {
      fail(*job, engineLaunchFailedCode);
      return std::move(log).error();
    }
    EngineRun run;
    run.engine = engine.descriptor.get();
    run.enginePath = engine.path.string();
    run.arguments = std::move(arguments);
    run.log = log.value().get();
    run.terminated = [weak = this->weak_from_this(), job](ChildProcess&, const platform::ChildExit& exit) {
      if (auto self = weak.lock()) static_cast<FileJobCoordinator*>(self.get())->finish(job, exit);
    };
    {
      std::lock_guard lock(lock_);
      job->state = JobState::running;
      job->phase = std::string(phase);
    }
    auto child = launchEngineRun(run, settings_.services);
    if (!child.ok()) {
      fail(*job, engineLaunchFailedCode);
      return std::move(child).error();
    }
    std::lock_guard lock(lock_);
    // A run that ended already has been finished; its job keeps no process.
    if (job->state == JobState::running) job->process = std::move(child).value();
    return {};
  }

  // Under the lock: the job now completed and handed over, with what `record` stores.
  template <typename Record>
  void complete(Job& job, Record record) {
    std::lock_guard lock(lock_);
    job.process.reset();
    record(job);
    job.artifactReady = true;
    job.state = JobState::completed;
    job.phase = completedPhase;
  }

  // Under the lock: `reply` of the owner's job `id`, or `notFound`.
  template <typename Reply, typename MakeReply>
  Reply statusOf(const std::string& id, uint32_t ownerUserId, MakeReply reply, Reply notFound) const {
    std::lock_guard lock(lock_);
    const auto at = jobs_.find(id);
    if (at == jobs_.end() || at->second->ownerUserId != ownerUserId) return notFound;
    return reply(*at->second);
  }

  // Under the lock: the owner's jobs by id, greatest first, at most `limit`, each as `reply`.
  template <typename Reply, typename MakeReply>
  std::vector<Reply> listOf(uint32_t ownerUserId, size_t limit, MakeReply reply) const {
    std::lock_guard lock(lock_);
    std::vector<Reply> replies;
    // The table is ordered by id; walking it backwards gives the greatest ids first.
    for (auto at = jobs_.rbegin(); at != jobs_.rend() && replies.size() < limit; ++at)
      if (at->second->ownerUserId == ownerUserId) replies.push_back(reply(*at->second));
    return replies;
  }

  // Under the lock: the owner's job `id` when it has completed, was handed over and `file` of
  // it is still there.
  std::shared_ptr<Job> completedJob(const std::string& id, uint32_t ownerUserId, std::string_view file) const {
    std::lock_guard lock(lock_);
    const auto at = jobs_.find(id);
    if (at == jobs_.end()) return nullptr;
    const Job& job = *at->second;
    if (job.ownerUserId != ownerUserId || job.state != JobState::completed || !job.artifactReady) return nullptr;
    if (!lookAt(AT_FDCWD, job.file(file))) return nullptr;
    return at->second;
  }

  // The summary of the engine's report at `path`, read as a stream through a protected
  // descriptor by `read`, when its schema is 1 and its source the disk asked for; else
  // catalogReportInvalid.
  template <typename Summary>
  Outcome<Summary> acceptedSummary(const std::string& path, uint64_t expectedSizeBytes,
                                   common::Result<EngineSummaryReport<Summary>> (*read)(json::ByteSource&)) const {
    auto fd = files_.open(path, noSizeLimit);
    if (!fd.ok()) return Failure{HelperFailure::catalogReportInvalid, std::move(fd).error()};
    DescriptorByteSource bytes(fd.value().get());
    auto report = read(bytes);
    if (!report.ok()) return Failure{HelperFailure::catalogReportInvalid, std::move(report).error()};
    if (!acceptedReport(report.value(), expectedSizeBytes))
      return Failure{HelperFailure::catalogReportInvalid,
                     common::Error(path + ": another schema or disk size", common::ErrorKind::invalid_data)};
    return report.value().summary;
  }

  const StorageFolders& folders() const { return folders_; }
  const HandOver& handOver() const { return handOver_; }
  const ProtectedFiles& files() const { return files_; }

 private:
  FileJobSettings settings_;
  StorageFolders folders_;
  HandOver handOver_;
  ProtectedFiles files_;
  mutable std::mutex lock_;
  std::map<std::string, std::shared_ptr<Job>, std::less<>> jobs_;
};

// The arguments every file job's engine run starts with: the subcommand, the device and its
// geometry and the acknowledgement; fileJobArguments adds the report.
std::vector<std::string> fileJobDeviceArguments(std::string_view subcommand,
                                                const EnginePreflight::EngineDevice& device);
std::vector<std::string> fileJobArguments(std::string_view subcommand, const EnginePreflight::EngineDevice& device,
                                          const std::string& report);

}  // namespace helper
