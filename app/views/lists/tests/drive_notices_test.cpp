// The drive notices, offscreen: volume names from mount tables given as text (octal escapes, an
// exact source, the first mount of a device) and, as root, from the real table with ext4 on a
// loop device; the read-only notice freeing one volume at a time through a recorded release
// that ends when the test says; the connection advice worked out at every 10 s tick of a clock
// the test moves, and taking no room when empty.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>

#include <fcntl.h>

#include <filesystem>
#include <map>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/views/lists/drive_notices.h"
#include "app/work/wizard/wizard.h"
#include "app/tests/support/task_runs.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace drive_notices_cases {

namespace fs = std::filesystem;

platform::TestMountTable tableOf(std::string_view mountinfo) {
  platform::TestMountTable table;
  auto parsed = platform::linux_disk::parse_mountinfo(mountinfo);
  EXPECT_TRUE(parsed.ok());
  if (parsed) table.mounts = *parsed;
  return table;
}

const char* kMountinfo =
    "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "101 22 8:17 / /media/u/CARD\\040A rw,nosuid - exfat /dev/sdb1 rw\n"
    "102 22 8:17 / /media/u/second rw,nosuid - exfat /dev/sdb1 rw\n"
    "103 22 8:33 / /media/u/sdc10 rw - vfat /dev/sdc10 rw\n"
    "104 22 8:49 / /media/u/line\\012break rw - vfat /dev/sdd1 rw\n";

TEST(MountedVolumeName, NamesTheFirstMountOfExactlyThatDevice) {
  const platform::TestMountTable table = tableOf(kMountinfo);
  struct Row {
    const char* device;
    std::optional<QString> name;
  };
  const Row rows[] = {
      {"sdb1", QStringLiteral("CARD A")},            // octal escape decoded; the first of two mounts
      {"sda1", QStringLiteral("/")},                 // the root has no last component: itself
      {"sdc1", std::nullopt},                        // sdc10 is another device
      {"sdd1", QStringLiteral("line\uFFFDbreak")},  // a line break never reaches the interface
      {"disk5s1", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(app::MountedVolumeName::of(QString::fromLatin1(row.device), table), row.name) << row.device;
}

TEST(MountedVolumeName, NamesALoopMountedExt4VolumeFromTheRealTable) {
  if (::geteuid() != 0) GTEST_SKIP() << "a loop device and a mount need root";
  for (const char* tool : {"losetup", "mkfs.ext4"})
    if (!tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
  test_support::ScratchDir dir;
  const std::string image = dir.file("card.img");
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 8 << 20), 0);
  ::close(fd);
  ASSERT_TRUE(run_tool({"mkfs.ext4", "-q", "-F", image}));
  std::string why;
  auto loop = test_support::LoopDevice::attach(image, why, true);
  if (!loop) GTEST_SKIP() << why;
  const fs::path point = dir.path() / "CARD";
  fs::create_directories(point);
  if (::mount(loop->path().c_str(), point.c_str(), "ext4", MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "the ext4 image could not be mounted here";
  const QString device = QString::fromStdString(fs::path(loop->path()).filename().string());
  const auto name = app::MountedVolumeName::of(device);
  ::umount2(point.c_str(), MNT_DETACH);
  EXPECT_EQ(name, QStringLiteral("CARD"));
}

struct Fixture {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
};

// A release that records its volume and ends when the test moves the clock past 5 s.
app::Task<void> slowRelease(app::AppModel&, QString volume, std::vector<QString>* calls) {
  calls->push_back(volume);
  co_await app::sleep_for(std::chrono::seconds(5));
}

TEST(ReadOnlyDrivesNotice, NamesEachVolumeAndFreesOneAtATime) {
  Fixture f;
  const platform::TestMountTable table = tableOf(kMountinfo);
  std::vector<QString> calls;
  app::ReadOnlyDrivesNotice notice(
      f.model, [&calls](app::AppModel& m, QString v) { return slowRelease(m, std::move(v), &calls); }, &table);
  EXPECT_TRUE(notice.sentences().isEmpty());
  f.model.setReadOnlyWindowVolumes({QStringLiteral("sdb1"), QStringLiteral("disk5s1")});
  const QString sentence = "%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.";
  ASSERT_EQ(notice.sentences(), (QStringList{app::localized(sentence.toUtf8().constData(), QStringLiteral("CARD A")),
                                             app::localized(sentence.toUtf8().constData(), QStringLiteral("disk5s1"))}));
  auto buttons = notice.buttons();
  buttons[0]->click();
  EXPECT_EQ(notice.freeing(), QStringLiteral("sdb1"));
  for (QPushButton* button : notice.buttons()) EXPECT_FALSE(button->isEnabled());
  buttons[1]->click();
  EXPECT_EQ(calls, std::vector<QString>{QStringLiteral("sdb1")}) << "one release at a time";

  // The release fails (the model keeps its list): the buttons come back.
  f.scheduler.advance(std::chrono::seconds(5));
  ASSERT_TRUE(serveUntil([&] { return !notice.freeing(); }));
  for (QPushButton* button : notice.buttons()) EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(notice.sentences().size(), 2);
  // The model drops a freed volume: it leaves the notice.
  f.model.setReadOnlyWindowVolumes({QStringLiteral("disk5s1")});
  EXPECT_EQ(notice.sentences().size(), 1);
}

TEST(ConnectionAdviceLines, TakesNoRoomWhenEmptyAndFollowsTheClockEveryTenSeconds) {
  Fixture f;
  const std::string disk(64, 'a');
  app::PhysicalDeviceDescriptor device;
  device.identitySha256 = disk;
  device.sizeBytes = 1'000'000'000'000;
  f.model.setPhysicalDevices({device});
  f.model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(disk));
  app::ConnectionAdviceLines lines(f.model);
  EXPECT_TRUE(lines.lines().isEmpty());
  EXPECT_TRUE(lines.isHidden()) << "no advice, no view";

  // A running scan that read once and then nothing: from 45 s on its reading counts as slow at
  // most 256 MiB over the silence, and from 180 s on it stands still.
  helper_protocol::HelperPhysicalScanStatusResponse scan;
  scan.jobId = "scan-1";
  scan.physicalDeviceIdentitySha256 = disk;
  scan.state = "running";
  scan.phase = "full_hash_and_braw_scan";
  scan.phaseTotalBytes = 1'000'000'000'000;
  scan.phaseCompletedBytes = 1'000'000;
  f.model.setPhysicalScanJobs({scan});
  app::observeScanStatus(f.model, scan, f.scheduler.wallNow());
  lines.setTicking(true);
  std::map<int, QStringList> seen;  // seconds → lines, at each tick
  for (int tick = 1; tick <= 18; ++tick) {
    const int before = lines.evaluations();
    f.scheduler.advance(std::chrono::seconds(10));
    ASSERT_TRUE(serveUntil([&] { return lines.evaluations() > before; })) << "tick " << tick;
    seen[tick * 10] = lines.lines();
  }
  EXPECT_TRUE(seen[40].isEmpty());
  EXPECT_EQ(seen[50], QStringList{app::ConnectionAdvice::slowReading(268'435'456.0 / 50).text()})
      << "the advice grew between ticks, with no model change";
  EXPECT_EQ(seen[170], QStringList{app::ConnectionAdvice::slowReading(268'435'456.0 / 170).text()});
  EXPECT_EQ(seen[180], QStringList{app::ConnectionAdvice::standsStill(180).text()});
  EXPECT_FALSE(lines.isHidden());
  EXPECT_EQ(lines.accessibleName(), lines.lines().front());

  lines.setTicking(false);
  const int stopped = lines.evaluations();
  f.scheduler.advance(std::chrono::seconds(60));
  QCoreApplication::processEvents();
  EXPECT_EQ(lines.evaluations(), stopped);
}

}  // namespace drive_notices_cases
}  // namespace
}  // namespace app_test
