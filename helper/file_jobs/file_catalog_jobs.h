// File catalogs: the engine's "catalog-files" run over a whole disk as root, into a private job
// folder, its catalog document checked when the run ends and handed to the calling user with
// the run's log as read-only files. Jobs live in memory only; after a restart no catalog is
// known and its folder stays until the owner's stored data is removed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper-protocol/catalog_messages.h"
#include "helper/file_jobs/engine_file_reports.h"
#include "helper/file_jobs/file_jobs.h"

namespace helper {

inline constexpr std::string_view catalogBase = "/var/tmp/com.dovrin.catalogs";
inline constexpr std::string_view catalogFileName = "catalog.json";
inline constexpr std::string_view readCheckFileName = "read-check.json";
inline constexpr size_t maximumListedJobs = 64;

struct FileCatalogJob : FileJob {
  helper_protocol::HelperFileCatalogStartRequest request;
  std::optional<EngineFileCatalogSummary> summary;
  std::string catalog() const { return file(catalogFileName); }
  std::string readCheck() const { return file(readCheckFileName); }
};

// What a carve or a file extraction takes of a completed catalog.
struct CompletedFileCatalog {
  helper_protocol::HelperFileCatalogStartRequest request;
  std::string catalog;    // its catalog.json
  std::string directory;  // its job folder
};

class FileCatalogCoordinator final : public FileJobCoordinator<FileCatalogJob> {
 public:
  // Production settings: the catalogs' root, owned by root, the shared supervisor and guard.
  static FileJobSettings defaultSettings();
  explicit FileCatalogCoordinator(FileJobSettings settings) : FileJobCoordinator(std::move(settings)) {}

  // The helper's one coordinator, made on first use and never destroyed.
  static const std::shared_ptr<FileCatalogCoordinator>& shared();

  // The duplicate test (catalogAlreadyRunning), the job folder (catalogStorageInvalid), the
  // run launched; the new job's first status. A failed launch leaves the job failed and is the
  // error.
  HelperOutcome<helper_protocol::HelperFileCatalogStatusResponse> start(
      const helper_protocol::HelperFileCatalogStartRequest& request, uint32_t ownerUserId,
      const EnginePreflight::EngineDevice& device, const TrustedEngine& engine);

  // The owner's job, or the not-found reply (the same for another user's id). Never fails.
  helper_protocol::HelperFileCatalogStatusResponse status(const std::string& catalogId, uint32_t ownerUserId) const;
  // The owner's catalogs, greatest id first, at most 64.
  std::vector<helper_protocol::HelperFileCatalogStatusResponse> list(uint32_t ownerUserId) const;
  // A completed, handed-over catalog of the owner whose catalog.json is still there; else
  // catalogNotFound.
  Outcome<CompletedFileCatalog> completedCatalog(const std::string& catalogId, uint32_t ownerUserId) const;

  // The read-twice check the engine has written so far, when it is a valid protected file of
  // 1 to 4,096 bytes that decodes.
  std::optional<helper_protocol::HelperReadStability> readCheck(const FileCatalogJob& job) const;

 private:
  void finish(const std::shared_ptr<FileCatalogJob>& job, const platform::ChildExit& exit) override;
  Checked acceptAndHandOver(FileCatalogJob& job, EngineFileCatalogSummary& summary);
  helper_protocol::HelperFileCatalogStatusResponse makeStatus(const FileCatalogJob& job) const;
};

}  // namespace helper
