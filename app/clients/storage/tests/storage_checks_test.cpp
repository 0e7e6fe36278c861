// The storage questions asked before a restore writes: the source check over preflight
// answers, the nearest existing folder, read-only volumes, free space, the disks behind a
// folder (over sysfs trees, and on this machine) and the estimate of what a restore needs.
#include "app/clients/storage/storage_checks.h"

#include <errno.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <limits>

#include "support/scratch_dir.h"
#include "sysfs_fixture.h"

namespace app {
namespace {
namespace storage_checks_cases {

namespace fs = std::filesystem;
using test_support::ScratchDir;
using Set = std::set<std::string>;

// Two 64-character identities that differ throughout, so an answer about the wrong disk can't pass
// for the source by sharing a prefix.
const std::string kSource(64, 'a');
const std::string kOther(64, 'b');

// Builds an answer to a question about kSource. The count and the device are set independently, so
// a case can make them contradict each other: preflight(1, std::nullopt) claims a match but
// carries no device.
PhysicalDevicePreflight preflight(int64_t matches, std::optional<std::string> deviceIdentity) {
  PhysicalDevicePreflight p;
  p.schemaVersion = 1;
  p.requestedIdentitySha256 = kSource;
  p.matchCount = matches;
  p.status = "ready";
  if (deviceIdentity) {
    PhysicalDeviceDescriptor device;
    device.identitySha256 = *deviceIdentity;
    device.deviceIdentifier = "sdb";
    p.device = device;
  }
  // The accepted case also rests on sourceOpened and scanStarted keeping their defaults; the
  // refused cases below flip one of the three flags at a time.
  p.safety.discoveryIsReadOnly = true;
  return p;
}

// A failure of another kind gives an empty string, so comparing it with a sentence fails the
// expectation instead of dereferencing null.
QString messageOf(const StorageFailure& failure) { return failure.message() ? failure.message()->message() : QString(); }

// An absent source and an unconfirmed one read the same to the user, since both give the same
// sentence. They can be told apart only through sourceDisconnected(), which is why both halves of
// this test check it.
TEST(StorageSource, OnlyExactlyTheSourceFoundSafelyIsTheSource) {
  auto found = simpleStorageSource(preflight(1, kSource), kSource);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found->deviceIdentifier, "sdb");
  auto absent = simpleStorageSource(preflight(0, std::nullopt), kSource);
  ASSERT_FALSE(absent.ok());
  EXPECT_TRUE(absent.error().sourceDisconnected());
  EXPECT_EQ(absent.error().description(), "Sluit de oorspronkelijke schijf opnieuw aan.");

  // Most rows spoil a single thing in an answer that would otherwise pass. In "another identity
  // asked for" the request and the device agree with each other but not with the kSource given to
  // the check. "absent but the source opened" shows that zero matches alone don't count as a
  // disconnected source: the discovery must also have stayed safe.
  struct Case {
    const char* what;
    PhysicalDevicePreflight answer;
  } refused[] = {
      {"two matches", preflight(2, kSource)},
      {"another identity asked for", [] { auto p = preflight(1, kOther); p.requestedIdentitySha256 = kOther; return p; }()},
      {"no device", preflight(1, std::nullopt)},
      {"another device's identity", preflight(1, kOther)},
      {"the source opened", [] { auto p = preflight(1, kSource); p.safety.sourceOpened = true; return p; }()},
      {"a scan started", [] { auto p = preflight(1, kSource); p.safety.scanStarted = true; return p; }()},
      {"absent but the source opened", [] { auto p = preflight(0, std::nullopt); p.safety.sourceOpened = true; return p; }()},
      {"a discovery that was not read-only",
       [] { auto p = preflight(1, kSource); p.safety.discoveryIsReadOnly = false; return p; }()},
  };
  for (const Case& c : refused) {
    auto r = simpleStorageSource(c.answer, kSource);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_FALSE(r.error().sourceDisconnected()) << c.what;
    EXPECT_EQ(messageOf(r.error()), "Sluit de oorspronkelijke schijf opnieuw aan.") << c.what;
  }
}

TEST(StorageAncestor, IsTheNearestExistingFolderWithLinksResolved) {
  ScratchDir dir;
  // The scratch path may itself run through a link, while the function returns resolved paths, so
  // the expected values are built from the canonical form.
  const fs::path real = fs::canonical(dir.path());
  fs::create_directories(real / "made");
  fs::create_directory_symlink(real / "made", real / "link");
  // The two links point at each other, and the first is made while its target does not exist yet,
  // which symlink creation allows. Resolving either one never ends at a folder, so the search for
  // loop-a/sub has to climb past the loop to the folder that holds it.
  fs::create_symlink(real / "loop-b", real / "loop-a");
  fs::create_symlink(real / "loop-a", real / "loop-b");
  struct Case {
    fs::path asked;
    fs::path expected;
  } cases[] = {
      {real / "made", real / "made"},
      {real / "made/not/yet", real / "made"},
      {real / "link/not/yet", real / "made"},
      {real / "loop-a/sub", real},
      {"/dovrin-nothing-here/at/all", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(existingStorageAncestor(c.asked), c.expected) << c.asked;
}

TEST(FreeSpace, IsWhatThisUserMayWriteAndFailsWithTheSystemError) {
  ScratchDir dir;
  auto room = freeSpace(dir.path());
  ASSERT_TRUE(room.ok());
  EXPECT_GT(*room, 0u);
  auto missing = freeSpace(dir.path() / "missing");
  ASSERT_FALSE(missing.ok());
  ASSERT_TRUE(missing.error().systemError());
  EXPECT_EQ(missing.error().systemError()->os_error, ENOENT);
  EXPECT_FALSE(volumeIsReadOnly(dir.path()));
  // statvfs fails on the missing folder and the answer falls back to writable, whatever the volume
  // above it is. That is why callers pass an existing folder.
  EXPECT_FALSE(volumeIsReadOnly(dir.path() / "missing"));
}

TEST(ReadOnlyVolume, IsToldByItsMountAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs read-only needs root";
  ScratchDir dir;
  const fs::path point = dir.path() / "ro";
  fs::create_directories(point);
  // Even root may be denied mounts, for instance in a container, so a refusal skips the test
  // instead of failing it.
  if (::mount("tmpfs", point.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0) GTEST_SKIP() << "this machine refuses a tmpfs mount";
  // These are EXPECTs because an ASSERT would return before the unmount below and leave the tmpfs
  // inside the scratch folder while that is being deleted.
  EXPECT_TRUE(volumeIsReadOnly(point));
  // The read-only flag belongs to the mounted volume, so the folder around the mount point stays
  // writable.
  EXPECT_FALSE(volumeIsReadOnly(dir.path()));
  ::umount2(point.c_str(), MNT_DETACH);
}

// A machine of a card reader (sdb, partition sdb1), a disk formatted whole (sdd) and an SD card
// whose second partition holds a device-mapper disk (dm-0), each taken in turn as the volume
// of a scratch folder by a mount of that folder's device number.
struct Machine {
  test_support::SysfsFixture fx;
  platform::TestMountTable table;
  ScratchDir dir;
  Machine() {
    const std::string usb = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block";
    fx.disk("sdb", usb, "8:16", 2048, 512, true);
    fx.partition("sdb", "sdb1", 1, "8:17", 1024);
    fx.disk("sdd", "pci0000:00/0000:00:14.0/usb4/4-1/4-1:1.0/host8/target8:0:0/8:0:0:0/block", "8:48", 2048);
    fx.disk("mmcblk0", "pci0000:00/0000:00:1c.0/0000:02:00.0/mmc_host/mmc0/mmc0:aaaa/block", "179:0", 2048);
    fx.partition("mmcblk0", "mmcblk0p2", 2, "179:2", 1024);
    fx.disk("dm-0", "virtual/block", "253:0", 1024);
    // The store is a partition, yet the test expects mmcblk0 for dm-0: a store has to be followed
    // on to its whole disk.
    fx.stacked_on("dm-0", "mmcblk0p2");
    fx.disk("dm-1", "virtual/block", "253:1", 1024);
    // A dm folder with no store added makes dm-1 a stacked device whose stores are unknown. The
    // path is resolved first so that the folder is created in the directory the class entry leads
    // to.
    fs::create_directories(fs::canonical(fx.root() / "sys/class/block/dm-1") / "dm");
  }
  // Asks for the disks of a real folder as if `source` were mounted there. The lookup goes by
  // device number, so the single table row carries the number stat reports for the scratch folder,
  // written as major:minor like "8:17". Whatever disk really holds the folder, the row matches and
  // only `source` decides the answer.
  StorageResult<Set> disksWhenMountedFrom(const std::string& source) {
    struct stat st {};
    EXPECT_EQ(::stat(dir.path().c_str(), &st), 0);
    platform::Mount mount;
    mount.device_number = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    mount.mount_point = "/";
    mount.source = source;
    // The table is replaced, not extended, so one Machine can serve all the cases in turn without
    // an earlier row matching first.
    table.mounts = {mount};
    return backingDisks(dir.path(), MemoryVolume::refused, StorageMachine{&table, fx.root() / "sys", fx.root() / "dev"});
  }
};

TEST(BackingDisks, NameTheWholeDisksBehindAFolderOrRefuse) {
  Machine machine;
  struct Case {
    const char* source;
    std::optional<Set> disks;  // none: refused with the Dutch message
  } cases[] = {
      {"/dev/sdb1", Set{"sdb"}}, {"/dev/sdd", Set{"sdd"}}, {"/dev/dm-0", Set{"mmcblk0"}},
      {"/dev/dm-1", std::nullopt},  // stacked, its stores not listed
      {"server:/export", std::nullopt}, {"overlay", std::nullopt},
  };
  for (const Case& c : cases) {
    auto disks = machine.disksWhenMountedFrom(c.source);
    if (c.disks) {
      ASSERT_TRUE(disks.ok()) << c.source << ": " << disks.error().description().toStdString();
      EXPECT_EQ(*disks, *c.disks) << c.source;
    } else {
      ASSERT_FALSE(disks.ok()) << c.source;
      EXPECT_EQ(messageOf(disks.error()), "De doelschijf kon niet veilig worden vastgesteld.") << c.source;
    }
  }
  // A folder that does not exist is the system's error, not a guess.
  auto missing = backingDisks(machine.dir.path() / "missing");
  // This call uses the default machine, so the process's own mount table and the real /sys apply.
  // The missing path must still surface as ENOENT and not as the Dutch sentence.
  ASSERT_FALSE(missing.ok());
  ASSERT_TRUE(missing.error().systemError());
  EXPECT_EQ(missing.error().systemError()->os_error, ENOENT);
}

TEST(BackingDisks, OfThisMachineAndOfAMemoryFileSystem) {
  ScratchDir dir;
  auto here = backingDisks(dir.path());
  // What holds the scratch folder depends on the machine: a disk gives a name, while an overlay
  // has no block device and is refused. Both are valid, but success with an empty set is not,
  // because that would claim no disk is involved.
  if (here.ok()) EXPECT_FALSE(here->empty());
  else EXPECT_EQ(messageOf(here.error()), "De doelschijf kon niet veilig worden vastgesteld.");
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "this machine has no /dev/shm";
  auto refused = backingDisks("/dev/shm");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(messageOf(refused.error()), "De doelschijf kon niet veilig worden vastgesteld.");
  auto staging = backingDisks("/dev/shm", MemoryVolume::accepted);
  ASSERT_TRUE(staging.ok());
  EXPECT_TRUE(staging->empty());
}

TEST(BackingDisks, ParseInTheirOrderOfPrecedence) {
  using platform::BlockBacking;
  // The backing's values are, in order, its name, its stores, whether it is stacked, the whole
  // disk of a partition, and whether it is a whole disk itself. Several rows also fill in
  // lower-ranking values to prove the order: "stacked without stores" names sdb and is marked
  // whole, yet must fail instead of falling through to either.
  struct Case {
    const char* what;
    BlockBacking backing;
    std::optional<Set> disks;
  } cases[] = {
      {"stores first", {"dm-0", {"sdb", "sdc"}, true, "", true}, Set{"sdb", "sdc"}},
      {"stores of a partition", {"loop0p2", {"loop0", "vda"}, true, "loop0", false}, Set{"loop0", "vda"}},
      {"stacked without stores", {"dm-1", {}, true, "sdb", true}, std::nullopt},
      {"a partition", {"sdb1", {}, false, "sdb", false}, Set{"sdb"}},
      {"a whole disk", {"sdd", {}, false, "", true}, Set{"sdd"}},
      {"nothing", {"sdx", {}, false, "", false}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto disks = parseBackingDisks(c.backing);
    if (c.disks) {
      ASSERT_TRUE(disks.ok()) << c.what;
      EXPECT_EQ(*disks, *c.disks) << c.what;
    } else {
      ASSERT_FALSE(disks.ok()) << c.what;
      EXPECT_EQ(messageOf(disks.error()), "De doelschijf kon niet veilig worden vastgesteld.") << c.what;
    }
  }
}

TEST(StorageEstimate, AddsItsMarginsAndRefusesWhatPasses64Bits) {
  const std::vector<uint64_t> none, hundred{100}, files{50, 150};
  auto frames = RecoveryStorageEstimate::estimate(hundred, none);
  ASSERT_TRUE(frames.ok());
  // Output is 100 + 1 + 16,777,216; workspace is 100 frame bytes + 100 for the largest recording +
  // 268,435,456; temporary is 100 + 268,435,456, as there are no files.
  EXPECT_EQ(*frames, (RecoveryStorageEstimate{16'777'317, 268'435'656, 268'435'556}));
  auto copies = RecoveryStorageEstimate::estimate(none, files);
  ASSERT_TRUE(copies.ok());
  // The files total 200, so output is 200 + 2 + 16,777,216. Copies add nothing to the workspace,
  // which keeps its bare margin. Temporary takes the largest file, not the sum: 150 +
  // 2,147,483,648.
  EXPECT_EQ(*copies, (RecoveryStorageEstimate{16'777'418, 268'435'456, 2'147'483'798}));
  auto empty = RecoveryStorageEstimate::estimate(none, none);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, (RecoveryStorageEstimate{16'777'216, 268'435'456, 268'435'456}));

  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  // Each value reaches the limit at a different step. pastSum wraps within one list, since the
  // maximum plus 1 would be 0. half is 2^63, which fits in either list's sum but makes 2^64 across
  // both. nearTop fits as a sum and overflows once the hundredth is added.
  const std::vector<uint64_t> pastSum{kMax, 1}, half{kMax / 2 + 1}, nearTop{kMax - 1000};
  struct Case {
    const char* what;
    std::vector<uint64_t> frames, files;
  } tooLarge[] = {
      {"frames past 2^64 - 1", pastSum, none},
      {"files past 2^64 - 1", none, pastSum},
      {"frames and files together", half, half},
      {"the margin", nearTop, none},
  };
  for (const Case& c : tooLarge) {
    auto r = RecoveryStorageEstimate::estimate(c.frames, c.files);
    ASSERT_FALSE(r.ok()) << c.what;
    // The estimate fails with a SimplePreviewError directly, not a StorageFailure, so messageOf is
    // not needed here.
    EXPECT_EQ(r.error().message(), "De selectie is te groot.") << c.what;
  }
}

}  // namespace storage_checks_cases
}  // namespace
}  // namespace app
