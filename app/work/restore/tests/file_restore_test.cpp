/*
 * Runs the restore of named and carved files against a scripted helper and checks what reaches the
 * destination, the summary and the selection. Selected ids are cut into batches that fit the free
 * staging room; for each batch the destination is checked, the helper is asked for an extraction,
 * and its artifact folder is copied out and emptied. The fixture plays the helper by laying real
 * folders on disk, and a test bends its replies through `shape` and the folder's content through
 * `lay`. Both have to be set before the run starts. A clean batch leaves the selection, while a
 * batch that failed or fell short stays selected for another try.
 */
#include "app/work/restore/file_restore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/byte_count.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/wizard/staged_files.h"
#include "app/work/wizard/wizard.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/storage_paths.h"
#include "support/artifact_builders.h"
#include "support/bundle_builders.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace file_restore_cases {

namespace fs = std::filesystem;
using Op = hp::Operation;
using Status = hp::HelperFileExtractionStatusResponse;
using namespace std::chrono_literals;

constexpr uint64_t GiB = 1ull << 30;
// The ids of the completed catalog and carve in the model; a start request has to carry the
// matching one.
const std::string kCatalog = helperId(500);
const std::string kCarve = helperId(501);

// The path comes from the protocol's own rule for this user and extraction id, so a reply built
// with it names the folder the restore expects. A path made from another id stands for a reply
// that names the wrong folder.
fs::path artifactFolder(const std::string& extraction) {
  return hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::fileExtraction, ::getuid(), extraction).value();
}

// `bytes` is the size the batches count against the staging room. It need not match what the
// scripted helper lays down, which is a short text whatever the size says.
app::CatalogFileEntry fileEntry(int64_t id, std::string name, uint64_t bytes) {
  app::CatalogFileEntry entry;
  entry.fileId = id;
  entry.fileName = std::move(name);
  entry.directoryPath = app::SharedText(std::string("DCIM/100"));
  entry.validDataLengthBytes = bytes;
  return entry;
}

// The status of the same extraction in `state` ("running", "failed"), with nothing handed over.
Status unfinished(Status status, const std::string& state) {
  // The counts, the ready flag and the folder are taken back together with the state, since an
  // extraction that has not completed has no artifact to offer.
  status.state = status.phase = state;
  status.extractedCount = status.passedValidationCount = 0;
  status.artifactReady = false;
  status.artifactDirectory.reset();
  return status;
}

app::CarvedFileEntry carveEntry(int64_t id, uint64_t bytes) {
  app::CarvedFileEntry entry;
  entry.carveId = id;
  entry.lengthBytes = bytes;
  entry.suggestedExtension = "jpg";
  return entry;
}

// A disk with a completed catalog and carve, a verified helper whose extractions of files and
// carves are answered by `extract` (the artifact made from the request's ids), a destination
// check that records its folders, and a staging volume whose free bytes the test sets.
struct RestoreFixture {
  // `engine` is the model's engine program; with `engineRebuilds` the copy's rebuilds and
  // playback check are the engine client's, as in the application.
  explicit RestoreFixture(const fs::path& engine = engineStandin(), bool engineRebuilds = false)
      : t(withEngine(engine)) {
    t.helperVerified();
    t.diskReady();
    app::StorageCheckParts storage;
    // Records each check in order, with " writes" added when the restore asks for a writable
    // folder. With `refuseAfter` at 1 the first check passes and the second is refused with the
    // text "weg", which is how a destination disappears between two batches.
    storage.validator = [this](app::AppModel&, fs::path folder, QString, bool writes)
        -> app::Task<app::StorageResult<void>> {
      checked.push_back(folder.string() + (writes ? " writes" : ""));
      if (refuseAfter && static_cast<int>(checked.size()) > *refuseAfter)
        co_return app::StorageResult<void>(app::StorageFailure(common::Error(std::string("weg"))));
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(*t.f.model, std::move(storage));
    app::SimpleFileRestoreParts parts = app::SimpleFileRestoreParts::system();
    // The scratch directory stands in for the system disk's staging volume; the callback below
    // also checks that the restore measures that volume and no other.
    parts.stagingVolume = out.path();
    parts.freeBytes = [this](const fs::path& volume) -> std::optional<uint64_t> {
      EXPECT_EQ(volume, out.path());
      // Zero stands for free space that can't be read, so a test can't set a volume that is
      // readable and full.
      return freeSpace.load() == 0 ? std::nullopt : std::optional<uint64_t>(freeSpace.load());
    };
    // Without the engine's rebuilds the tests see the plain copies alone; the FFmpeg test keeps
    // the system's.
    if (!engineRebuilds) parts.rebuilds = {};
    app::installSimpleFileRestoreParts(*t.f.model, std::move(parts));

    hp::HelperFileCatalogStatusResponse catalog;
    catalog.catalogId = kCatalog;
    // The same identity as the chosen disk, and a completed state: a carve that is still running
    // yields an empty summary, as the guard test below shows.
    catalog.physicalDeviceIdentitySha256 = kScanDisk;
    catalog.state = "completed";
    t.f.model->setSimpleCatalog(catalog);
    hp::HelperFileCarveStatusResponse carve;
    carve.carveId = kCarve;
    carve.physicalDeviceIdentitySha256 = kScanDisk;
    carve.state = "completed";
    t.f.model->setSimpleCarve(carve);

    // The start is answered with the finished status straight away, so a run polls only when
    // `shape` turns that status into a running one.
    t.helper.answer(Op::startFileExtraction, [this](const hp::RequestFrame& frame) {
      const auto request = hp::HelperJSON::decode<hp::HelperFileExtractionStartRequest>(frame.body).value();
      return ScriptedReply{helperJson(extracted(request.catalogId, request.fileIds, "file"))};
    });
    t.helper.answer(Op::startCarveExtraction, [this](const hp::RequestFrame& frame) {
      const auto request = hp::HelperJSON::decode<hp::HelperCarveExtractionStartRequest>(frame.body).value();
      return ScriptedReply{helperJson(extracted(request.carveJobId, request.carveIds, "carve"))};
    });
  }
  static WorkflowSetup withEngine(const fs::path& engine) {
    WorkflowSetup setup;
    setup.engine = engine;
    return setup;
  }
  // The artifact folders lie at the protocol's path and not in the scratch directory, so they are
  // removed here. The hand-over took the write permission away, and it has to come back before
  // entries can be deleted. Errors are ignored because a restore may already have emptied a
  // folder.
  ~RestoreFixture() {
    std::error_code ignored;
    for (const fs::path& folder : artifacts) {
      fs::permissions(folder, fs::perms::owner_all, ignored);
      fs::remove_all(folder, ignored);
    }
  }

  // The helper's work on one request: an artifact with one file per id (named after it), and
  // the status `shape` makes of the completed one.
  Status extracted(const std::string& job, const std::vector<int64_t>& ids, const std::string& kind) {
    std::lock_guard lock(mutex);
    // The id follows from the number of folders noted so far: 9000 for the first, 9001 for the
    // second. A test that notes a folder of its own beforehand shifts both the ids and the indexes
    // in `artifacts`.
    const std::string id = processHelperId(9000 + static_cast<int>(artifacts.size()));
    const fs::path folder = artifactFolder(id);
    fs::create_directories(folder);
    artifacts.push_back(folder);
    app::test_support::ArtifactBuilder builder(folder);
    if (lay) {
      lay(builder, ids);
    } else {
      // File 1 of a catalog becomes "files/file-1.bin" holding "bytes of 1", and carve 1 becomes
      // "carves/carve-1.bin", so a copy can be traced back to the id that was asked for.
      for (const int64_t file : ids) builder.add(kind + "s/" + kind + "-" + std::to_string(file) + ".bin", "bytes of " + std::to_string(file));
    }
    builder.write();
    // After the builder has written, because nothing can be added to the folders once they are
    // read-only.
    StagedHandOver(folder);
    Status status;
    // Both kinds of extraction use this one status type, so for carves the field holds the carve
    // job's id.
    status.catalogId = job;
    status.extractionId = id;
    status.state = "completed";
    status.phase = "completed";
    status.requestedCount = status.extractedCount = status.passedValidationCount = static_cast<int64_t>(ids.size());
    status.artifactReady = true;
    status.artifactDirectory = folder.string();
    // `shape` sees the status after the folder exists on disk, so even a reply turned into a
    // failure leaves a folder behind for the destructor.
    return shape ? shape(status) : status;
  }
  // The folder read-only, as the helper hands it over.
  static void StagedHandOver(const fs::path& folder) {
    // Deleting an entry needs write permission on the directory that holds it, so the subfolders
    // lose it as well as the top folder. A restore run by an ordinary user therefore has to put
    // the permission back before it can empty the hand-over.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  }

  // Starts the restore as a task and turns the event loop until the summary is there. The
  // scheduler's clock isn't moved here, which is why the polling test starts its task itself. The
  // returned reference is to the fixture's own `summary` and holds until the next run.
  const app::SimpleFileRestoreSummary& run(bool carves, std::optional<std::set<int>> only = std::nullopt,
                                           std::chrono::seconds limit = 10s) {
    // The lambda captures nothing and takes everything as parameters, which are kept in the
    // coroutine's frame. Captures would belong to the lambda object, and that is gone if the wait
    // below gives up while the task is still suspended.
    auto task = [](RestoreFixture* self, bool carves, std::optional<std::set<int>> only) -> app::Task<void> {
      auto& model = *self->t.f.model;
      const fs::path destination = self->destination;
      auto restore = carves ? app::simpleRestoreSelectedCarves(model, destination, HelperJobsFixture::disk(), only)
                            : app::simpleRestoreSelectedFiles(model, destination, HelperJobsFixture::disk(), only);
      self->summary.emplace(co_await std::move(restore));
    };
    // The wait below ends when `summary` is filled, so the result of an earlier run has to go
    // first.
    summary.reset();
    handle = app::start(t.f.model.get(), t.f.scheduler, task(this, carves, std::move(only)));
    QElapsedTimer clock;
    clock.start();
    // A task that ends without a summary stops the wait too, so the failure is reported at once
    // and not after the full limit.
    while (!summary && !handle.finished() && clock.elapsed() < limit.count() * 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(summary.has_value()) << "the restore did not end within " << limit.count() << " s";
    // An empty summary takes the place of the missing one, so the caller's checks fail in the
    // ordinary way and nothing reads an empty optional.
    if (!summary) summary.emplace();
    return *summary;
  }

  // The run's folder for this disk. Named files go to "Bestanden" below it and carved files to
  // "Zonder mapvermelding".
  fs::path diskFolder() const { return destination / "Reelkeep - Camera Card"; }

  HelperJobsFixture t;
  test_support::ScratchDir out;
  // Declared after `out`, whose path it starts with; a test may point it elsewhere before the run.
  fs::path destination = out.path();
  std::vector<std::string> checked;
  std::optional<int> refuseAfter;
  // Ample room by default, so that small selections go in one batch unless a test lowers it.
  std::atomic<uint64_t> freeSpace{100 * GiB};
  std::function<Status(Status)> shape;
  // What the helper lays in the artifact for the requested ids; by default one file per id.
  std::function<void(app::test_support::ArtifactBuilder&, const std::vector<int64_t>&)> lay;
  std::mutex mutex;
  std::vector<fs::path> artifacts;
  std::optional<app::SimpleFileRestoreSummary> summary;
  // The last member and so the first to be destroyed, before the model and the scheduler in `t`
  // that its task was started on.
  app::TaskHandle handle;
};

TEST(SimpleFileRestore, RestoresTheSelectedFilesInBatchesTheStagingRoomAllowsAndEmptiesEachHandOver) {
  RestoreFixture x;
  auto& model = *x.t.f.model;
  // Id 2 occurs twice, and the first entry counts: with the second one's 1,000 bytes the file
  // would not fit the budget of 30 and would be refused.
  model.setSimpleCatalogFiles({fileEntry(1, "a.mov", 10), fileEntry(2, "b.mov", 20), fileEntry(3, "c.mov", 30),
                               fileEntry(4, "big.mov", 40), fileEntry(2, "duplicate.mov", 1000)});
  model.setSimpleSelectedFileIds({1, 2, 3, 4, 7});  // 7 is gone from the catalog: queued with 0 bytes
  x.freeSpace = app::StagedFiles::headroomBytes + 30;    // room and budget 30 bytes

  const auto& summary = x.run(false, std::set<int>{1, 2, 3, 4, 7, 99});
  const fs::path files = x.diskFolder() / "Bestanden";
  // The queue is what is both selected and in `only`: 1, 2, 3, 4 and 7. Id 99 was not selected and
  // so isn't counted.
  EXPECT_EQ(summary.requested, 5);
  EXPECT_EQ(summary.extracted, 4);
  EXPECT_EQ(summary.passedValidation, 4);
  EXPECT_EQ(summary.copied, 4);
  EXPECT_EQ(summary.destination, QString::fromStdString(files.string()));
  // The one failure is file 4: its 40 bytes exceed the whole budget of 30, so no batch could take
  // it. The message names the room needed and the room there is, both with the headroom included.
  ASSERT_EQ(summary.failures.size(), 1) << summary.failures.join("\n").toStdString();
  EXPECT_EQ(summary.failures[0], QStringLiteral("big.mov is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk ") +
                                    app::byteCountText(app::StagedFiles::headroomBytes + 40) +
                                    QStringLiteral(" vrij nodig op de systeemschijf van deze computer en er is ") +
                                    app::byteCountText(app::StagedFiles::headroomBytes + 30) +
                                    QStringLiteral(" vrij. Maak daar ruimte vrij en exporteer opnieuw."));

  // Two batches: 10 + 20 fill the budget of 30; then 30 alone, with the empty 7.
  const auto requests = x.t.requests<hp::HelperFileExtractionStartRequest>(Op::startFileExtraction);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].fileIds, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(requests[1].fileIds, (std::vector<int64_t>{3, 7}));
  EXPECT_EQ(requests[0].catalogId, kCatalog);
  EXPECT_TRUE(requests[0].acknowledgeSourceWillRemainUnmounted);
  EXPECT_FALSE(requests[0].sampleFrames);

  for (int id : {1, 2, 3, 7}) {
    EXPECT_EQ(test_support::read_file((files / "files" / ("file-" + std::to_string(id) + ".bin")).string()),
              "bytes of " + std::to_string(id));
  }
  EXPECT_TRUE(fs::is_directory(files / "Reelkeep receipts"));
  // The content of the hand-over goes, but the folder itself stays.
  for (const fs::path& artifact : x.artifacts) {
    EXPECT_TRUE(fs::is_directory(artifact));
    EXPECT_TRUE(fs::is_empty(artifact)) << artifact;
  }
  // The clean batches left the selection; the file without room stays selected.
  EXPECT_EQ(model.simpleSelectedFileIds(), (std::set<int>{4}));
  // One check of the destination before each of the two batches, so a disk that disappears halfway
  // is noticed before the next extraction. The file without room costs no check.
  EXPECT_EQ(x.checked, (std::vector<std::string>{x.out.path().string() + " writes", x.out.path().string() + " writes"}));
  EXPECT_EQ(model.simpleDetail(), QString::fromStdString("Bestanden kopiëren naar " + files.string() + "…"));
}

TEST(SimpleFileRestore, UnreadableFreeSpaceStagesOnlyEmptyFiles) {
  RestoreFixture x;
  auto& model = *x.t.f.model;
  model.setSimpleCatalogFiles({fileEntry(1, "a.mov", 0), fileEntry(2, "b.mov", 1)});
  model.setSimpleSelectedFileIds({1, 2});
  x.freeSpace = 0;  // not readable
  const auto& summary = x.run(false);
  // Unreadable room counts as 0 bytes. The empty file still fits a budget of 0, while the file of
  // 1 byte does not and is reported with 0 free.
  EXPECT_EQ(summary.copied, 1);
  ASSERT_EQ(summary.failures.size(), 1);
  EXPECT_TRUE(summary.failures[0].contains(QStringLiteral("en er is ") + app::byteCountText(0) + QStringLiteral(" vrij")))
      << summary.failures[0].toStdString();
  EXPECT_EQ(x.t.requests<hp::HelperFileExtractionStartRequest>(Op::startFileExtraction).size(), 1u);
}

TEST(SimpleFileRestore, GuardsStopAndARefusedDestinationEndTheRunWithWhatItHas) {
  {
    RestoreFixture x;  // no completed carve: nothing at all
    auto carve = *x.t.f.model->simpleCarve();
    carve.state = "running";
    x.t.f.model->setSimpleCarve(carve);
    x.t.f.model->setSimpleSelectedCarveIds({1});
    // Equal to an untouched summary: even `requested` stays 0 although a carve was selected, and
    // the helper is not asked.
    EXPECT_EQ(x.run(true), app::SimpleFileRestoreSummary{});
    EXPECT_EQ(x.t.asked(Op::startCarveExtraction), 0);
  }
  {
    RestoreFixture x;  // selected, but none of them in `only`
    x.t.f.model->setSimpleSelectedCarveIds({1, 2});
    EXPECT_EQ(x.run(true, std::set<int>{3}), app::SimpleFileRestoreSummary{});
  }
  {
    RestoreFixture x;  // a stop asked for before the call
    x.t.f.model->setSimpleSelectedFileIds({1, 2});
    x.t.f.model->setSimpleRestoreStopRequested(true);
    const auto& summary = x.run(false);
    // A stop counts the queue and names the destination first, unlike the two guards above that
    // return an empty summary.
    EXPECT_EQ(summary.requested, 2);
    EXPECT_TRUE(summary.destination.has_value());
    EXPECT_EQ(summary.copied + summary.extracted, 0);
    EXPECT_EQ(x.t.asked(Op::startFileExtraction), 0);
  }
  {
    RestoreFixture x;  // the destination goes away after the first batch
    x.t.f.model->setSimpleCarveFiles({carveEntry(1, 10), carveEntry(2, 10)});
    x.t.f.model->setSimpleSelectedCarveIds({1, 2});
    // Room for 10 bytes puts each carve of 10 bytes in a batch of its own.
    x.freeSpace = app::StagedFiles::headroomBytes + 10;
    x.refuseAfter = 1;
    const auto& summary = x.run(true);
    EXPECT_EQ(summary.copied, 1);
    EXPECT_EQ(summary.failures, QStringList{QStringLiteral("weg")});
    EXPECT_EQ(x.t.asked(Op::startCarveExtraction), 1);
    // What the first batch copied stays copied and leaves the selection; carve 2 remains for a
    // later run.
    EXPECT_EQ(x.t.f.model->simpleSelectedCarveIds(), (std::set<int>{2}));
    EXPECT_TRUE(fs::exists(x.diskFolder() / "Zonder mapvermelding" / "carves" / "carve-1.bin"));
  }
}

TEST(SimpleFileRestore, HelperRefusalsAndFailedReadsCostTheirBatchOnly) {
  RestoreFixture x;
  // The first entry for id 5 counts here as well: the second one's 99 bytes would not fit a budget
  // of 10.
  auto& model = *x.t.f.model;
  // Carve id 200,000 is beyond what the helper numbers: the client refuses that batch.
  model.setSimpleCarveFiles({carveEntry(5, 10), carveEntry(200'000, 10), carveEntry(6, 10), carveEntry(5, 99)});
  model.setSimpleSelectedCarveIds({5, 6, 200'000});
  x.freeSpace = app::StagedFiles::headroomBytes + 10;  // one file a batch
  int starts = 0;
  x.shape = [&](Status status) {
    ++starts;
    // The ids are taken in ascending order, so the second start is for carve 6. Its status says
    // failed without an error code, which counts as a failed read and leaves "read_failed" in the
    // model.
    return starts == 2 ? unfinished(status, "failed") : status;  // the second batch could not be read
  };
  const auto& summary = x.run(true);
  EXPECT_EQ(summary.requested, 3);
  EXPECT_EQ(summary.copied, 1);
  ASSERT_EQ(summary.failures.size(), 2) << summary.failures.join("\n").toStdString();
  EXPECT_EQ(summary.failures[0], QStringLiteral("Een deel van de bestanden kon niet van de schijf worden gelezen."));
  EXPECT_EQ(summary.failures[1], QStringLiteral("Het systeemhelperverzoek is ongeldig."));
  EXPECT_EQ(model.simpleReadFailureCodes(), QStringList{QStringLiteral("read_failed")});
  EXPECT_EQ(model.simpleSelectedCarveIds(), (std::set<int>{6, 200'000}));
  // Two starts for three batches: the request for 200,000 was refused before it was sent, and it
  // did not keep the others from running.
  EXPECT_EQ(x.t.asked(Op::startCarveExtraction), 2);
}

TEST(SimpleFileRestore, AReplyNamingAnotherFolderOrRefusingTheStartLeavesEverythingAlone) {
  RestoreFixture x;
  auto& model = *x.t.f.model;
  model.setSimpleCatalogFiles({fileEntry(1, "a.mov", 10), fileEntry(2, "b.mov", 10)});
  model.setSimpleSelectedFileIds({1, 2});
  x.freeSpace = app::StagedFiles::headroomBytes + 10;  // one file a batch
  const fs::path other = artifactFolder(processHelperId(8999));
  fs::create_directories(other);
  // Noted before the run so that the destructor removes it. It takes index 0, so the folder of the
  // first extraction is `artifacts[1]`.
  x.artifacts.push_back(other);
  std::ofstream(other / "keep") << "another extraction's";
  int starts = 0;
  x.shape = [&](Status status) {
    // The reply to the first batch is complete but names a folder that belongs to another
    // extraction. Copying from it would restore the wrong files, and emptying it would destroy
    // them, so the restore has to compare the path before it touches anything.
    if (++starts == 1) {
      status.artifactDirectory = other.string();  // not this extraction's folder
    } else {
      status = unfinished(status, "failed");  // refused at the start, with its code
      status.errorCode = "source_changed";
    }
    return status;
  };
  const auto& summary = x.run(false);
  EXPECT_EQ(summary.copied, 0);
  EXPECT_EQ(summary.failures.size(), 2) << summary.failures.join("\n").toStdString();
  EXPECT_EQ(test_support::read_file((other / "keep").string()), "another extraction's");
  EXPECT_FALSE(fs::is_empty(x.artifacts[1])) << "the unconfirmed hand-over is not emptied";
  // A failure that carries an error code at the start is a refusal and not a failed read, so no
  // read failure is noted, unlike in the test before this one.
  EXPECT_TRUE(model.simpleReadFailureCodes().isEmpty());
  EXPECT_EQ(model.simpleSelectedFileIds(), (std::set<int>{1, 2}));
}

TEST(SimpleFileRestore, CountsTheHelpersShortfallsAndKeepsAnUncleanBatchSelected) {
  RestoreFixture x;
  auto& model = *x.t.f.model;
  model.setSimpleCatalogFiles({fileEntry(1, "a.mov", 1), fileEntry(2, "b.mov", 1), fileEntry(3, "c.mov", 1)});
  model.setSimpleSelectedFileIds({1, 2, 3});
  x.shape = [](Status status) {
    // The helper extracted 3 files and 1 passed, so 3 - 1 = 2 are reported as possibly damaged.
    // The failure count gives a line of its own and isn't subtracted from the extracted files.
    status.passedValidationCount = 1;
    status.failureCount = 1;
    return status;
  };
  const auto& summary = x.run(false);
  EXPECT_EQ(summary.extracted, 3);
  EXPECT_EQ(summary.passedValidation, 1);
  EXPECT_EQ(summary.failures,
            (QStringList{QStringLiteral("2 gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien "
                                        "niet open. Ze zijn gekopieerd zoals ze op de schijf stonden."),
                         QStringLiteral("1 bestand kon niet worden uitgelezen.")}));
  // The selection is kept by batch and not by file, so the file that passed stays selected with
  // the other two.
  EXPECT_EQ(model.simpleSelectedFileIds(), (std::set<int>{1, 2, 3}));
}

TEST(SimpleFileRestore, PollsEverySecondAndACancelledRunEndsLikeAStopWithItsLineOnce) {
  RestoreFixture x;
  auto& model = *x.t.f.model;
  model.setSimpleCatalogFiles({fileEntry(1, "a.mov", 10), fileEntry(2, "b.mov", 10), fileEntry(3, "c.mov", 10)});
  model.setSimpleSelectedFileIds({1, 2, 3});
  x.freeSpace = app::StagedFiles::headroomBytes + 10;  // three batches
  Status running;
  x.shape = [&](Status status) {
    // Kept outside the lambda so that the status answer below can repeat the same extraction id.
    // It is filled by the start, which comes before the first poll.
    running = unfinished(status, "running");
    return running;
  };
  x.t.helper.answer(Op::fileExtractionStatus, [&](const hp::RequestFrame&) { return ScriptedReply{helperJson(running)}; });

  std::optional<app::SimpleFileRestoreSummary> summary;
  auto task = [](RestoreFixture* self, std::optional<app::SimpleFileRestoreSummary>* out) -> app::Task<void> {
    auto restore = app::simpleRestoreSelectedFiles(*self->t.f.model, self->out.path(), HelperJobsFixture::disk(),
                                                   std::nullopt);
    out->emplace(co_await std::move(restore));
  };
  app::TaskHandle handle = app::start(x.t.f.model.get(), x.t.f.scheduler, task(&x, &summary));
  auto& clock = x.t.f.scheduler;
  for (int poll = 1; poll <= 2; ++poll) {
    // The run sleeps on the scheduler between polls, so a pending wake means that it has reached
    // its wait and time may be moved.
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return clock.nextWake().has_value(); }));
    EXPECT_EQ(*clock.nextWake() - clock.now(), std::chrono::seconds(1));
    clock.advanceTo(*clock.nextWake());
    // Wait until this poll has reached the helper before looking for the next wake.
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return x.t.asked(Op::fileExtractionStatus) == poll; }));
  }
  // The third wait is where the cancellation lands: the run is asleep between two polls, with its
  // first batch still unfinished.
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return clock.nextWake().has_value(); }));
  handle.cancel();
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return summary.has_value(); }));
  // One line for the whole run, though the first batch was broken off and two more were still
  // queued.
  EXPECT_EQ(summary->failures, QStringList{QStringLiteral("Het exporteren is gestopt.")});
  EXPECT_EQ(x.t.asked(Op::startFileExtraction), 1) << "no batch is started after the cancellation";
  EXPECT_EQ(model.simpleSelectedFileIds(), (std::set<int>{1, 2, 3}));
}

TEST(SimpleFileRestore, ABatchOfFourThousandFilesFromAMillionEntryCatalogKeepsTheGuiThreadServing) {
  RestoreFixture x;
  auto& model = *x.t.f.model;
  {
    app::model_rows::CatalogFiles catalog;
    catalog.reserve(1'000'000);
    app::CatalogFileEntry entry = fileEntry(0, "f.mov", 1);
    for (int64_t id = 0; id < 1'000'000; ++id) {
      // One entry is copied a million times with a new id, so that the copies share the folder's
      // text.
      entry.fileId = id;
      catalog.push_back(entry);  // the folder's text shared, as the catalog's loader shares it
    }
    model.setSimpleCatalogFiles(std::move(catalog));
  }
  std::set<int> selected;
  // Ids 0, 200, 400 and so on up to 4,095 * 200 = 819,000. They exist in the catalog and lie
  // spread through it, so finding them can't stop after the first few thousand entries.
  for (int id = 0; id < 4'096; ++id) selected.insert(id * 200);
  model.setSimpleSelectedFileIds(selected);
  // The copies go to memory when this machine has a memory file system: the test is about the
  // GUI thread, not about how long 4,096 flushes take on a busy disk.
  if (fs::is_directory("/dev/shm")) {
    char folder[] = "/dev/shm/dovrin-restore-XXXXXX";
    // mkdtemp writes the chosen name into the array, which is why it isn't a pointer to a literal.
    // If it fails, the copies go to the scratch directory.
    if (::mkdtemp(folder) != nullptr) x.destination = folder;
  }
  // Started after the catalog is built, so the time measured is the restore's and not that of the
  // set-up.
  StallProbe probe;
  const auto started = std::chrono::steady_clock::now();
  const auto& summary = x.run(false, std::nullopt, 240s);  // 4,096 files written, copied and emptied; the wait only guards against a hang
  std::printf("the batch took %.1f s, the longest GUI wait %lld ms\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
              static_cast<long long>(probe.longestGap().count()));
  EXPECT_EQ(summary.copied, 4'096);
  EXPECT_LT(probe.longestGap(), testStallLimit);
  EXPECT_TRUE(model.simpleSelectedFileIds().empty());
  // The memory folder is outside the scratch directory and has to be removed by hand. The checks
  // above are EXPECTs, so a failed one still gets here.
  if (x.destination != x.out.path()) fs::remove_all(x.destination);
}

// Media made by FFmpeg for the restore's rebuild and playback road: a ProRes movie, an H.264
// MP4, a JPEG, a WAV, a copy of the movie cut short (its index lost with its end) and a
// resource-fork file "._A001.MOV"; empty when ffmpeg or truncate is missing.
std::map<std::string, std::string> ffmpegMedia(const fs::path& folder) {
  for (const char* tool : {"/usr/bin/ffmpeg", "/usr/bin/ffprobe", "/usr/bin/truncate"})
    if (!fs::exists(tool)) return {};
  // Puts the quiet and overwrite options in front and the output path last, where ffmpeg expects
  // it.
  const auto make = [&](const std::string& name, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-v", "error", "-y"});
    arguments.push_back((folder / name).string());
    return test_support::run_program("/usr/bin/ffmpeg", arguments).status == 0;
  };
  const bool made =
      make("A001.mov", {"-f", "lavfi", "-i", "testsrc=duration=2:size=640x360:rate=25", "-c:v", "prores_ks"}) &&
      make("B001.mp4", {"-f", "lavfi", "-i", "testsrc=duration=2:size=320x240:rate=25", "-c:v", "libx264",
                        "-pix_fmt", "yuv420p"}) &&
      make("still.jpg", {"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1"}) &&
      make("sound.wav", {"-f", "lavfi", "-i", "sine=duration=1"});
  if (!made) return {};
  fs::copy_file(folder / "A001.mov", folder / "A002.mov");
  // Two thirds of the size, multiplied before dividing so that little is lost to rounding: 900
  // bytes become 600. The cut is made on a copy, so A001.mov stays whole.
  const std::string cut = std::to_string(fs::file_size(folder / "A001.mov") * 2 / 3);
  if (test_support::run_program("/usr/bin/truncate", {"-s", cut, (folder / "A002.mov").string()}).status != 0) return {};
  std::map<std::string, std::string> media;
  for (const char* name : {"A001.mov", "B001.mp4", "still.jpg", "sound.wav", "A002.mov"})
    media[name] = test_support::read_file((folder / name).string());
  // The length is given because the literal starts with a zero byte, at which a string made from
  // the bare pointer would end. With the 74 bytes added the file has 82.
  media["._A001.MOV"] = std::string("\x00\x05\x16\x07\x00\x02\x00\x00", 8) + std::string(74, '\0');
  return media;
}

// Pictures of a movie's first video stream, decoded and counted by ffprobe; -1 when it fails.
int64_t decodedPictures(const fs::path& movie) {
  // ffprobe decodes the stream to count its pictures and prints the bare number, which stoll reads
  // up to the line's end. Callers ask for more than 0, so a probe that fails and a movie without
  // pictures are both caught.
  const auto probe = test_support::run_program(
      "/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                           "stream=nb_read_frames", "-of", "csv=p=0", movie.string()});
  return probe.status == 0 ? std::stoll(probe.out) : -1;
}

TEST(SimpleFileRestore, FfmpegMediaAreCopiedExactlyAndTheCutMovieIsRebuiltBesideItsCopyAndPlays) {
  test_support::ScratchDir made;
  const std::map<std::string, std::string> media = ffmpegMedia(made.path());
  if (media.empty()) GTEST_SKIP() << "ffmpeg, ffprobe or truncate is not installed (scripts/setup installs them)";
  const std::vector<std::string> names{"A001.mov", "B001.mp4", "still.jpg", "sound.wav", "A002.mov", "._A001.MOV"};

  // Named files: the helper lays each at its staged path; the cut movie fails its validation and
  // the catalog promises a rebuild of its frames.
  {
    // The real engine with the application's rebuilds, as the rebuilt movie is decoded further on.
    RestoreFixture x(app_test::realEngine(), true);
    auto& model = *x.t.f.model;
    app::model_rows::CatalogFiles catalog;
    for (size_t i = 0; i < names.size(); ++i) {
      app::CatalogFileEntry entry = fileEntry(static_cast<int64_t>(i + 1), names[i], media.at(names[i]).size());
      entry.directoryPath = app::SharedText(std::string("DCIM/100REEL"));
      // Without the dot, so ".mov" becomes "mov"; "._A001.MOV" gives "MOV", since its last dot
      // counts.
      entry.fileExtension = fs::path(names[i]).extension().string().substr(1);
      if (names[i] == "A002.mov") {
        app::RecordingCheck check;
        // 30 pictures in 1,200 ms agree with the 25 a second the movie was made at, and stay below
        // the 50 of the full two seconds.
        check.rebuildableFrames = 30;
        check.rebuildableDurationMs = 1'200;
        check.rebuildableKind = "prores";
        entry.recordingCheck = check;
      }
      catalog.push_back(entry);
    }
    model.setSimpleCatalogFiles(catalog);
    model.setSimpleSelectedFileIds({1, 2, 3, 4, 5, 6});
    // File ids are positions in `names` plus one, so id 5 is A002.mov. The entry's validation is
    // changed before the builder writes the artifact, and so ends up in it.
    x.lay = [&](app::test_support::ArtifactBuilder& builder, const std::vector<int64_t>& ids) {
      for (const int64_t id : ids) {
        const std::string& name = names.at(static_cast<size_t>(id - 1));
        auto& file = builder.add("DCIM/100REEL/" + name, media.at(name));
        if (name == "A002.mov") file.validation.set("passed", false);
      }
    };
    x.shape = [](Status status) {
      // The counts have to agree with the artifact: of the six files, the cut movie alone did not
      // pass.
      status.passedValidationCount = status.extractedCount - 1;
      return status;
    };
    const auto& summary = x.run(false, std::nullopt, 120s);
    const fs::path copies = x.diskFolder() / "Bestanden" / "DCIM" / "100REEL";
    EXPECT_EQ(summary.copied, 6) << summary.failures.join("\n").toStdString();
    EXPECT_EQ(summary.rebuilt, 1) << summary.failures.join("\n").toStdString();
    for (const std::string& name : names) {
      // The copy loses its leading dot, so the file isn't hidden at the destination; its bytes are
      // the same.
      const std::string visible = name == "._A001.MOV" ? "_A001.MOV" : name;
      EXPECT_TRUE(test_support::read_file((copies / visible).string()) == media.at(name)) << visible;
    }
    // The rebuild gets a name of its own beside the damaged copy, which the loop above found byte
    // for byte equal to its source.
    const fs::path rebuilt = copies / "A002 (rebuilt).mov";
    ASSERT_TRUE(fs::exists(rebuilt)) << summary.failures.join("\n").toStdString();
    EXPECT_GT(decodedPictures(rebuilt), 0);
    EXPECT_FALSE(summary.notes.isEmpty());
    EXPECT_TRUE(summary.toCheck.isEmpty()) << summary.toCheck.join("\n").toStdString();
    // The helper's one unvalidated file is said once; the copy and the rebuild added nothing.
    EXPECT_EQ(summary.failures,
              QStringList{QStringLiteral("1 gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet "
                                         "open. Het is gekopieerd zoals het op de schijf stond.")});
    EXPECT_TRUE(fs::is_directory(x.diskFolder() / "Bestanden" / "Reelkeep receipts"));
    EXPECT_TRUE(fs::is_empty(x.artifacts.at(0)));
    // Not clean: the helper's validation failed one file, so the selection stays.
    EXPECT_EQ(model.simpleSelectedFileIds().size(), 6u);
  }

  // Carved files: category folders, no promise; the damaged movie is still rebuilt beside its
  // copy when the engine finds it damaged.
  {
    RestoreFixture x(app_test::realEngine(), true);
    auto& model = *x.t.f.model;
    model.setSimpleCarveFiles({carveEntry(1, media.at("A002.mov").size()), carveEntry(2, media.at("still.jpg").size()),
                               carveEntry(3, media.at("sound.wav").size())});
    model.setSimpleSelectedCarveIds({1, 2, 3});
    // For each carve id, the path the helper lays it at and the medium whose bytes it holds.
    const std::map<int64_t, std::pair<std::string, std::string>> carved{
        {1, {"Video/carved-000001-000000010000.mov", "A002.mov"}},
        {2, {"Images/carved-000002-000000200000.jpg", "still.jpg"}},
        {3, {"Audio/carved-000003-000000300000.wav", "sound.wav"}}};
    x.lay = [&](app::test_support::ArtifactBuilder& builder, const std::vector<int64_t>& ids) {
      for (const int64_t id : ids) {
        auto& file = builder.add(carved.at(id).first, media.at(carved.at(id).second));
        // The artifact marks the file as not passed, but the status counts are left at three of
        // three because `shape` isn't set here. The batch therefore counts as clean and the
        // selection is emptied at the end, unlike in the first part.
        if (id == 1) file.validation.set("passed", false);
      }
    };
    const auto& summary = x.run(true, std::nullopt, 120s);
    const fs::path copies = x.diskFolder() / "Zonder mapvermelding";
    EXPECT_EQ(summary.copied, 3) << summary.failures.join("\n").toStdString();
    for (const auto& [id, laid] : carved)
      EXPECT_TRUE(test_support::read_file((copies / laid.first).string()) == media.at(laid.second)) << laid.first;
    const fs::path rebuilt = copies / "Video" / "carved-000001-000000010000 (rebuilt).mov";
    // A carve comes without a promised rebuild, so whether there is one depends on what the engine
    // finds. The test therefore ties the count to the file and doesn't demand either.
    EXPECT_EQ(summary.rebuilt, fs::exists(rebuilt) ? 1 : 0);
    if (fs::exists(rebuilt)) {
      EXPECT_GT(decodedPictures(rebuilt), 0);
    }
    EXPECT_TRUE(fs::is_empty(x.artifacts.at(0)));
    EXPECT_TRUE(model.simpleSelectedCarveIds().empty()) << summary.failures.join("\n").toStdString();
  }
}

TEST(SimpleFileRestore, AStoredSummaryShowsTheResultsPage) {
  RestoreFixture x;
  auto& model = *x.t.f.model;
  EXPECT_EQ(app::simpleStage(model), app::SimpleStage::findings);
  // The summary is empty, yet the stage changes: it is the presence of a summary that shows the
  // results page, not what it counts.
  model.setSimpleFileRestoreSummary(app::SimpleFileRestoreSummary{});
  EXPECT_EQ(app::simpleStage(model), app::SimpleStage::results);
}

}  // namespace file_restore_cases
}  // namespace
}  // namespace app_test
