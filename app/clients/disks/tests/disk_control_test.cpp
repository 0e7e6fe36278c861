/*
 * Drives app::DiskControl with a scripted program installed as udisksctl and a made-up list of
 * disks, and checks which commands it starts and which reason it reports. A test builds a fixture,
 * writes the program's steps with scenario() before calling run(), then compares the outcome, the
 * recorded argument lines from runs() and the state of the temporary folder. Everything lies in
 * one scratch folder per fixture, so cases do not see each other's records. The last test runs the
 * installed udisksctl instead and skips itself where that is absent or a daemon answers.
 */
#include "app/clients/disks/disk_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/bundle_builders.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace disk_control_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The disks a request sees: sdz with two partitions, sdz1 mounted and sdz2 not, both with a
// file system, and sdz3 without one.
class ListedDisks final : public platform::DiskTool {
 public:
  common::Result<platform::DiskList> list_physical() const override {
    platform::ListedDisk disk;
    disk.device_identifier = "sdz";
    disk.volumes = {volume("sdz1", "/media/user/CARD"), volume("sdz2", std::nullopt), volume("sdz3", std::nullopt)};
    // volume() gives every partition a UUID, so sdz3 has to lose its own here. That makes it the
    // one without a file system, which the mountDisk case expects to be passed over.
    disk.volumes[2].volume_uuid.reset();
    platform::DiskList list;
    list.whole_disks = {"sdz"};
    list.disks = {disk};
    return list;
  }
  common::Result<platform::DiskInfo> info(std::string_view) const override {
    return common::Error("not asked", common::ErrorKind::unsupported);
  }

 private:
  static platform::ListedVolume volume(std::string name, std::optional<std::string> mountPoint) {
    platform::ListedVolume v;
    v.device_identifier = std::move(name);
    v.volume_uuid = "1234-ABCD";
    v.content = "0x0c";
    v.mount_point = std::move(mountPoint);
    return v;
  }
};

// The stand-in installed as udisksctl in a scratch folder, with sysfs holding the whole disk sdz,
// its partition sdz1 and a temporary folder of its own.
struct DiskControlFixture {
  DiskControlFixture() {
    // As in the real sysfs, a partition's folder holds a file named partition with its number, and
    // the whole disk's folder has none.
    fs::create_directories(scratch.path() / "sys/block/sdz/sdz1");
    std::ofstream(scratch.path() / "sys/block/sdz/sdz1/partition") << "1\n";
    fs::create_directories(scratch.path() / "tmp");
    // The copy belongs to this fixture alone, so a test may delete it, and it lies beside the
    // scenario file that carries its name.
    fs::copy_file(engineStandin(), scratch.path() / "udisksctl");
  }
  // A step line has three fields split by tabs: the command it applies to (* for any), the step
  // and its argument.
  void scenario(const std::string& steps) const { test_support::ScratchDir::write_at(scratch.file("udisksctl-scenario"), steps); }
  // The control holds paths into the scratch folder, so the fixture must outlive it. The short
  // stopGrace keeps a run that passes its deadline from slowing the test.
  app::DiskControl control(std::chrono::milliseconds deadline = 10s) const {
    app::DiskControl::Parts parts;
    parts.tool = scratch.path() / "udisksctl";
    parts.disks = std::make_shared<const ListedDisks>();
    parts.deadline = deadline;
    parts.temporaryFolder = scratch.path() / "tmp";
    parts.sysRoot = scratch.path() / "sys";
    parts.stopGrace = 200ms;
    return app::DiskControl(std::move(parts));
  }
  // Gives one entry per started command. When no command ran the file does not exist, the first
  // getline fails and the list is empty.
  std::vector<std::string> runs() const {
    std::ifstream in(scratch.file("runs"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool temporaryFolderEmpty() const { return fs::is_empty(scratch.path() / "tmp"); }

  test_support::ScratchDir scratch;
};

// Folds success and failure into one string, so a single comparison covers both and a mismatch
// prints the actual reason.
QString reason(const app::DiskControl::Outcome& outcome) { return outcome.ok() ? QString("ok") : outcome.error().reason; }

TEST(DiskControl, AdmitsOnlyTheThreeRequestsOnAWholeDiskAndStartsNothingElse) {
  DiskControlFixture f;
  f.scenario("*\targs-append\t" + f.scratch.file("runs") + "\n");
  // The pairs miss either by the request's exact spelling (a capital, a trailing space, nothing at
  // all) or by the disk: a partition, a path, or sdy, which is well formed but not listed.
  const std::pair<const char*, const char*> refused[] = {
      {"Eject", "sdz"}, {"unmount", "sdz"}, {"", "sdz"},        {"eject", "sdz1"}, {"eject", "/dev/sdz"},
      {"eject", "disk"}, {"eject", ""},      {"eject", "../sda"}, {"eject", "sdy"},  {"eject ", "sdz"}};
  for (const auto& [request, disk] : refused) {
    EXPECT_EQ(reason(f.control().run(request, disk)), "unsupported_request") << request << " " << disk;
  }
  EXPECT_TRUE(f.runs().empty());
  EXPECT_TRUE(f.temporaryFolderEmpty());
}

TEST(DiskControl, RunsTheToolOncePerVolumeThatTheRequestConcerns) {
  struct Case {
    const char* request;
    std::vector<std::string> runs;
  };
  // Of the three partitions only sdz1 is mounted and only sdz2 can be mounted, so each request
  // names just one of them. The eject case also fixes the order: unmounting comes before the
  // power-off of the whole disk.
  const Case cases[] = {
      {"unmountDisk", {"unmount --block-device /dev/sdz1 --no-user-interaction"}},
      {"mountDisk", {"mount --block-device /dev/sdz2 --no-user-interaction"}},
      {"eject",
       {"unmount --block-device /dev/sdz1 --no-user-interaction",
        "power-off --block-device /dev/sdz --no-user-interaction"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // The tool appends to its record, so a fixture shared by the cases would add their runs
    // together.
    DiskControlFixture f;
    f.scenario("*\targs-append\t" + f.scratch.file("runs") + "\n*\tprint-out\tdone\\n\n");
    EXPECT_EQ(reason(f.control().run(c.request, "sdz")), "ok");
    EXPECT_EQ(f.runs(), c.runs);
    EXPECT_TRUE(f.temporaryFolderEmpty()) << "the output file is removed";
  }
}

TEST(DiskControl, AFailedRunGivesItsLastComplaintAndEndsTheRequest) {
  const std::string line500(500, 'y');
  struct Case {
    const char* name;
    std::string steps;  // of the first run
    QString reason;
  };
  // The expected reason is the last line that is not blank, trimmed (the no-break space c2 a0
  // included) and cut to 300 characters, so 500 y become 300. Empty output and invalid UTF-8 give
  // the fixed text instead.
  const Case cases[] = {
      {"two lines and a blank one", "print-err\tfirst\\n  \\tError unmounting /dev/sdz1: busy\xc2\xa0 \\n \\n",
       QString::fromUtf8("Error unmounting /dev/sdz1: busy")},
      {"no final line feed", "print-out\tsome\\nlast words", "last words"},
      {"nothing written", "", "diskutil_eject_failed"},
      {"a 500-character line", "print-out\t" + line500 + "\\n", QString(300, 'y')},
      {"invalid UTF-8", "print-out\tbad \xff byte\\n", "diskutil_eject_failed"},
      {"endless output", "flood\t300000", QString(300, 'x')},
      {"a signal", "print-out\tkilled\\n\nunmount\tsignal\t9", "killed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiskControlFixture f;
    // An empty step list must add no line at all. The exit with status 1 follows these steps, so
    // whatever they print is written before the failure.
    const std::string first = c.steps.empty() ? "" : "unmount\t" + c.steps + "\n";
    f.scenario("*\targs-append\t" + f.scratch.file("runs") + "\n" + first + "unmount\texit\t1\n");
    EXPECT_EQ(reason(f.control().run("eject", "sdz")), c.reason);
    EXPECT_EQ(f.runs().size(), 1u) << "no power-off after a failed unmount";
    EXPECT_TRUE(f.temporaryFolderEmpty());
  }
}

TEST(DiskControl, AToolThatCannotStartOrOutlivesTheDeadlineIsRefusedAtTheDeadline) {
  {
    DiskControlFixture f;
    fs::remove(f.scratch.path() / "udisksctl");
    EXPECT_EQ(reason(f.control().run("unmountDisk", "sdz")), "diskutil_start_failed");
    EXPECT_TRUE(f.temporaryFolderEmpty());
  }
  DiskControlFixture f;
  // The child sleeps 20 seconds and ignores SIGTERM, so within the bounds checked below it can
  // neither finish by itself nor yield to the polite stop.
  f.scenario("*\tignore-term\t-\n*\tsleep\t20000\n");
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(reason(f.control(1s).run("unmountDisk", "sdz")), "diskutil_timeout");
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_GE(took, 1s);
  EXPECT_LT(took, 10s) << "the result does not wait for a child that ignores SIGTERM";
  EXPECT_TRUE(f.temporaryFolderEmpty());
}

TEST(DiskControl, TheRealToolWithoutItsDaemonComplainsThatItCannotConnect) {
  if (!fs::exists("/usr/bin/udisksctl")) GTEST_SKIP() << "udisksctl is not installed";
  DiskControlFixture f;
  app::DiskControl::Parts parts;
  // The tool's path is left at its default, so the installed program runs, while the disks and
  // sysfs remain made up and the request concerns a device named sdz1.
  parts.disks = std::make_shared<const ListedDisks>();
  parts.temporaryFolder = f.scratch.path() / "tmp";
  parts.sysRoot = f.scratch.path() / "sys";
  parts.deadline = 30s;
  const app::DiskControl::Outcome outcome = app::DiskControl(std::move(parts)).run("unmountDisk", "sdz");
  ASSERT_FALSE(outcome.ok());
  // With a daemon running, the complaint depends on the machine, so only the failure itself is
  // asserted before this point.
  if (!outcome.error().reason.startsWith("Error connecting to the udisks daemon"))
    GTEST_SKIP() << "a udisks daemon answers here: " << outcome.error().reason.toStdString();
  EXPECT_TRUE(f.temporaryFolderEmpty());
}

}  // namespace disk_control_cases
}  // namespace
}  // namespace app_test
