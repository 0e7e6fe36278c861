// The disk step and the restore step in a real window of 1300 × 860 with the common window
// look: the disk step with no disk, with three disks (one chosen and protected) and with a failed
// search that can resume; the restore step while restoring with a pause asked, and after the
// restore with its three cards and the closing buttons. The screenshots simple-*.png are kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/model/app_model.h"
#include "app/views/wizard/disk_step.h"
#include "app/views/wizard/restore_step.h"
#include "support/picture_fixtures.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace on_display_simple_steps_cases {

using State = app::SimpleRestoreResult::State;

// Both tests put one wizard step in a real window and drive it through the model alone: they set
// model values, wait a few tens of milliseconds for the step to follow, then check its widgets and
// keep a picture. The actions handed to the steps do nothing, so no disk is read and no search
// starts. The disk test shows its step first and then changes the model under it; the restore test
// fills the model before it makes the step. Later pictures build on the state earlier ones left
// behind.
struct Window {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  // Declared after the model, so it is destroyed first and takes the step inside it down while the
  // model it refers to still exists.
  QWidget window;
  QVBoxLayout* column;

  Window() {
    window.setWindowTitle(QStringLiteral("Reelkeep"));
    column = new QVBoxLayout(&window);
    column->setContentsMargins(32, 28, 32, 28);
    app::reelkeepWindow(window);
    window.resize(1300, 860);
  }
  void show(QWidget* page) {
    // The layout gives the page the window as its parent, so the window deletes it; that is why
    // the tests make their steps with a plain new and never delete them.
    column->addWidget(page);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Exposure only says the window is on screen; the extra 50 ms lets pending layout and painting
    // finish before a picture is taken.
    QTest::qWait(50);
  }
};

// Every action is filled in, so the step has something to call for each. Only the first stays
// running: it sleeps in rounds of 60 seconds and ends when a sleep reports false, while the other
// tasks finish at once.
app::SimpleDiskStep::Actions idleActions() {
  app::SimpleDiskStep::Actions a;
  a.keepConnectWindowOpen = [](app::AppModel&) -> app::Task<void> {
    for (;;) {  // until cancelled
      const bool slept = co_await app::sleep_for(std::chrono::seconds(60));
      if (!slept) break;
    }
  };
  a.refreshDevices = [](app::AppModel&) -> app::Task<void> { co_return; };
  a.selectDevice = [](app::AppModel&, const app::PhysicalDeviceDescriptor&) {};
  a.releaseProtection = [](app::AppModel&, app::PhysicalDeviceDescriptor) -> app::Task<void> { co_return; };
  a.resumeScan = [](app::AppModel&, QString) -> app::Task<void> { co_return; };
  a.search = [](app::AppModel&) -> app::Task<void> { co_return; };
  a.chooseImage = [](app::AppModel&) {};
  return a;
}

// The identity is the mark repeated 64 times, the length of a SHA-256 in hex, so a test can name a
// disk by one letter: 'a' becomes 64 times "a". Sizes are decimal, 512'000'000'000 bytes being 512
// GB.
app::PhysicalDeviceDescriptor disk(char mark, const char* name, const char* media, uint64_t bytes) {
  app::PhysicalDeviceDescriptor device;
  device.identitySchema = 1;
  device.identitySha256 = std::string(64, mark);
  device.deviceIdentifier = name;
  device.blockDevicePath = std::string("/dev/") + name;
  device.mediaName = media;
  device.sizeBytes = bytes;
  return device;
}

// Puts a protected install location and an engine in the model before the step is made. The test
// later expects an enabled search button, and these two are part of the state it expects that in.
void readyForSearch(app::AppModel& model) {
  app::InstallLocation location;
  location.place = app::InstallLocation::Place::applicationsFolder;
  location.bundleProtected = true;
  model.setInstallLocation(location);
  app::EngineDescriptor engine;
  engine.engine.executable = "/opt/Reelkeep.app/Contents/MacOS/dovrin";
  engine.engine.sha256 = std::string(64, 'e');
  engine.provenance = "app_bundle";
  model.setEngineDescriptor(engine);
}

TEST(OnDisplaySimpleSteps, TheDiskStepWithoutADiskWithThreeAndAfterAFailedSearch) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Window w;
  readyForSearch(w.model);
  auto* step = new app::SimpleDiskStep(w.model, idleActions());
  w.show(step);
  EXPECT_NE(step->emptyState(), nullptr);
  EXPECT_FALSE(saveScreenshot(w.window, QStringLiteral("simple-disk-step-no-disk")).empty());

  // One name in Arabic and one of 300 characters without a space: both stay inside the list.
  const std::string longName = "SanDiskExtremePRO" + std::string(283, 'X');
  w.model.setPhysicalDevices({disk('a', "sdb", "CFexpress 512 GB", 512'000'000'000),
                              disk('b', "sdc", "بطاقة الذاكرة", 2'000'000'000'000),
                              disk('c', "sdd", longName.c_str(), 256'000'000'000)});
  // The same 64 letters that disk('a') stored, so this chooses the first of the three. The next
  // line protects that same identity, which is what brings up the protection panel for the chosen
  // disk.
  w.model.setSelectedPhysicalDeviceIdentity(QString(64, QChar('a')));
  w.model.setProtectedSourceIdentities({QString(64, QChar('a'))});
  QTest::qWait(50);
  EXPECT_NE(step->protectionPanel(), nullptr);
  EXPECT_TRUE(step->searchButton().isEnabled());
  EXPECT_EQ(w.window.width(), 1300) << "a long name does not widen the window";
  EXPECT_FALSE(saveScreenshot(w.window, QStringLiteral("simple-disk-step-three-disks-protected")).empty());

  // The failed search carries the identity of disk 'a', still chosen and protected from the
  // picture before, so the step can tie it to that disk; failed together with resumable is what
  // the resume button is expected for.
  helper_protocol::HelperPhysicalScanStatusResponse scan;
  scan.jobId = "0f0e0d0c-0b0a-4908-8706-050403020100";
  scan.state = "failed";
  scan.resumable = true;
  scan.errorCode = "source_disconnected";
  scan.physicalDeviceIdentitySha256 = std::string(64, 'a');
  w.model.setPhysicalScanJobs({scan});
  QTest::qWait(50);
  EXPECT_NE(step->resumeButton(), nullptr);
  EXPECT_FALSE(saveScreenshot(w.window, QStringLiteral("simple-disk-step-failed-resumable")).empty());
}

// Scales a frame to 144 pixels high, keeping its proportions, and encodes it as JPEG in memory.
// The buffer has to be open for writing before save() and writes straight into bytes, so the array
// is complete when it is returned.
QByteArray thumbnail(int frame) {
  const QImage picture = panFrame(frame).scaledToHeight(144);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG");
  return bytes;
}

TEST(OnDisplaySimpleSteps, TheRestoreStepWhileRestoringAndAfterwards) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Window w;
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups;
  for (int id = 1; id <= 6; ++id) {
    helper_protocol::HelperPhysicalScanGroupSummary group;
    group.groupId = id;
    group.width = 6144;
    group.height = 3240;
    groups.push_back(group);
  }
  w.model.setSimpleAllGroups(groups);
  app::model_rows::RestoreResults results;
  // Indexed by id - 1, since the groups count from 1: videos 1 and 2 are restored, 3 is being
  // checked, 4 rebuilt, and 5 and 6 wait. One picture thus holds each of these states.
  const State states[] = {State::restored, State::restored, State::checking, State::rebuilding, State::waiting,
                          State::waiting};
  for (int id = 1; id <= 6; ++id) {
    app::SimpleRestoreResult r;
    r.state = states[id - 1];
    if (r.state == State::restored) {
      // A different length for each video: 75.4 s for the first and 150.8 s for the second.
      r.durationSeconds = 75.4 * id;
      r.frameRate = 23.976;
      // The digit of the id repeated 64 times, so video 2 gets 64 times "2". This gives a digit
      // only while ids stay below 10.
      r.outputSha256 = QString(64, QChar('0' + id));
      r.outputPath = QStringLiteral("/media/doel/Reelkeep/A001_C00%1.braw").arg(id);
      r.thumbnails = {thumbnail(0), thumbnail(4), thumbnail(8)};
    }
    results[id] = r;
  }
  w.model.setSimpleDetail(QStringLiteral("Video 3 van 6: controleren met de officiële SDK"));
  w.model.setSimpleRestoring(true);
  w.model.setSimpleResults(results);
  // Set while the restore still runs: a pause has been asked for but has not taken effect, so the
  // pause button must be disabled against a second request.
  w.model.setSimpleRestoreStopRequested(true);
  auto* step = new app::SimpleRestoreStep(w.model, [](const std::filesystem::path&) {});
  w.show(step);
  EXPECT_FALSE(step->pauseButton().isEnabled());
  EXPECT_FALSE(saveScreenshot(w.window, QStringLiteral("simple-restore-step-pause-asked")).empty());

  // This map is the test's own copy; the step sees these edits only once setSimpleResults passes
  // the whole map on below. Then 1, 2 and 4 are restored, 3 has failed and 5 and 6 still wait.
  results[3].state = State::failed;
  results[3].detail = QStringLiteral("De schijf gaf een leesfout op blok 1.204.332.");
  results[3].technicalDetail = QStringLiteral("read(2) at 0x47c9b6000: EIO");
  results[4].state = State::restored;
  // 3725 seconds is 1 hour, 2 minutes and 5 seconds, so a length past the hour is drawn too. This
  // result gets neither thumbnails nor an output path, unlike the first two.
  results[4].durationSeconds = 3725;
  results[4].frameRate = 25;
  results[4].outputSha256 = QString(64, QChar('f'));
  w.model.setSimpleResults(results);
  app::SimpleFileRestoreSummary summary;
  summary.requested = 3;
  summary.copied = 2;
  summary.rebuilt = 2;
  summary.notes = {QStringLiteral("2 opnamen zijn opnieuw opgebouwd uit hun beelden.")};
  summary.failures = {QStringLiteral("IMG_4012.JPG kon niet worden gelezen.")};
  summary.destination = QStringLiteral("/media/doel/Reelkeep");
  w.model.setSimpleFileRestoreSummary(summary);
  w.model.setSimpleRebuildsLeftOut(1);
  // Switched off last, so the results, the summary and the count of rebuilds left out are all in
  // the model when the step turns to its finished state.
  w.model.setSimpleRestoring(false);
  QTest::qWait(80);
  ASSERT_NE(step->rebuiltCard(), nullptr);
  ASSERT_NE(step->copiedCard(), nullptr);
  EXPECT_TRUE(step->revealButton().isVisible());
  EXPECT_TRUE(step->retryButton().isVisible());
  EXPECT_FALSE(saveScreenshot(w.window, QStringLiteral("simple-restore-step-finished")).empty());
}

}  // namespace on_display_simple_steps_cases
}  // namespace
}  // namespace app_test
