// What the tests of intact-clip copies share: a copy laid out as the helper hands it over, and
// a model with a chosen disk, a completed catalog and a verified scripted helper.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/templates/intact_clips.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/storage_paths.h"
#include "support/scratch_dir.h"

namespace app_test {

namespace intact_copies {

namespace fs = std::filesystem;
using Status = hp::HelperFileExtractionStatusResponse;

inline const std::string kCatalog = helperId(700);

inline void writeFile(const fs::path& file, const std::string& bytes, fs::perms mode = fs::perms::owner_read) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  fs::permissions(file, mode);
}

inline mode_t modeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A copy laid out as the helper hands it over (files 0400, folders 0500): A.braw, B.BRAW,
// C.mov, a hidden .D.braw, DCIM/A001.braw, and a link E.braw to a file outside the copy.
struct HandedOverCopy {
  explicit HandedOverCopy(fs::path root) : root(std::move(root)) {
    writeFile(files() / "A.braw", "a");
    writeFile(files() / "B.BRAW", "b");
    writeFile(files() / "C.mov", "c");
    writeFile(files() / ".D.braw", "d");
    writeFile(files() / "DCIM" / "A001.braw", "clip");
    writeFile(outside.path() / "elsewhere.braw", "not ours", fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink(outside.path() / "elsewhere.braw", files() / "E.braw");
    for (const fs::path& folder : {files() / "DCIM", files(), this->root})
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  }
  ~HandedOverCopy() {
    std::error_code ignored;
    for (const fs::path& folder : {root, files(), files() / "DCIM"}) fs::permissions(folder, fs::perms::owner_all, ignored);
    fs::remove_all(root, ignored);
  }
  fs::path files() const { return root / "files"; }
  fs::path root;
  test_support::ScratchDir outside;
};

// A disk with a completed catalog, a verified helper whose copies are laid by `lay` into this
// user's hand-over folders, and a staging check that passes unless refused.
struct CopyFixture {
  CopyFixture() {
    t.helperVerified();
    t.diskReady();
    app::StorageCheckParts storage;
    storage.validator = [this](app::AppModel&, fs::path folder, QString, bool writes)
        -> app::Task<app::StorageResult<void>> {
      checked.push_back(folder.string() + (writes ? " writes" : ""));
      if (refuseStaging) co_return app::StorageResult<void>(app::StorageFailure(common::Error(std::string("nee"))));
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(*t.f.model, std::move(storage));
    setCatalog("completed");
  }
  ~CopyFixture() {
    std::error_code ignored;
    for (const fs::path& folder : folders) {
      for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
        if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, ignored);
      fs::permissions(folder, fs::perms::owner_all, ignored);
      fs::remove_all(folder, ignored);
    }
  }
  void setCatalog(const std::string& state) {
    hp::HelperFileCatalogStatusResponse catalog;
    catalog.catalogId = kCatalog;
    catalog.physicalDeviceIdentitySha256 = kScanDisk;
    catalog.state = state;
    t.f.model->setSimpleCatalog(catalog);
  }
  // A new extraction id of this process (tests run in parallel and share /var/tmp).
  std::string newExtraction() {
    std::lock_guard lock(mutex);
    return processHelperId(7000 + counter++);
  }
  fs::path folderOf(const std::string& extraction) {
    const fs::path folder =
        hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::fileExtraction, ::getuid(), extraction).value();
    std::lock_guard lock(mutex);
    folders.push_back(folder);
    return folder;
  }
  static Status status(const std::string& extraction, const std::string& state,
                       std::optional<std::string> folder = std::nullopt) {
    Status s;
    s.catalogId = kCatalog;
    s.extractionId = extraction;
    s.state = s.phase = state;
    s.requestedCount = 1;
    if (state == "completed") s.extractedCount = s.passedValidationCount = 1;
    if (state == "failed") s.errorCode = "file_extraction_failed";
    s.artifactReady = folder.has_value();
    s.artifactDirectory = std::move(folder);
    return s;
  }
  // A completed copy of extraction `id` with the handed-over layout; its status.
  Status completedCopy(const std::string& id) {
    const fs::path folder = folderOf(id);
    fs::create_directories(folder.parent_path());
    auto copy = std::make_unique<HandedOverCopy>(folder);
    std::lock_guard lock(mutex);
    copies.push_back(std::move(copy));
    return status(id, "completed", folder.string());
  }
  std::vector<fs::path> copy(std::vector<int64_t> ids) {
    std::vector<app::CatalogFileEntry> entries;
    for (const int64_t id : ids) {
      app::CatalogFileEntry entry;
      entry.fileId = id;
      entries.push_back(entry);
    }
    return t.f.result(app::extractIntactClips(*t.f.model, std::move(entries), HelperJobsFixture::disk()));
  }
  // Moves the clock through the wakes due in `span` of its time; a wake still to be asked for
  // (an answer of the helper on its way) is waited for up to half a second of real time.
  void pass(std::chrono::seconds span) {
    const auto until = t.f.scheduler.now() + span;
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      const auto wake = t.f.scheduler.nextWake();
      if (!wake) continue;
      if (*wake > until) break;
      t.f.scheduler.advanceTo(*wake);
      idle.restart();
    }
  }

  HelperJobsFixture t;
  std::vector<std::string> checked;
  bool refuseStaging = false;
  std::mutex mutex;
  int counter = 0;
  std::vector<fs::path> folders;
  std::vector<std::unique_ptr<HandedOverCopy>> copies;
};

}  // namespace intact_copies

}  // namespace app_test
