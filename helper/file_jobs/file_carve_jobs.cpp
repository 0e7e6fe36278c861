/*
 * Runs the engine's "carve-files" command as a job that belongs to one user, and answers questions
 * about it. start() registers the job, builds its arguments and launches it; finish() takes the
 * child's exit, checks the report, hands the files over and records completion or an error code.
 * Replies are built afresh by makeStatus() from the job and, while it runs or once it has
 * completed, from the progress file. Registration has to come before launch, because the paths
 * given to the engine are taken from the registered job.
 */
#include "helper/file_jobs/file_carve_jobs.h"

#include <algorithm>

#include "helper/scans/physical_scan.h"

namespace helper {

using helper_protocol::HelperFileCarveStartRequest;
using helper_protocol::HelperFileCarveStatusResponse;

namespace {

constexpr std::string_view carvePhase = "signature_carving";
// finish() records this code when the engine exits without success, and the next one when the
// report is refused or the files cannot be handed over.
constexpr std::string_view carveFailedCode = "carve_failed";
constexpr std::string_view carveReportInvalidCode = "carve_report_invalid";
// Basis points are hundredths of a percent, so this is 100%.
constexpr int64_t wholeBasisPoints = 10'000;

}  // namespace

FileJobSettings FileCarveCoordinator::defaultSettings() { return FileJobSettings{std::string(carveBase), 0, {}}; }

const std::shared_ptr<FileCarveCoordinator>& FileCarveCoordinator::shared(
    CompletedSignatureCandidates signatureCandidates) {
  // In the helper the physical scans answer: a carve of a disk the user has scanned takes the
  // signature candidates that scan found.
  if (!signatureCandidates)
    signatureCandidates = [](const std::string& identity, uint64_t sizeBytes, uint32_t owner) {
      return PhysicalScanCoordinator::shared()->completedSignatureCandidates(identity, sizeBytes, owner);
    };
  // Initialised once, on the first call: a callback passed to a later call has no effect. The
  // pointer is never deleted, so the returned reference stays valid until the process ends.
  static const auto* coordinator = new std::shared_ptr<FileCarveCoordinator>(
      std::make_shared<FileCarveCoordinator>(defaultSettings(), std::move(signatureCandidates)));
  return *coordinator;
}

std::optional<std::string> FileCarveCoordinator::completedSignatureCandidates(
    const std::string& physicalDeviceIdentitySha256, uint64_t expectedSizeBytes, uint32_t ownerUserId) const {
  // Calling an empty std::function would throw, so a coordinator without a callback answers that
  // there are no candidates.
  if (!signatureCandidates_) return std::nullopt;
  return signatureCandidates_(physicalDeviceIdentitySha256, expectedSizeBytes, ownerUserId);
}

HelperOutcome<HelperFileCarveStatusResponse> FileCarveCoordinator::start(
    const HelperFileCarveStartRequest& request, uint32_t ownerUserId, const std::optional<CompletedFileCatalog>& catalog,
    const std::optional<std::string>& signatureCandidates, const EnginePreflight::EngineDevice& device,
    const TrustedEngine& engine) {
  auto fresh = std::make_shared<FileCarveJob>();
  fresh->ownerUserId = ownerUserId;
  fresh->identity = request.physicalDeviceIdentitySha256;
  fresh->request = request;
  // `fresh` is moved away here; from now on only the registered `job` may be used.
  auto registered = registerJob(std::move(fresh), HelperFailure::carveAlreadyRunning);
  if (!registered.ok()) return std::move(registered).error();
  const auto job = std::move(registered).value();
  auto arguments = fileJobArguments("carve-files", device, job->report());
  // Elements of an initializer list are const, so each is copied into `argument` and the copy is
  // moved on.
  for (std::string argument : {std::string("--progress"), job->progress(), std::string("--format"),
                               std::string("text")})
    arguments.push_back(std::move(argument));
  // The catalog and the signature candidates are independent of each other: one that is absent
  // leaves out its option together with its value.
  if (catalog) {
    arguments.push_back("--catalog");
    arguments.push_back(catalog->catalog);
  }
  if (signatureCandidates) {
    arguments.push_back("--signature-candidates");
    arguments.push_back(*signatureCandidates);
  }
  auto launched = launch(job, std::move(arguments), carvePhase, engine);
  if (!launched.ok()) return std::move(launched).error();
  return status(job->id, ownerUserId);
}

void FileCarveCoordinator::finish(const std::shared_ptr<FileCarveJob>& job, const platform::ChildExit& exit) {
  if (!exit.succeeded()) return fail(*job, carveFailedCode);
  EngineCarveSummary summary;
  if (!acceptAndHandOver(*job, summary)) return fail(*job, carveReportInvalidCode);
  // The summary is stored only here, after the report was accepted and handed over, so a failed
  // job carries none.
  complete(*job, [&](FileCarveJob& done) { done.summary = summary; });
}

// The order matters: the report is judged first, and a refused one returns before any file is
// released. `summary` is already filled when the hand-over itself fails, so the caller must check
// the result before using it.
Checked FileCarveCoordinator::acceptAndHandOver(FileCarveJob& job, EngineCarveSummary& summary) {
  // One entry per hit follows the summary; only the summary, the schema and the size are read.
  auto accepted = acceptedSummary(job.report(), job.request.expectedSizeBytes, readCarveSummaryReport);
  if (!accepted.ok()) return std::move(accepted).error();
  summary = accepted.value();
  std::vector<std::string> handed{job.report(), job.console};
  // Anything at the progress file's name goes along, so that a link or a device left there
  // fails the hand-over rather than staying behind in the user's folder.
  if (lookAt(AT_FDCWD, job.progress())) handed.push_back(job.progress());
  return handOver().releaseFiles(handed, job.directory, job.ownerUserId, HelperFailure::catalogStorageInvalid);
}

HelperFileCarveStatusResponse FileCarveCoordinator::makeStatus(const FileCarveJob& job) const {
  std::optional<EngineCarveProgress> progress;
  // In other states the file is not read, and the reply falls back to zero bytes done out of the
  // expected disk size.
  if (job.state == JobState::running || job.state == JobState::completed)
    if (const auto bytes = boundedData(job.progress(), maximumCarveProgressBytes))
      progress = decodeCarveProgress(*bytes);
  HelperFileCarveStatusResponse reply;
  reply.carveId = job.id;
  reply.physicalDeviceIdentitySha256 = job.request.physicalDeviceIdentitySha256;
  reply.state = job.state;
  reply.phase = job.phase;
  // Completion outranks the file: a completed job shows 10,000 even if the last progress said
  // 9,900. A running job without readable progress shows 0. The figure comes from the engine
  // unchecked, so the clamp turns 12,500 into 10,000 and -5 into 0.
  const int64_t basisPoints =
      job.state == JobState::completed ? wholeBasisPoints : progress ? progress->overallBasisPoints : 0;
  reply.overallBasisPoints = std::clamp<int64_t>(basisPoints, 0, wholeBasisPoints);
  reply.phaseCompletedBytes = progress ? progress->phaseCompletedBytes : 0;
  reply.phaseTotalBytes = progress ? progress->phaseTotalBytes : job.request.expectedSizeBytes;
  // The accepted summary's count wins; until there is one, the running count from the progress
  // file is shown.
  if (job.summary) reply.hits = job.summary->hits;
  else if (progress) reply.hits = progress->hits;
  if (const auto& s = job.summary) {
    reply.completeFiles = s->completeFiles;
    reply.videoFiles = s->videoFiles;
    reply.imageFiles = s->imageFiles;
    reply.audioFiles = s->audioFiles;
    reply.documentFiles = s->documentFiles;
    reply.directoryEntryKnown = s->directoryEntryKnown;
  }
  // The path is given only once the artifact is ready, so a running or failed carve does not point
  // the user to a report that was not accepted.
  if (job.artifactReady) reply.reportPath = job.report();
  reply.artifactReady = job.artifactReady;
  reply.errorCode = job.errorCode;
  return HelperFileCarveStatusResponse::make(std::move(reply));
}

HelperFileCarveStatusResponse FileCarveCoordinator::status(const std::string& carveId, uint32_t ownerUserId) const {
  return statusOf<HelperFileCarveStatusResponse>(
      carveId, ownerUserId, [&](const FileCarveJob& job) { return makeStatus(job); },
      HelperFileCarveStatusResponse::notFound(carveId));
}

// Each listed job goes through makeStatus(), so one call may read a progress file for every
// running or completed job in the list.
std::vector<HelperFileCarveStatusResponse> FileCarveCoordinator::list(uint32_t ownerUserId) const {
  return listOf<HelperFileCarveStatusResponse>(ownerUserId, maximumListedJobs,
                                               [&](const FileCarveJob& job) { return makeStatus(job); });
}

Outcome<CompletedFileCarve> FileCarveCoordinator::completedCarve(const std::string& carveId,
                                                                 uint32_t ownerUserId) const {
  const auto job = completedJob(carveId, ownerUserId, carveReportName);
  // Without a completed job for this id and owner the caller gets carveNotFound, with the id in
  // the message.
  if (!job) return Failure{HelperFailure::carveNotFound, common::Error("no completed carve " + carveId)};
  return CompletedFileCarve{job->request, job->report(), job->directory};
}

}  // namespace helper
