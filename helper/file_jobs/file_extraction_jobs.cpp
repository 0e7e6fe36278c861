/*
 * Copies chosen files, or sampled frames of them, off a disk through an engine run, for catalogued
 * and carved files alike. Both public starts reduce their request to one common form and differ
 * only in the subcommand, document and id options passed on. The common start makes the job and
 * its output folder, launches the engine and returns the first status. When the child exits, its
 * report is checked against the number of files asked for before the whole folder is released; a
 * failure on that path removes the folder instead.
 */
#include "helper/file_jobs/file_extraction_jobs.h"

#include "helper/storage/extraction_storage.h"
#include "helper/scans/scan_documents.h"
#include "platform/secure_removal.h"

namespace helper {

using helper_protocol::HelperCarveExtractionStartRequest;
using helper_protocol::HelperFileExtractionJobRequest;
using helper_protocol::HelperFileExtractionStartRequest;
using helper_protocol::HelperFileExtractionStatusResponse;

namespace {

constexpr std::string_view copyingPhase = "copying_files";
constexpr std::string_view samplingPhase = "sampling_frames";
// Serves both kinds of source; the document and id options alone tell the engine which one it is
// reading.
constexpr std::string_view samplingSubcommand = "sample-prores-frames";
constexpr std::string_view extractionFailedCode = "file_extraction_failed";
constexpr std::string_view reportInvalidCode = "file_extraction_report_invalid";

}  // namespace

FileJobSettings FileExtractionCoordinator::defaultSettings() {
  return FileJobSettings{std::string(fileExtractionBase), 0, {}};
}

const std::shared_ptr<FileExtractionCoordinator>& FileExtractionCoordinator::shared() {
  static const auto* coordinator = new std::shared_ptr<FileExtractionCoordinator>(
      std::make_shared<FileExtractionCoordinator>(defaultSettings(), platform::standard_error_logger()));
  return *coordinator;
}

HelperOutcome<HelperFileExtractionStatusResponse> FileExtractionCoordinator::start(
    const HelperFileExtractionStartRequest& request, uint32_t ownerUserId, const CompletedFileCatalog& catalog,
    const EnginePreflight::EngineDevice& device, const TrustedEngine& engine) {
  return startJob(request, ownerUserId, catalog, Source{"extract-file", "--catalog", catalog.catalog, "--file-id"},
                  device, engine);
}

HelperOutcome<HelperFileExtractionStatusResponse> FileExtractionCoordinator::startCarved(
    const HelperCarveExtractionStartRequest& request, uint32_t ownerUserId, const CompletedFileCarve& carve,
    const EnginePreflight::EngineDevice& device, const TrustedEngine& engine) {
  // From here on the carve's id stands in the catalog id's place, so the duplicate test and later
  // status requests go by it. Carve ids 4 and 9 become file ids 4 and 9, and reach the engine as
  // "--carve-id 4 9".
  const auto kept = HelperFileExtractionStartRequest::make(request.carveJobId, request.carveIds,
                                                           request.acknowledgeSourceWillRemainUnmounted,
                                                           request.sampleFrames);
  return startJob(kept, ownerUserId, std::nullopt,
                  Source{"extract-carved", "--carve-report", carve.report, "--carve-id"}, device, engine);
}

HelperOutcome<HelperFileExtractionStatusResponse> FileExtractionCoordinator::startJob(
    const HelperFileExtractionStartRequest& request, uint32_t ownerUserId, std::optional<CompletedFileCatalog> catalog,
    const Source& source, const EnginePreflight::EngineDevice& device, const TrustedEngine& engine) {
  auto fresh = std::make_shared<FileExtractionJob>();
  fresh->ownerUserId = ownerUserId;
  // The duplicate test goes by the catalog or carve, not by the disk: extractions from two
  // catalogs of one disk do not exclude each other.
  fresh->identity = request.catalogId;
  fresh->request = request;
  fresh->catalog = std::move(catalog);
  auto registered =
      registerJob(std::move(fresh), HelperFailure::extractionAlreadyRunning, [&](const FileExtractionJob& job) {
        // Made during registration, so a failure here returns before any engine is launched.
        // Keeping the copies in a folder of their own also stops a file from the disk named
        // "extraction.json" from meeting the report.
        return folders().ensureRootDirectory(job.outputRoot(), true, jobFolderMode,
                                             HelperFailure::extractionStorageInvalid);
      });
  if (!registered.ok()) return std::move(registered).error();
  const auto job = std::move(registered).value();

  // Sampling replaces only the copy subcommand. Sampling carved files therefore runs
  // "sample-prores-frames" with "--carve-report" and "--carve-id".
  const bool sampling = request.sampleFrames.has_value();
  auto arguments = fileJobDeviceArguments(sampling ? samplingSubcommand : source.copySubcommand, device);
  for (std::string argument : {std::string(source.documentOption), source.document, std::string("--output-root"),
                               job->outputRoot(), std::string("--report"), job->report(), std::string("--format"),
                               std::string("text")})
    arguments.push_back(std::move(argument));
  if (sampling) {
    arguments.push_back("--frames");
    arguments.push_back(std::to_string(*request.sampleFrames));
  }
  // The id option is given once and last, with the ids after it as bare arguments. File ids 7 and
  // 12 with 5 frames end the command as "--frames 5 --file-id 7 12"; a new option belongs before
  // this line.
  arguments.push_back(std::string(source.idOption));
  for (const int64_t id : request.fileIds) arguments.push_back(std::to_string(id));

  auto launched = launch(job, std::move(arguments), sampling ? samplingPhase : copyingPhase, engine,
                         HelperFailure::extractionStorageInvalid);
  if (!launched.ok()) return std::move(launched).error();
  // Both ids are needed, since status() answers not found when the catalog id does not match the
  // job's.
  return status(HelperFileExtractionJobRequest::make(request.catalogId, job->id), ownerUserId);
}

// A completed job can thus carry a failure count above zero: exit code 1 with an acceptable report
// completes, while exit code 2 fails and loses its files.
void FileExtractionCoordinator::finish(const std::shared_ptr<FileExtractionJob>& job,
                                       const platform::ChildExit& exit) {
  // Status 1 is a run that wrote its report and then failed for the files it lists: it goes on
  // like 0. Any other end, a signal included, fails without looking at what the run left.
  if (exit.signalled || (exit.code != 0 && exit.code != 1)) return fail(*job, extractionFailedCode);
  EngineFileExtractionBatchReport report;
  // This reaches the overriding fail(), so a refused report or a failed release also deletes the
  // files already copied.
  if (!acceptAndHandOver(*job, report)) return fail(*job, reportInvalidCode);
  complete(*job, [&](FileExtractionJob& done) {
    done.extractedCount = report.extracted;
    done.passedValidationCount = report.passedValidation;
    done.failureCount = report.failureCount;
  });
}

Checked FileExtractionCoordinator::acceptAndHandOver(const FileExtractionJob& job,
                                                     EngineFileExtractionBatchReport& report) const {
  // Judged on the opened descriptor, refused unread above the limit, and read no further than
  // the limit should the file grow meanwhile.
  auto fd = files().open(job.report(), maximumBatchReportBytes);
  if (!fd.ok()) return Failure{HelperFailure::extractionReportInvalid, std::move(fd).error()};
  // The reader only borrows the descriptor, so `fd` has to outlive it.
  DescriptorBytes bytes(fd.value().get(), maximumBatchReportBytes);
  auto read = readFileExtractionBatchReport(bytes);
  if (!read.ok()) return Failure{HelperFailure::extractionReportInvalid, std::move(read).error().context(job.report())};
  // The number of requested ids is the upper bound: with three files asked for, a report claiming
  // four extracted is refused.
  if (!acceptedBatchReport(read.value(), static_cast<int64_t>(job.request.fileIds.size())))
    return Failure{HelperFailure::extractionReportInvalid,
                   common::Error(job.report() + ": another schema, or counts beyond the files asked for",
                                 common::ErrorKind::invalid_data)};
  // The report is read and judged before the release, while the folder is not yet the calling
  // user's. The counts reach the job only if the release succeeds too.
  report = read.value();
  // The whole folder goes: names below "files" come from the disk, and the walk refuses any
  // entry that is not a regular file or folder of the storage owner.
  return handOver().releaseTree(job.directory, job.ownerUserId);
}

void FileExtractionCoordinator::fail(FileExtractionJob& job, std::string_view code) {
  // The failure is recorded before the removal, so the job is already marked failed if the folder
  // can be removed only in part.
  FileJobCoordinator::fail(job, code);
  if (!platform::SecureRemoval::removeTree(job.directory).complete)
    logger_.log(platform::LogLevel::error, helperLogCategory, "A failed file extraction could not be removed completely");
}

HelperFileExtractionStatusResponse FileExtractionCoordinator::makeStatus(const FileExtractionJob& job) {
  HelperFileExtractionStatusResponse reply;
  reply.catalogId = job.request.catalogId;
  reply.extractionId = job.id;
  reply.state = job.state;
  reply.phase = job.phase;
  // Taken from the request, so it is right from the first status on, while the other counts stay
  // zero until the job completes.
  reply.requestedCount = static_cast<int64_t>(job.request.fileIds.size());
  reply.extractedCount = job.extractedCount;
  reply.passedValidationCount = job.passedValidationCount;
  reply.failureCount = job.failureCount;
  // The folder is named only once it is ready; a failed job's reply must not lead to a folder that
  // has been removed.
  if (job.artifactReady) reply.artifactDirectory = job.directory;
  reply.artifactReady = job.artifactReady;
  reply.errorCode = job.errorCode;
  return HelperFileExtractionStatusResponse::make(std::move(reply));
}

HelperFileExtractionStatusResponse FileExtractionCoordinator::status(const HelperFileExtractionJobRequest& request,
                                                                     uint32_t ownerUserId) const {
  // Built once for both misses: an id the owner has no job for, and a job that belongs to another
  // catalog. The two replies are identical, so the caller cannot learn from a wrong catalog id
  // that the extraction exists.
  const auto notFound = HelperFileExtractionStatusResponse::notFound(request.catalogId, request.extractionId);
  return statusOf<HelperFileExtractionStatusResponse>(
      request.extractionId, ownerUserId,
      [&](const FileExtractionJob& job) {
        return job.request.catalogId == request.catalogId ? makeStatus(job) : notFound;
      },
      notFound);
}

}  // namespace helper
