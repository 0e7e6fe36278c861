/*
 * Runs the engine's catalog of a whole disk as a background job and answers questions about it. A
 * start registers the job under the disk's identity, launches the engine and returns the first
 * status; when the child exits, the end handler checks the document, releases it to the owner and
 * only then marks the job complete. Status and list replies are built from the job in memory plus
 * the small read-check file, which is read again for each reply. A completed catalog can then be
 * looked up as the input of later work.
 */
#include "helper/file_jobs/file_catalog_jobs.h"


namespace helper {

using helper_protocol::HelperFileCatalogStartRequest;
using helper_protocol::HelperFileCatalogStatusResponse;

namespace {

constexpr std::string_view catalogPhase = "reading_directories";
constexpr std::string_view catalogFailedCode = "catalog_failed";
constexpr std::string_view catalogReportInvalidCode = "catalog_report_invalid";

}  // namespace

FileJobSettings FileCatalogCoordinator::defaultSettings() { return FileJobSettings{std::string(catalogBase), 0, {}}; }

const std::shared_ptr<FileCatalogCoordinator>& FileCatalogCoordinator::shared() {
  // The pointer is never deleted, so no static destructor can take the coordinator away from a
  // thread still using it at exit. The language makes concurrent first calls wait for one
  // construction.
  static const auto* coordinator = new std::shared_ptr<FileCatalogCoordinator>(
      std::make_shared<FileCatalogCoordinator>(defaultSettings()));
  return *coordinator;
}

HelperOutcome<HelperFileCatalogStatusResponse> FileCatalogCoordinator::start(const HelperFileCatalogStartRequest& request,
                                                                              uint32_t ownerUserId,
                                                                              const EnginePreflight::EngineDevice& device,
                                                                              const TrustedEngine& engine) {
  auto fresh = std::make_shared<FileCatalogJob>();
  fresh->ownerUserId = ownerUserId;
  // Set before registration because the duplicate test goes by it: here one disk, whoever mounted
  // it or whatever its device name.
  fresh->identity = request.physicalDeviceIdentitySha256;
  fresh->request = request;
  auto registered = registerJob(std::move(fresh), HelperFailure::catalogAlreadyRunning);
  if (!registered.ok()) return std::move(registered).error();
  const auto job = std::move(registered).value();
  // The document and the read check go to separate files of the job folder, so readCheck() can
  // pick up the second while the first is still being written.
  auto arguments = fileJobArguments("catalog-files", device, job->catalog());
  for (std::string argument : {std::string("--read-check"), job->readCheck(), std::string("--format"),
                               std::string("text")})
    arguments.push_back(std::move(argument));
  auto launched = launch(job, std::move(arguments), catalogPhase, engine);
  if (!launched.ok()) return std::move(launched).error();
  return status(job->id, ownerUserId);
}

void FileCatalogCoordinator::finish(const std::shared_ptr<FileCatalogJob>& job, const platform::ChildExit& exit) {
  // Any other end fails the catalog without looking at its document: a run that failed may
  // have left one of its own making.
  if (!exit.succeeded()) return fail(*job, catalogFailedCode);
  EngineFileCatalogSummary summary;
  // A release that fails after a good summary ends under the same code as a refused document. The
  // summary stays local until the job completes, so a failed job reports no counts.
  if (!acceptAndHandOver(*job, summary)) return fail(*job, catalogReportInvalidCode);
  complete(*job, [&](FileCatalogJob& done) { done.summary = summary; });
}

Checked FileCatalogCoordinator::acceptAndHandOver(FileCatalogJob& job, EngineFileCatalogSummary& summary) {
  // Only the summary, the schema and the source are taken; the list of files, which can be
  // gigabytes, streams past.
  auto accepted = acceptedSummary(job.catalog(), job.request.expectedSizeBytes, readCatalogSummaryReport);
  if (!accepted.ok()) return std::move(accepted).error();
  summary = accepted.value();
  // The read-check file is not among the released files; its content reaches the user through the
  // status reply instead.
  return handOver().releaseFiles({job.catalog(), job.console}, job.directory, job.ownerUserId,
                                 HelperFailure::catalogStorageInvalid);
}

// A missing, oversized or half-written file gives no value rather than an error, so a status call
// made during the run simply leaves the field out. A list of 64 jobs reads at most 64 × 4,096 =
// 262,144 bytes this way.
std::optional<helper_protocol::HelperReadStability> FileCatalogCoordinator::readCheck(const FileCatalogJob& job) const {
  const auto bytes = files().data(job.readCheck(), helper_protocol::maximumReadCheckFileBytes);
  if (!bytes) return std::nullopt;
  auto decoded = helper_protocol::decodeEngineReadStability(*bytes);
  if (!decoded.ok()) return std::nullopt;
  return decoded.value();
}

HelperFileCatalogStatusResponse FileCatalogCoordinator::makeStatus(const FileCatalogJob& job) const {
  HelperFileCatalogStatusResponse reply;
  reply.catalogId = job.id;
  reply.physicalDeviceIdentitySha256 = job.request.physicalDeviceIdentitySha256;
  reply.state = job.state;
  reply.phase = job.phase;
  if (const auto& s = job.summary) {
    reply.filesTotal = s->filesTotal;
    reply.activeFiles = s->activeFiles;
    reply.deletedFileHypotheses = s->deletedFileHypotheses;
    reply.extractableFiles = s->extractableFiles;
    reply.videoFiles = s->videoFiles;
    reply.imageFiles = s->imageFiles;
    reply.audioFiles = s->audioFiles;
    reply.documentFiles = s->documentFiles;
    reply.otherFiles = s->otherFiles;
    reply.totalExtractableBytes = s->totalExtractableBytes;
  }
  // The path is withheld until the job is ready, so a client is not pointed at a document still
  // being written or one that was refused.
  if (job.artifactReady) reply.catalogPath = job.catalog();
  reply.artifactReady = job.artifactReady;
  reply.errorCode = job.errorCode;
  reply.readStability = readCheck(job);
  return HelperFileCatalogStatusResponse::make(std::move(reply));
}

HelperFileCatalogStatusResponse FileCatalogCoordinator::status(const std::string& catalogId,
                                                               uint32_t ownerUserId) const {
  return statusOf<HelperFileCatalogStatusResponse>(
      catalogId, ownerUserId, [&](const FileCatalogJob& job) { return makeStatus(job); },
      HelperFileCatalogStatusResponse::notFound(catalogId));
}

std::vector<HelperFileCatalogStatusResponse> FileCatalogCoordinator::list(uint32_t ownerUserId) const {
  return listOf<HelperFileCatalogStatusResponse>(ownerUserId, maximumListedJobs,
                                                 [&](const FileCatalogJob& job) { return makeStatus(job); });
}

Outcome<CompletedFileCatalog> FileCatalogCoordinator::completedCatalog(const std::string& catalogId,
                                                                       uint32_t ownerUserId) const {
  const auto job = completedJob(catalogId, ownerUserId, catalogFileName);
  if (!job) return Failure{HelperFailure::catalogNotFound, common::Error("no completed catalog " + catalogId)};
  // The caller gets copies and no hold on the job or its folder: the document can still disappear
  // before it is used.
  return CompletedFileCatalog{job->request, job->catalog(), job->directory};
}

}  // namespace helper
