// File carves: the engine's "carve-files" run over a whole disk as root, finding files by their
// content when their names are gone, into a private job folder; its progress read on every
// status call, its report checked when the run ends and handed to the calling user with the
// progress file and the run's log as read-only files. Jobs live in memory only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper-protocol/carve_messages.h"
#include "helper/file_jobs/engine_file_reports.h"
#include "helper/file_jobs/file_catalog_jobs.h"
#include "helper/file_jobs/file_jobs.h"

namespace helper {

inline constexpr std::string_view carveBase = "/var/tmp/com.dovrin.carves";
inline constexpr std::string_view carveReportName = "carve.json";
inline constexpr std::string_view carveProgressName = "progress.json";

// The signature-candidates file of the owner's completed physical scan of the disk with this
// identity and size, when there is one. The physical scans answer it; none answers nothing.
using CompletedSignatureCandidates = std::function<std::optional<std::string>(
    const std::string& physicalDeviceIdentitySha256, uint64_t expectedSizeBytes, uint32_t ownerUserId)>;

struct FileCarveJob : FileJob {
  helper_protocol::HelperFileCarveStartRequest request;
  std::optional<EngineCarveSummary> summary;
  std::string report() const { return file(carveReportName); }
  std::string progress() const { return file(carveProgressName); }
};

// What an extraction of carved files takes of a completed carve.
struct CompletedFileCarve {
  helper_protocol::HelperFileCarveStartRequest request;
  std::string report;     // its carve.json
  std::string directory;  // its job folder
};

class FileCarveCoordinator final : public FileJobCoordinator<FileCarveJob> {
 public:
  static FileJobSettings defaultSettings();
  FileCarveCoordinator(FileJobSettings settings, CompletedSignatureCandidates signatureCandidates)
      : FileJobCoordinator(std::move(settings)), signatureCandidates_(std::move(signatureCandidates)) {}

  // The helper's one coordinator, made on first use and never destroyed. Its signature
  // candidates come from `signatureCandidates` given on the first call, else from the helper's
  // physical scans.
  static const std::shared_ptr<FileCarveCoordinator>& shared(CompletedSignatureCandidates signatureCandidates = {});

  // The completed scan's candidates for a carve of this disk; never a failure.
  std::optional<std::string> completedSignatureCandidates(const std::string& physicalDeviceIdentitySha256,
                                                          uint64_t expectedSizeBytes, uint32_t ownerUserId) const;

  // The duplicate test (carveAlreadyRunning), the job folder (catalogStorageInvalid), the run
  // launched with the catalog and the candidates when given; the new job's first status.
  HelperOutcome<helper_protocol::HelperFileCarveStatusResponse> start(
      const helper_protocol::HelperFileCarveStartRequest& request, uint32_t ownerUserId,
      const std::optional<CompletedFileCatalog>& catalog, const std::optional<std::string>& signatureCandidates,
      const EnginePreflight::EngineDevice& device, const TrustedEngine& engine);

  helper_protocol::HelperFileCarveStatusResponse status(const std::string& carveId, uint32_t ownerUserId) const;
  std::vector<helper_protocol::HelperFileCarveStatusResponse> list(uint32_t ownerUserId) const;
  Outcome<CompletedFileCarve> completedCarve(const std::string& carveId, uint32_t ownerUserId) const;

 private:
  void finish(const std::shared_ptr<FileCarveJob>& job, const platform::ChildExit& exit) override;
  Checked acceptAndHandOver(FileCarveJob& job, EngineCarveSummary& summary);
  helper_protocol::HelperFileCarveStatusResponse makeStatus(const FileCarveJob& job) const;

  CompletedSignatureCandidates signatureCandidates_;
};

}  // namespace helper
