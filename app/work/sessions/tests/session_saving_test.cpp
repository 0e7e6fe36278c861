// Saving the wizard's session: where it goes, what the snapshot holds, coalescing while the
// workspace is checked, and what a refused workspace, an oversized choice and a failing disk
// leave behind (the session stays in memory and the model says why).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/work/sessions/session_loading.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/previews/simple_preview_error.h"
#include "common/sha256.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"
#include "session_fixture.h"

namespace app {
namespace {
namespace session_saving_cases {

using namespace session_test;

// Three saves arrive while one workspace check is still running. They must share that check and
// end in one file holding the newest choice, under the name that belongs to the disk and the scan
// together.
TEST(SessionSaving, SnapshotGoesToTheScanRecordAndSavesWhileTheCheckRunsAreCoalesced) {
  SavingFixture f;
  f.withScan();
  f.checkTakes = 1s;
  SimpleRestoreResult restored;
  restored.state = SimpleRestoreResult::State::restored;
  restored.outputPath = QStringLiteral("/dest/A001.braw");
  // 64 characters, the length of a SHA-256 digest in hex.
  restored.outputSha256 = QString(64, QLatin1Char('1'));
  SimpleRestoreResult undigested = restored;  // restored, but no digest: no saved output
  undigested.outputSha256.reset();
  SimpleRestoreResult failed;
  failed.state = SimpleRestoreResult::State::failed;
  failed.detail = QStringLiteral("Kon niet lezen");
  failed.technicalDetail = QStringLiteral("EIO");
  // Three results, but one saved output: only result 1 is restored and has a digest. All three
  // still go into the record as outcomes, the failed one with its technical detail.
  f.model->setSimpleResults({{1, restored}, {2, undigested}, {3, failed}});
  f.model->setSimpleDestinationURL(QUrl::fromLocalFile(QStringLiteral("/dest")));
  SimplePreviewStatus status;
  status.phase = SimplePreviewStatus::Phase::decoding;
  f.model->setSimplePreviewStatuses({{5, status}});

  // Each save sees another choice. The record must hold 12, the model's state at the last call,
  // not 10, which was chosen when the check began.
  for (const int id : {10, 11, 12}) {
    f.model->setSimpleSelectedGroupIds({id});
    simpleSaveSession(*f.model);
  }
  f.settle();

  ASSERT_EQ(f.checks.size(), 1u);
  EXPECT_EQ(f.checks[0], f.sessions());
  // The job goes into the name as its SHA-256, between the identity and the extension, so two
  // scans of one disk keep separate records.
  const fs::path file =
      f.sessions() / (kIdentity.toStdString() + "." + common::sha256_hex(kJob) + ".json");
  const auto session = saved(file, {kIdentity, QString::fromStdString(kJob), QString(64, QLatin1Char('e'))});
  ASSERT_TRUE(session) << file;
  EXPECT_EQ(session->selectedGroups.ids(), std::set<int>{12});
  EXPECT_EQ(session->destination, QStringLiteral("/dest"));
  ASSERT_EQ(session->outputs.size(), 1u);
  EXPECT_EQ(session->outputs.at(1).path, QStringLiteral("/dest/A001.braw"));
  ASSERT_TRUE(session->restoreOutcomes);
  EXPECT_EQ(session->restoreOutcomes->size(), 3u);
  EXPECT_EQ(session->restoreOutcomes->at(3).technicalDetail, QStringLiteral("EIO"));
  EXPECT_EQ(session->previewStatuses->at(5).phase, SimplePreviewStatus::Phase::decoding);
  EXPECT_EQ(f.model->simpleCompletedOutputs().size(), 1u);
  EXPECT_TRUE(f.model->simplePendingSessionWrites().empty());
  struct stat folder {};
  ASSERT_EQ(::stat(f.sessions().c_str(), &folder), 0);
  // The mask drops the file type bits from st_mode; what is left must give access to the owner
  // alone.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  // The record of the disk without a scan has a name of its own and must not appear beside the
  // scan's.
  EXPECT_FALSE(fs::exists(f.sessions() / (kIdentity.toStdString() + ".json")));
}

// Each case takes away one condition for saving: a well-formed identity, a finished load, a
// workspace. The call must then return without leaving a pending write.
TEST(SessionSaving, NothingIsQueuedWithoutAFileToWriteOrWhileLoading) {
  // One identity has the right length but capital letters, the other is cut to 63 characters. The
  // identity becomes part of a file name, so neither form may pass.
  for (const QString& identity : {kIdentity.toUpper(), kIdentity.left(63)}) {
    SavingFixture f;
    f.model->setSelectedPhysicalDeviceIdentity(identity);
    simpleSaveSession(*f.model);
    EXPECT_TRUE(f.model->simplePendingSessionWrites().empty());
    EXPECT_TRUE(f.model->simpleSessionSaveTask().empty());
  }
  SavingFixture loading;
  loading.model->setSimpleSessionLoading(true);
  simpleSaveSession(*loading.model);
  EXPECT_TRUE(loading.model->simplePendingSessionWrites().empty());
  SavingFixture noWorkspace;
  noWorkspace.model->setWorkspaceURL(std::nullopt);
  simpleSaveSession(*noWorkspace.model);
  EXPECT_TRUE(noWorkspace.model->simplePendingSessionWrites().empty());
}

// The same choice is saved twice, first with the workspace refused, then accepted. The model is
// not changed in between, so file 4 in the written record shows that the refusal lost nothing.
TEST(SessionSaving, ARefusedWorkspaceKeepsTheSessionInMemoryUntilAnotherSaveWritesIt) {
  SavingFixture f;
  f.refuse = true;
  f.model->setSimpleSelectedFileIds({4});
  simpleSaveSession(*f.model);
  f.settle();
  ASSERT_TRUE(f.model->simpleSessionPersistenceIssue());
  EXPECT_TRUE(f.model->simpleSessionPersistenceIssue()->contains(QStringLiteral("Kies een map op een andere schijf.")));
  // The reason is shown as the global error too, with the same text.
  EXPECT_EQ(f.model->globalError(), f.model->simpleSessionPersistenceIssue());
  EXPECT_EQ(f.model->simplePendingSessionWrites().size(), 1u);
  // Not even the folder may be made in a workspace that was refused.
  EXPECT_FALSE(fs::exists(f.sessions()));

  f.refuse = false;
  simpleSaveSession(*f.model);
  f.settle();
  EXPECT_FALSE(f.model->simpleSessionPersistenceIssue());
  EXPECT_TRUE(f.model->globalError());  // the earlier message stays until something replaces it
  EXPECT_TRUE(f.model->simplePendingSessionWrites().empty());
  const auto session = saved(f.sessions() / (kIdentity.toStdString() + ".json"), {kIdentity, {}, {}});
  ASSERT_TRUE(session);
  EXPECT_EQ(session->selectedFiles.ids(), std::set<int>{4});
}

// "Alles" on a card of a million recordings and a million files: the record holds the runs, is
// written, and brings the whole choice back after a restart.
TEST(SessionSaving, AMillionChosenRecordingsAndFilesSaveAndComeBack) {
  SavingFixture f;
  std::set<int> million;
  // The ids rise, so end() is the right hint and each insert takes constant time.
  for (int id = 0; id < 1'000'000; ++id) million.insert(million.end(), id);
  f.model->setSimpleSelectedGroupIds(million);
  f.model->setSimpleSelectedFileIds(million);
  // A run of three and a lone id, so that both forms have to survive the round trip.
  f.model->setSimpleSelectedCarveIds({3, 4, 5, 70});
  simpleSaveSession(*f.model);
  f.settle();
  ASSERT_FALSE(f.model->simpleSessionPersistenceIssue()) << f.model->simpleSessionPersistenceIssue()->toStdString();
  const fs::path file = f.sessions() / (kIdentity.toStdString() + ".json");
  // Written one by one, the ids 0 to 999,999 would take 5,888,890 digits for each of the two
  // choices, already above the 4 MiB limit. As one run each they fit easily.
  EXPECT_LT(fs::file_size(file), 1'000u);

  // After the restart the choice has to come from the file.
  f.restart();
  f.run(simpleLoadSession(*f.model));
  EXPECT_EQ(f.model->simpleSelectedGroupIds(), million);
  EXPECT_EQ(f.model->simpleSelectedFileIds(), million);
  EXPECT_EQ(f.model->simpleSelectedCarveIds(), (std::set<int>{3, 4, 5, 70}));
  // The load's check of the outputs gives each chosen recording a waiting result and saves:
  // that record too is small enough to be written.
  f.settle([&] { return f.model->simpleSessionLoading(); });
  EXPECT_FALSE(f.model->simpleSessionPersistenceIssue());
  EXPECT_LT(fs::file_size(file), 1'000u);
}

// The counterpart of the million ids in one run: here storing runs saves nothing, and the size
// limit has to stop the write.
TEST(SessionSaving, AScatteredChoiceTooLargeToReadAgainIsAFailedWriteAndStaysInMemory) {
  SavingFixture f;
  std::set<int> scattered;
  // A step of 2 leaves no two neighbouring ids, so no runs form. 600,000 ids of seven digits and a
  // separator make 4,800,000 bytes, more than the 4,194,304 of 4 MiB.
  for (int id = 1'000'000; id < 2'200'000; id += 2) scattered.insert(scattered.end(), id);  // 8 bytes each
  f.model->setSimpleSelectedCarveIds(scattered);
  simpleSaveSession(*f.model);
  f.settle();
  ASSERT_TRUE(f.model->simpleSessionPersistenceIssue());
  EXPECT_TRUE(f.model->simpleSessionPersistenceIssue()->endsWith(QStringLiteral("De sessie is groter dan 4 MiB.")))
      << f.model->simpleSessionPersistenceIssue()->toStdString();
  // The whole choice still waits in memory, not a shortened one.
  EXPECT_EQ(f.model->simplePendingSessionWrites().begin()->second.selectedCarves.size(), 600'000u);
  EXPECT_FALSE(fs::exists(f.sessions() / (kIdentity.toStdString() + ".json")));
  // Later saves are still tried: a smaller choice is written.
  f.model->setSimpleSelectedCarveIds({1});
  // The earlier failure must not block this save, and its success also clears the issue.
  simpleSaveSession(*f.model);
  f.settle();
  EXPECT_FALSE(f.model->simpleSessionPersistenceIssue());
  EXPECT_TRUE(saved(f.sessions() / (kIdentity.toStdString() + ".json"), {kIdentity, {}, {}}));
}

// The test file system counts flushes, syncs and renames and can be told to fail a step. The order
// of the cases matters: the first write succeeds and leaves the record that the failed flush must
// not replace.
TEST(SessionFileWriting, FlushesBeforeTheRenameAndLeavesTheOldRecordOnAnyFailure) {
  test_support::ScratchDir scratch;
  RecoverySession first;
  first.sourceIdentity = kIdentity;
  RecoverySession second = first;
  // One group more than the first record, so comparing contents tells which of the two is on disk.
  second.selectedGroups = {9};
  // Through a link in the path: the folder is made where the link leads.
  fs::create_directory(scratch.path() / "real");
  fs::create_directory_symlink(scratch.path() / "real", scratch.path() / "link");
  const fs::path file = scratch.path() / "link" / "a" / "b" / "s.json";
  platform::TestFileSystem disk;
  ASSERT_TRUE(writeRecoverySessionFile(file, first, disk).ok());
  EXPECT_TRUE(fs::is_regular_file(scratch.path() / "real" / "a" / "b" / "s.json"));
  EXPECT_EQ(disk.full_flushes, 1);
  EXPECT_EQ(disk.directory_syncs, 1);

  disk.full_flush_errno = EIO;
  EXPECT_FALSE(writeRecoverySessionFile(file, second, disk).ok());
  EXPECT_EQ(saved(file, {kIdentity, {}, {}}), first);
  // The one rename counted is that of the first, successful write.
  EXPECT_EQ(disk.ordinary_renames, 1) << "renamed although the flush failed";
  disk.full_flush_errno = 0;
  // The file flush works again, so the folder's sync alone has to make this write fail.
  disk.sync_directory_errno = EIO;
  EXPECT_FALSE(writeRecoverySessionFile(file, second, disk).ok()) << "a folder that was not flushed is a failure";
  disk.sync_directory_errno = 0;
  // Counts the folder's entries: after one good and two failed writes only s.json may be there.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
      << "a temporary file was left";

  const fs::path fifo = scratch.path() / "fifo.json";
  // A pipe stands where the record should go. It must be refused and left in place; a plain
  // blocking open for writing would also hang here, as nobody reads from it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(writeRecoverySessionFile(fifo, first, disk).ok());
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace session_saving_cases
}  // namespace
}  // namespace app
