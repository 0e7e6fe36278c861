// Loading a saved session back: the rules that turn saved previews and outcomes into live
// state, the digest of a restored output (which must never block or run without end), and a
// session saved, the model made anew and the session loaded with its outputs checked again, also
// when the outputs' volume goes away during the check.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/work/sessions/session_loading.h"
#include "app/work/sessions/session_saving.h"
#include "common/sha256.h"
#include "session_fixture.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace session_loading_cases {

using namespace session_test;
using State = SimpleRestoreResult::State;
using Phase = SimplePreviewStatus::Phase;

// Saved state is checked at three levels: the pure rules that map a saved outcome or preview to
// its live form, the digest of a single output, and whole round trips through SavingFixture. A
// round trip saves and settles, replaces the model, then runs simpleLoadSession, which returns
// while the outputs are still being digested. Until that check confirms it, a restored output
// comes back as waiting; afterwards it is either restored or its group is selected again. Tests
// that need the final state therefore settle on simpleSessionLoading as well.
const QString kInterrupted = QStringLiteral(
    "Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.");

TEST(SessionLoadingRules, SavedOutcomesAndPreviewsComeBackAsTheWizardMayTrustThem) {
  struct Case {
    State saved;
    State back;
    bool interrupted;
  };
  // The three states of work in progress fall back to waiting and get the interruption text.
  // Restored becomes waiting too, because its file hasn't been checked yet, but it was not
  // interrupted and keeps its own detail. Failed stays as it was.
  for (const Case& c : {Case{State::waiting, State::waiting, false}, Case{State::extracting, State::waiting, true},
                        Case{State::rebuilding, State::waiting, true}, Case{State::checking, State::waiting, true},
                        Case{State::restored, State::waiting, false}, Case{State::failed, State::failed, false}}) {
    const SimpleRestoreResult r =
        restoredRestoreResult({c.saved, QStringLiteral("oud"), QStringLiteral("technisch")});
    EXPECT_EQ(r.state, c.back) << SimpleRestoreResult::rawValue(c.saved);
    EXPECT_EQ(r.detail, c.interrupted ? kInterrupted : QStringLiteral("oud"));
    EXPECT_EQ(r.technicalDetail, QStringLiteral("technisch"));
    EXPECT_FALSE(r.outputPath || r.outputSha256);
  }

  // A fixed moment passed in from outside lets the test compare updatedAt exactly.
  const DocumentDate now = DocumentDate(std::chrono::seconds(2'000'000'000));
  SimplePreviewStatus decoding;
  decoding.phase = Phase::decoding;
  decoding.sampleCount = 4;
  const SimplePreviewStatus back = restoredPreviewStatus(decoding, now);
  EXPECT_EQ(back.phase, Phase::cancelled);
  EXPECT_EQ(back.updatedAt, now);
  EXPECT_EQ(back.sampleCount, 4);
  EXPECT_EQ(savedPreviewError(back), QStringLiteral(
      "Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden."));
  SimplePreviewStatus available = decoding;
  available.phase = Phase::available;
  available.detail = QStringLiteral("klaar");
  // Comparing the whole value shows that a finished preview isn't stamped with the new time
  // either, unlike the interrupted one above.
  EXPECT_EQ(restoredPreviewStatus(available, now), available);
  EXPECT_FALSE(savedPreviewError(available));
  SimplePreviewStatus failedWithout = available;
  failedWithout.phase = Phase::failed;
  failedWithout.detail.reset();
  // A failed preview without a detail yields no error text, so callers can't take a missing error
  // to mean success.
  EXPECT_FALSE(savedPreviewError(failedWithout));
}

TEST(OutputDigest, OnlyARegularFileUpToItsSizeAndNeverBlocking) {
  test_support::ScratchDir scratch;
  // Three MiB and five bytes: larger than one read is likely to be and not a round size, so a
  // digest that drops the tail comes out wrong.
  const std::string bytes(3 * 1024 * 1024 + 5, 'x');
  const fs::path intact = scratch.write("intact.braw", bytes);
  const CancellationToken token;
  EXPECT_EQ(outputSha256(intact, token), common::sha256_hex(bytes));
  std::string changed = bytes;
  // One byte changed at offset 2 MiB, with the length kept, so the size can't give the change away
  // and a digest of just the beginning would miss it.
  changed[2 * 1024 * 1024] = 'y';
  EXPECT_NE(outputSha256(scratch.write("changed.braw", changed), token), common::sha256_hex(bytes));
  EXPECT_FALSE(outputSha256(scratch.path() / "gone.braw", token));
  // A plain open of a FIFO for reading waits until someone opens it for writing. Nobody does here,
  // so a digest that opened it that way would hang the test.
  ASSERT_EQ(::mkfifo((scratch.path() / "fifo.braw").c_str(), 0600), 0);
  EXPECT_FALSE(outputSha256(scratch.path() / "fifo.braw", token));
  // /dev/zero has no end, so reading it until the end would go on forever. It is tried through a
  // link and then directly, which shows that the device is refused for what it is and not just
  // because of the link.
  fs::create_symlink("/dev/zero", scratch.path() / "zero.braw");
  EXPECT_FALSE(outputSha256(scratch.path() / "zero.braw", token));
  EXPECT_FALSE(outputSha256("/dev/zero", token));
  // The target is the file that was digested successfully above, so the refusal can come only from
  // the link.
  fs::create_symlink(intact, scratch.path() / "link.braw");
  EXPECT_FALSE(outputSha256(scratch.path() / "link.braw", token)) << "a final link is not followed";
  const CancellationToken cancelled;
  cancelled.cancel();
  EXPECT_FALSE(outputSha256(intact, cancelled));
}

TEST(SessionLoading, SavedSessionComesBackAfterARestartWithItsOutputsCheckedAgain) {
  SavingFixture f;
  f.withScan();
  const fs::path outputs = f.scratch.path() / "dest";
  fs::create_directories(outputs);
  const std::string clip = "recording";
  std::ofstream(outputs / "intact.braw") << clip;
  std::ofstream(outputs / "deleted.braw") << clip;
  ASSERT_EQ(::mkfifo((outputs / "fifo.braw").c_str(), 0600), 0);
  // All three restored results claim this same digest. The content written to deleted.braw matched
  // it too, so that group is lost because its file is gone, not because of a wrong digest.
  const QString digest = QString::fromStdString(common::sha256_hex(clip));
  auto restored = [&](const char* name) {
    SimpleRestoreResult r;
    r.state = State::restored;
    r.detail = QStringLiteral("Hersteld");
    r.outputPath = QString::fromStdString((outputs / name).string());
    r.outputSha256 = digest;
    return r;
  };
  SimpleRestoreResult checking;
  checking.state = State::checking;
  // One group for each way back: 1 has an intact output, 2 will lose its file, 3 points at a FIFO,
  // and 4 was interrupted while checking.
  f.model->setSimpleResults({{1, restored("intact.braw")}, {2, restored("deleted.braw")},
                             {3, restored("fifo.braw")}, {4, checking}});
  f.model->setSimpleSelectedGroupIds({8});
  f.model->setSimpleSelectedFileIds({20, 21});
  SimplePreviewStatus reading;
  reading.phase = Phase::reading;
  f.model->setSimplePreviewStatuses({{8, reading}});
  simpleSaveSession(*f.model);
  f.settle();
  // Removed after the save has settled, so the record still lists this output and it is the check
  // on loading that has to find it missing.
  fs::remove(outputs / "deleted.braw");

  f.restart();
  // The scan must be set before loading: it decides which record is looked for and whether the
  // record's owner fits.
  f.withScan();
  f.run(simpleLoadSession(*f.model));
  // The run above ends when the load returns, with the outputs still being checked. This waits for
  // that check and for the save that follows it.
  f.settle([&] { return f.model->simpleSessionLoading(); });

  const auto& m = *f.model;
  EXPECT_EQ(m.simpleLoadedSessionKey(), kIdentity + QStringLiteral("|") + QString::fromStdString(kJob));
  // Group 8 was selected before. Groups 2 and 3 join it because their outputs could not be
  // confirmed. Group 4 is also waiting, but it had no output to lose and isn't selected.
  EXPECT_EQ(m.simpleSelectedGroupIds(), (std::set<int>{2, 3, 8}));
  EXPECT_EQ(m.simpleSelectedFileIds(), (std::set<int>{20, 21}));
  EXPECT_EQ(m.simpleResults().at(1).state, State::restored);
  EXPECT_EQ(m.simpleResults().at(1).outputSha256, digest);
  EXPECT_EQ(m.simpleResults().at(2).state, State::waiting);
  // The old detail stays although the state went back to waiting, so the state and not the text
  // tells whether an output counts.
  EXPECT_EQ(m.simpleResults().at(2).detail, QStringLiteral("Hersteld"));
  EXPECT_EQ(m.simpleResults().at(4).detail, kInterrupted);
  // Group 8 was selected and had no saved result; it gets a default one, so each selected group
  // has an entry.
  EXPECT_EQ(m.simpleResults().at(8), SimpleRestoreResult());
  EXPECT_EQ(m.simpleCompletedOutputs().size(), 1u);
  EXPECT_TRUE(m.simpleCompletedOutputs().contains(1));
  EXPECT_EQ(m.simplePreviewStatuses().at(8).phase, Phase::cancelled);
  EXPECT_TRUE(m.simplePreviewErrors().contains(8));
  EXPECT_EQ(m.notice(), QStringLiteral("Vorige selectie hersteld. Controleer de bestemming en ga verder."));

  // The checked state was saved again: the FIFO and the deleted file are no outputs any more.
  const fs::path file = f.sessions() / (kIdentity.toStdString() + "." + common::sha256_hex(kJob) + ".json");
  const auto again = saved(file, {kIdentity, QString::fromStdString(kJob), QString(64, QLatin1Char('e'))});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->outputs.size(), 1u);
  EXPECT_EQ(again->selectedGroups.ids(), (std::set<int>{2, 3, 8}));

  // Loading the same record again changes nothing.
  f.model->setNotice(std::nullopt);
  // The notice was cleared first, so if one is present afterwards, this second load must have set
  // it.
  f.run(simpleLoadSession(*f.model));
  EXPECT_FALSE(f.model->notice());
}

TEST(SessionLoading, ARecordOfAnotherScanOrWithoutOneIsPassedOver) {
  SavingFixture f;
  f.model->setSimpleSelectedGroupIds({5});
  simpleSaveSession(*f.model);  // the disk record, without a scan
  f.settle();
  f.restart();
  f.withScan();  // a scan is current now: the disk record has no scan id and is refused
  f.run(simpleLoadSession(*f.model));
  // No key is set, so the refused record doesn't count as loaded, and group 5 from it doesn't
  // reach the selection.
  EXPECT_FALSE(f.model->simpleLoadedSessionKey());
  EXPECT_TRUE(f.model->simpleSelectedGroupIds().empty());
}


TEST(SessionLoading, AnotherDiskChosenWhileOutputsAreCheckedStopsTheCheckWithoutClearingOrSaving) {
  SavingFixture f;
  const fs::path output = f.scratch.path() / "A001.braw";
  std::ofstream(output) << "recording";
  SimpleRestoreResult restored;
  restored.state = State::restored;
  restored.outputPath = QString::fromStdString(output.string());
  restored.outputSha256 = QString::fromStdString(common::sha256_hex("recording"));
  f.model->setSimpleResults({{1, restored}});
  simpleSaveSession(*f.model);
  f.settle();
  // A recording whose digest takes long (sparse, 1 GiB), so that the check is surely still
  // running when the other disk is chosen, however quick the machine.
  fs::resize_file(output, uintmax_t{1} << 30);

  f.restart();
  f.run(simpleLoadSession(*f.model));  // the check now waits for the output's digest
  ASSERT_TRUE(f.model->simpleSessionLoading());
  // Another identity than the fixture's, which is made of 'c', so the running check no longer
  // belongs to the chosen disk.
  f.model->setSelectedPhysicalDeviceIdentity(QString(64, QLatin1Char('d')));
  // Events are pumped for a fixed 300 ms to give a wrong clearing or save the chance to show.
  // Settling on simpleSessionLoading would not work here: the flag stays set, so it would run into
  // its time limit and fail.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

  EXPECT_TRUE(f.model->simpleSessionLoading()) << "left to the reset of the newer choice";
  // Still waiting, as it was loaded: the stopped check neither confirmed the output nor judged it
  // lost.
  EXPECT_EQ(f.model->simpleResults().at(1).state, State::waiting);
  EXPECT_TRUE(f.model->simplePendingSessionWrites().empty()) << "nothing saved";
  EXPECT_TRUE(f.model->simpleSessionSaveTask().empty());
}

// The outputs' volume goes away in the middle of the check: what was confirmed stays
// restored, what can no longer be reached is restored again, and the check still ends and saves.
TEST(SessionLoading, AnOutputVolumeUnmountedDuringTheCheckEndsItWithTheRestSelectedAgain) {
  if (::geteuid() != 0) GTEST_SKIP() << "a loop device and a mount need root";
  for (const char* tool : {"losetup", "mkfs.ext4"})
    if (!tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
  SavingFixture f;
  const std::string image = f.scratch.file("outputs.img");
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // An 8 MiB image, sparse until mkfs.ext4 writes to it. The descriptor is closed before the tool
  // opens the file.
  ASSERT_EQ(::ftruncate(fd, 8 << 20), 0);
  ::close(fd);
  ASSERT_TRUE(run_tool({"mkfs.ext4", "-q", "-F", image}));
  std::string why;
  auto loop = test_support::LoopDevice::attach(image, why, true);
  if (!loop) GTEST_SKIP() << why;
  const fs::path point = f.scratch.path() / "DEST";
  fs::create_directories(point);
  if (::mount(loop->path().c_str(), point.c_str(), "ext4", 0, nullptr) != 0)
    GTEST_SKIP() << "the ext4 image could not be mounted here";
  bool mounted = true;
  const auto unmount = [&] {
    // MNT_DETACH takes the mount out of the tree at once, even while a file on it is open for its
    // digest; a plain unmount would fail as busy. The flag is cleared only when the call succeeds,
    // so later calls do nothing after a success and try again after a failure.
    if (mounted) mounted = ::umount2(point.c_str(), MNT_DETACH) != 0;
  };
  // Unmounts on every way out of the test, including a failed ASSERT, which returns early. It is
  // declared after the fixture and the loop device and so is destroyed before them: the mount goes
  // first, then the device, then the scratch folder holding the image.
  struct Unmount {
    std::function<void()> run;
    ~Unmount() { run(); }
  } atEnd{unmount};

  const std::string clip = "recording";
  std::map<int, SimpleRestoreResult> results;
  for (const int id : {1, 2}) {
    const fs::path output = point / ("A00" + std::to_string(id) + ".braw");
    std::ofstream(output) << clip;
    SimpleRestoreResult r;
    r.state = State::restored;
    r.outputPath = QString::fromStdString(output.string());
    r.outputSha256 = QString::fromStdString(common::sha256_hex(clip));
    results[id] = r;
  }
  f.model->setSimpleResults(results);
  simpleSaveSession(*f.model);
  f.settle();

  f.restart();
  // Outputs are checked by ascending group: the volume goes once the first is confirmed.
  f.model->subscribe({AppModelProperty::simpleResults}, f.model.get(), [&] {
    const auto& now = f.model->simpleResults();
    // The results also change when the session is loaded, but group 1 is still waiting then. The
    // condition first holds once its digest has been confirmed, with group 2 still to be decided.
    // The subscription is made on the model created by restart, since the old one is gone.
    if (now.contains(1) && now.at(1).state == State::restored) unmount();
  });
  f.run(simpleLoadSession(*f.model));
  f.settle([&] { return f.model->simpleSessionLoading(); });
  // Proves that the volume really went away, so that group 2 was not lost for some other reason.
  EXPECT_FALSE(mounted);
  EXPECT_EQ(f.model->simpleResults().at(1).state, State::restored);
  // Group 1 isn't selected again although its file can no longer be reached either: it was
  // confirmed before the volume went away.
  EXPECT_EQ(f.model->simpleSelectedGroupIds(), std::set<int>{2});
  EXPECT_EQ(f.model->simpleCompletedOutputs().size(), 1u);
  // No scan is set in this test, so the record is the disk's own: the file name is the identity
  // alone and the owner's scan fields are empty.
  const auto again = saved(f.sessions() / (kIdentity.toStdString() + ".json"), {kIdentity, {}, {}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->selectedGroups.ids(), std::set<int>{2});
}

}  // namespace session_loading_cases
}  // namespace
}  // namespace app
