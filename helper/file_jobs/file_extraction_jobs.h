// File extractions: chosen files of a completed catalog, or chosen hits of a completed carve,
// copied off the disk by the engine's "extract-file" or "extract-carved" run as root (or a few
// frames of each sampled by "sample-prores-frames") into a private job folder, whose whole tree
// is then handed to the calling user as read-only files. Jobs live in memory only; a failed
// job's folder is removed at once, a handed one is emptied by the application and swept by the
// helper's start-up.
//
// A carved extraction is kept as a file extraction whose catalog id is the carve's id and whose
// file ids are the carve ids: every reply of it names the carve as its catalog.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "helper-protocol/file_extraction_messages.h"
#include "helper/file_jobs/engine_file_reports.h"
#include "helper/file_jobs/file_carve_jobs.h"
#include "helper/file_jobs/file_catalog_jobs.h"
#include "helper/file_jobs/file_jobs.h"
#include "platform/logger.h"

namespace helper {

inline constexpr std::string_view fileExtractionBase = "/var/tmp/com.dovrin.file-extractions";
inline constexpr std::string_view extractionOutputName = "files";
inline constexpr std::string_view batchReportName = "extraction.json";

struct FileExtractionJob : FileJob {
  helper_protocol::HelperFileExtractionStartRequest request;
  std::optional<CompletedFileCatalog> catalog;  // absent for carved files
  int64_t extractedCount = 0;
  int64_t passedValidationCount = 0;
  int64_t failureCount = 0;
  std::string outputRoot() const { return file(extractionOutputName); }
  std::string report() const { return file(batchReportName); }
};

class FileExtractionCoordinator final : public FileJobCoordinator<FileExtractionJob> {
 public:
  // Production settings: the file extractions' root, owned by root, the shared supervisor and
  // guard.
  static FileJobSettings defaultSettings();
  // `logger` takes the line of a failed job whose folder could not be removed.
  FileExtractionCoordinator(FileJobSettings settings, platform::Logger& logger)
      : FileJobCoordinator(std::move(settings)), logger_(logger) {}

  // The helper's one coordinator, made on first use and never destroyed; it logs to standard
  // error.
  static const std::shared_ptr<FileExtractionCoordinator>& shared();

  // The owner's extraction of files of `catalog` (the completed catalog the request names) from
  // `device`: the duplicate test by catalog (extractionAlreadyRunning), the job folder
  // (catalogStorageInvalid), its "files" folder and engine log (extractionStorageInvalid), the
  // run launched; the new job's first status. A failed launch fails the job and is the error.
  HelperOutcome<helper_protocol::HelperFileExtractionStatusResponse> start(
      const helper_protocol::HelperFileExtractionStartRequest& request, uint32_t ownerUserId,
      const CompletedFileCatalog& catalog, const EnginePreflight::EngineDevice& device, const TrustedEngine& engine);

  // The same for carved files of `carve`, the completed carve the request names.
  HelperOutcome<helper_protocol::HelperFileExtractionStatusResponse> startCarved(
      const helper_protocol::HelperCarveExtractionStartRequest& request, uint32_t ownerUserId,
      const CompletedFileCarve& carve, const EnginePreflight::EngineDevice& device, const TrustedEngine& engine);

  // The owner's job of that id and catalog (or carve) id, else the not-found reply. Never fails;
  // reads no file.
  helper_protocol::HelperFileExtractionStatusResponse status(
      const helper_protocol::HelperFileExtractionJobRequest& request, uint32_t ownerUserId) const;

  // The reply of one job, from memory only. The caller holds the coordinator's lock (status)
  // or owns the job alone.
  static helper_protocol::HelperFileExtractionStatusResponse makeStatus(const FileExtractionJob& job);

  // Marks the job failed with `code` and removes its whole folder; a removal that leaves
  // anything behind is logged, and the job stays failed either way.
  void fail(FileExtractionJob& job, std::string_view code) override;

 private:
  // What differs between catalogued and carved files.
  struct Source {
    std::string_view copySubcommand;  // "extract-file" or "extract-carved"
    std::string_view documentOption;  // "--catalog" or "--carve-report"
    std::string document;             // the completed catalog's catalog.json or carve's carve.json
    std::string_view idOption;        // "--file-id" or "--carve-id"
  };
  HelperOutcome<helper_protocol::HelperFileExtractionStatusResponse> startJob(
      const helper_protocol::HelperFileExtractionStartRequest& request, uint32_t ownerUserId,
      std::optional<CompletedFileCatalog> catalog, const Source& source, const EnginePreflight::EngineDevice& device,
      const TrustedEngine& engine);
  void finish(const std::shared_ptr<FileExtractionJob>& job, const platform::ChildExit& exit) override;
  Checked acceptAndHandOver(const FileExtractionJob& job, EngineFileExtractionBatchReport& report) const;

  platform::Logger& logger_;
};

}  // namespace helper
