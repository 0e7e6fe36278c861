// The source protection against layers kept in memory: disks described from a table, the
// block layer's flags in a table, a mount table in memory and a clock the test moves.
#include "helper/disks/source_protection_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "helper/disks/protected_sources.h"
#include "support/protection_layers.h"
#include "support/scratch_dir.h"

namespace helper {
namespace {
namespace source_protection_service_cases {

using platform::LogLevel;
using platform::Mount;

const std::string kIdentity(64, 'a');
const std::string kOther(64, 'b');
constexpr uint64_t kSize = 1 << 20;

bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// The disk tables behind a lock, so that the test can attach a disk while the service's watcher
// thread looks at them.
class GuardedDisks final : public platform::DiskDescriptions {
 public:
  explicit GuardedDisks(std::shared_ptr<platform::TestDiskDescriptions> disks) : disks_(std::move(disks)) {}
  template <typename Change>
  void change(Change change) {
    std::lock_guard lock(mutex_);
    change(*disks_);
  }
  common::Result<platform::DiskDescription> describe(std::string_view name) const override {
    std::lock_guard lock(mutex_);
    return disks_->describe(name);
  }
  common::Result<std::vector<std::string>> volumes(std::string_view disk) const override {
    std::lock_guard lock(mutex_);
    return disks_->volumes(disk);
  }
  common::Result<std::vector<std::string>> wholeDisks() const override {
    std::lock_guard lock(mutex_);
    return disks_->wholeDisks();
  }
  common::Result<std::string> medium(std::string_view disk) const override {
    std::lock_guard lock(mutex_);
    return disks_->medium(disk);
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<platform::TestDiskDescriptions> disks_;
};

class Protection : public ::testing::Test {
 protected:
  void SetUp() override { make(); }

  void make() {
    service_.reset();
    SourceProtectionPlatform platform = layers_.platform(scratch_.path() / "state");
    platform.now = [this] { return clock_; };
    platform.isLeased = [this](std::string_view disk) { return leased_.count(std::string(disk)) > 0; };
    platform.paths.identities = scratch_.path() / "identities";
    service_ = std::make_unique<SourceProtectionService>(std::move(platform));
  }

  // A disk with one partition per identity; every device starts writable.
  void attach(const std::string& disk, const std::vector<std::string>& identities, bool external = true) {
    disks_->addDisk(disk, identities, external);
    blocks_->flags[disk] = false;
    std::vector<std::string> partitions;
    for (size_t i = 0; i < identities.size(); ++i) {
      partitions.push_back(disk + std::to_string(i + 1));
      blocks_->flags[partitions.back()] = false;
    }
    blocks_->partitionsOf[disk] = partitions;
  }
  Mount& mount(const std::string& volume, bool readOnly = false) {
    Mount m;
    m.mount_id = ++nextMountId_;
    m.device_number = "8:" + std::to_string(nextMountId_);
    m.mount_point = "/media/" + volume;
    m.source = "/dev/" + volume;
    m.root = "/";
    m.read_only = readOnly;
    mounts_->mounts.push_back(m);
    return mounts_->mounts.back();
  }
  const Mount* mounted(const std::string& volume) const {
    for (const auto& m : mounts_->mounts)
      if (m.source == "/dev/" + volume) return &m;
    return nullptr;
  }
  std::vector<std::string> messages() const { return logger_.messages(); }
  std::string savedList() const {
    std::ifstream in(scratch_.path() / "state" / "protected-sources.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test_support::ScratchDir scratch_;
  helper_test::ProtectionLayers layers_;
  std::shared_ptr<platform::TestBlockDevices>& blocks_ = layers_.blocks;
  std::shared_ptr<platform::TestMountTable>& mounts_ = layers_.mounts;
  std::shared_ptr<platform::TestDiskDescriptions>& disks_ = layers_.disks;
  platform::RecordingLogger& logger_ = layers_.logger;
  platform::TestDiskEvents events_;
  std::set<std::string> leased_;
  double clock_ = 1'700'000'000;
  uint64_t nextMountId_ = 100;
  std::unique_ptr<SourceProtectionService> service_;
};

TEST_F(Protection, ProtectRemountsWritableVolumesAndHoldsTheDiskReadOnly) {
  attach("sdb", {"1a2b-3c4d", "", "5e6f-7a8b"});
  service_->start(&events_);
  mount("sdb1");
  mount("sdb3", true);
  const auto writable = service_->protect(
      kIdentity, kSize, {{"sdb1", "1a2b-3c4d", true}, {"sdb3", "5e6f-7a8b", true}}, 1000);
  EXPECT_TRUE(writable.empty());
  EXPECT_TRUE(mounted("sdb1")->read_only);
  EXPECT_EQ(mounts_->remounts, std::vector<std::string>{"/media/sdb1=ro"}) << "sdb3 was read-only already";
  EXPECT_TRUE(blocks_->flags["sdb"]);
  EXPECT_TRUE(blocks_->flags["sdb2"]) << "every partition follows the whole disk";
  const auto listed = service_->list(1000);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].volumeUUIDs, (std::vector<std::string>{"1A2B-3C4D", "5E6F-7A8B"}));
  EXPECT_EQ(listed[0].protectedSince, clock_);
  EXPECT_TRUE(contains(messages(), "Protecting source " + kIdentity + " volumes=2"));
  EXPECT_TRUE(contains(messages(), "Read-only mount of sdb1: ok"));
  EXPECT_NE(savedList().find("\"volumeUUIDs\":[\"1A2B-3C4D\",\"5E6F-7A8B\"]"), std::string::npos);
  std::ifstream identities(scratch_.path() / "identities");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(identities), {}), "1A2B-3C4D\n5E6F-7A8B\n");
}

TEST_F(Protection, ABusyVolumeStaysWritableAndKeepsTheFlagOff) {
  attach("sdb", {"1a2b-3c4d"});
  service_->start(&events_);
  mount("sdb1");
  mounts_->writersOpen.insert("/media/sdb1");
  const auto writable = service_->protect(kIdentity, kSize, {{"sdb1", "1a2b-3c4d", true}}, 1000);
  EXPECT_EQ(writable, std::vector<std::string>{"sdb1"});
  EXPECT_FALSE(mounted("sdb1")->read_only);
  // A writable file system under a read-only device would meet write errors.
  EXPECT_FALSE(blocks_->flags["sdb"]);
  EXPECT_TRUE(contains(messages(), "Protected volume sdb1 is busy and stays writable"));
  EXPECT_EQ(service_->list(1000).size(), 1u) << "protected all the same";
}

TEST_F(Protection, AProtectedDiskComingBackIsMadeReadOnlyAndItsMountsJudged) {
  service_->start(&events_);
  attach("sdc", {"1a2b-3c4d"});
  service_->protect(kIdentity, kSize, {{"sdc1", "1A2B-3C4D", false}}, 1000);
  blocks_->flags["sdc"] = false;
  blocks_->flags["sdc1"] = false;
  events_.remove("sdc");
  disks_->media["sdc"] = "8:32/2";
  events_.add("sdc");
  EXPECT_TRUE(blocks_->flags["sdc"]);
  // An automounter that got there first with a writable mount:
  mount("sdc1");
  service_->mountTableChanged();
  EXPECT_TRUE(mounted("sdc1")->read_only);
  EXPECT_TRUE(contains(messages(), "Refused writable mount of sdc1; mounting read-only"));
}

TEST_F(Protection, InternalAndLeasedDisksAreLeftAlone) {
  attach("sda", {"1a2b-3c4d"}, false);
  attach("sdd", {"1a2b-3c4d"});
  leased_.insert("sdd");
  service_->start(&events_);
  service_->protect(kIdentity, kSize, {{"sda1", "1a2b-3c4d", false}}, 1000);
  service_->setConnectWindow(60);
  events_.add("sda");
  events_.add("sdd");
  mount("sda1");
  mount("sdd1");
  service_->mountTableChanged();
  EXPECT_FALSE(mounted("sda1")->read_only);
  EXPECT_FALSE(mounted("sdd1")->read_only);
  EXPECT_TRUE(mounts_->remounts.empty());
}

TEST_F(Protection, ConnectWindowHoldsNewDisksUntilFreedOrClosed) {
  attach("sdb", {"1a2b-3c4d"});  // attached before the window
  service_->start(&events_);
  mount("sdb1");
  clock_ += 1;
  const auto until = service_->setConnectWindow(900);
  ASSERT_TRUE(until);
  EXPECT_EQ(*until, clock_ + 900);
  clock_ += 1;
  attach("sde", {"", ""});
  events_.add("sde");
  EXPECT_TRUE(blocks_->flags["sde"]);
  EXPECT_EQ(service_->windowVolumeList(), (std::vector<std::string>{"sde1", "sde2"}));
  mount("sde1", true);
  mount("sde2", true);
  service_->mountTableChanged();
  EXPECT_FALSE(blocks_->flags["sdb"]) << "a disk attached before the window is not held";
  EXPECT_FALSE(mounted("sdb1")->read_only);

  EXPECT_FALSE(service_->freeWindowVolume("sdb1"));
  ASSERT_TRUE(service_->freeWindowVolume("sde1"));
  EXPECT_FALSE(blocks_->flags["sde"]) << "the helper's own flag is cleared";
  EXPECT_FALSE(mounted("sde1")->read_only) << "remounted writable";
  EXPECT_EQ(service_->windowVolumeList(), std::vector<std::string>{"sde2"});
  // The freed disk's later mounts pass while the window lasts.
  mount("sde1");
  service_->mountTableChanged();
  EXPECT_EQ(mounts_->remounts.back(), "/media/sde1=rw");

  // Closing empties the held volumes and mounts them normally.
  EXPECT_FALSE(service_->setConnectWindow(0));
  EXPECT_TRUE(service_->windowVolumeList().empty());
  EXPECT_FALSE(mounted("sde2")->read_only);
}

// The kernel drops disk events when its socket's buffer overflows. While a connect window is open
// the service's own watcher looks at the disks at the window's short interval, whatever its
// slow one, so a disk attached then is held even when no event ever tells of it.
TEST_F(Protection, AConnectWindowHoldsADiskWhoseEventWasLost) {
  auto disks = std::make_shared<GuardedDisks>(disks_);
  SourceProtectionPlatform platform = layers_.platform(scratch_.path() / "state");
  platform.disks = disks;
  // The watcher thread runs; without a mount table to wait on it reads the one in memory.
  platform.mountinfo = scratch_.path() / "no-mount-table";
  platform.pollInterval = std::chrono::hours(1);
  platform.windowPollInterval = std::chrono::milliseconds(250);
  service_ = std::make_unique<SourceProtectionService>(std::move(platform));
  // Disk events that started and never deliver anything.
  service_->start(&events_);
  ASSERT_TRUE(service_->setConnectWindow(900));
  blocks_->flags["sdj"] = blocks_->flags["sdj1"] = false;
  blocks_->partitionsOf["sdj"] = {"sdj1"};
  disks->change([](platform::TestDiskDescriptions& table) { table.addDisk("sdj", {""}); });
  // Found within a few turns of the window's interval; the slow one would take an hour.
  std::vector<std::string> held;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       held.empty() && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(20)))
    held = service_->windowVolumeList();
  EXPECT_EQ(held, std::vector<std::string>{"sdj1"});
  service_.reset();  // the watcher has stopped: its flags can be read
  EXPECT_TRUE(blocks_->flags["sdj"]);
  EXPECT_TRUE(blocks_->flags["sdj1"]);
}

// Empty slots are passed over by the looks at the disks until their medium changes, as it does
// when a card goes in.
TEST_F(Protection, ACardPutIntoAnEmptyReaderIsFoundByTheNextLook) {
  attach("sdk", {""});
  disks_->descriptions["sdk"].sizeBytes = 0;  // a reader without a card
  disks_->media["sdk"] = "8:160/1";
  service_->start(&events_);
  ASSERT_TRUE(service_->setConnectWindow(60));
  service_->pollDisks();
  EXPECT_TRUE(service_->windowVolumeList().empty());
  disks_->descriptions["sdk"].sizeBytes = 1 << 20;
  disks_->media["sdk"] = "8:160/2";
  service_->pollDisks();
  EXPECT_EQ(service_->windowVolumeList(), std::vector<std::string>{"sdk1"});
  EXPECT_TRUE(blocks_->flags["sdk"]);
}

TEST_F(Protection, AWindowThatEndedStillHoldsDisksThatAppearedInsideIt) {
  service_->start(&events_);
  service_->setConnectWindow(10);
  clock_ += 5;
  attach("sdf", {""});
  events_.add("sdf");
  clock_ += 100;
  mount("sdf1");
  service_->mountTableChanged();
  EXPECT_TRUE(mounted("sdf1")->read_only);
  // A disk that appears after the end is not held.
  attach("sdg", {""});
  events_.add("sdg");
  EXPECT_FALSE(blocks_->flags["sdg"]);
}

TEST_F(Protection, ADiskReadOnlyBeforeKeepsItsFlag) {
  service_->start(&events_);
  service_->setConnectWindow(60);
  attach("sdh", {""});
  blocks_->flags["sdh"] = true;  // a write-protected card
  events_.add("sdh");
  service_->setConnectWindow(0);
  EXPECT_TRUE(blocks_->flags["sdh"]);
  EXPECT_EQ(std::count(blocks_->setCalls.begin(), blocks_->setCalls.end(), "sdh=0"), 0);
}

// The kernel's read-only hold and the one the helper would set read back alike: setting the
// flag on a disk already read-only would leave one no release could tell to clear.
TEST_F(Protection, ADiskReadOnlyBeforeIsNeverFlaggedByTheHelper) {
  service_->start(&events_);
  // Held as a protected source, and as a disk that appears in a connect window.
  for (const bool window : {false, true}) {
    const std::string disk = window ? "sdi" : "sdh";
    SCOPED_TRACE(disk);
    attach(disk, {window ? "5e6f-7a8b" : "1a2b-3c4d"});
    blocks_->flags[disk] = blocks_->flags[disk + "1"] = true;  // a write-protected card
    blocks_->setCalls.clear();
    if (window) {
      service_->setConnectWindow(60);
      events_.add(disk);
    } else {
      service_->protect(kIdentity, kSize, {{disk + "1", "1a2b-3c4d", false}}, 1000);
    }
    // A partition that appears later, then the end of both holds.
    blocks_->partitionsOf[disk].push_back(disk + "2");
    blocks_->flags[disk + "2"] = true;
    events_.remove(disk);
    events_.add(disk);
    service_->setConnectWindow(0);
    service_->releaseAll(1000);
    EXPECT_EQ(blocks_->setCalls, std::vector<std::string>{});
    EXPECT_TRUE(blocks_->flags[disk]);
  }
}

TEST_F(Protection, EjectWindowUnmountsNewMountsAndSkipsReadOnlyMounts) {
  attach("sdb", {"1a2b-3c4d"});
  service_->start(&events_);
  service_->protect(kIdentity, kSize, {{"sdb1", "1a2b-3c4d", false}}, 1000);
  EXPECT_FALSE(service_->suspendForEject(kIdentity, kSize + 1, 1000)) << "another size";
  EXPECT_FALSE(service_->suspendForEject(kIdentity, kSize, 1001)) << "another owner";
  const auto deadline = service_->suspendForEject(kIdentity, kSize, 1000);
  ASSERT_TRUE(deadline);
  EXPECT_EQ(*deadline, clock_ + 120);
  mount("sdb1");
  service_->mountTableChanged();
  EXPECT_EQ(mounted("sdb1"), nullptr);
  EXPECT_TRUE(contains(messages(), "Refused mount of sdb1 during its eject"));
  EXPECT_TRUE(contains(messages(), "Holding mounts of source " + kIdentity + " for its eject"));
  // After its end, the volume is protected again.
  clock_ += 121;
  mount("sdb1");
  service_->mountTableChanged();
  EXPECT_TRUE(mounted("sdb1")->read_only);
}

TEST_F(Protection, ReProtectingKeepsTheFirstTimeAndAnotherOwnerTakesItOver) {
  attach("sdb", {"1a2b-3c4d"});
  service_->start(&events_);
  service_->protect(kIdentity, kSize, {{"sdb1", "1a2b-3c4d", false}}, 1000);
  service_->protect(kOther, kSize, {}, 1000);
  const double first = clock_;
  clock_ += 50;
  service_->protect(kIdentity, kSize * 2, {{"sdb1", "1a2b-3c4d", false}}, 1001);
  EXPECT_EQ(service_->list(1000).size(), 1u);
  const auto taken = service_->list(1001);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].protectedSince, first);
  EXPECT_EQ(taken[0].sizeBytes, kSize * 2);
  // A restarted helper reads the same list back, in order.
  make();
  service_->start(&events_);
  EXPECT_EQ(service_->list(1000)[0].identity, kOther);
  EXPECT_EQ(service_->list(1001)[0].identity, kIdentity);
}

TEST_F(Protection, ReleaseClearsOnlyTheOwnersProtectionAndItsOwnFlag) {
  attach("sdb", {"1a2b-3c4d"});
  service_->start(&events_);
  service_->protect(kIdentity, kSize, {{"sdb1", "1a2b-3c4d", false}}, 1000);
  ASSERT_TRUE(blocks_->flags["sdb"]);
  service_->release(kIdentity, 1001);
  EXPECT_TRUE(blocks_->flags["sdb"]) << "not that user's protection";
  EXPECT_TRUE(contains(messages(), "Released source " + kIdentity));
  service_->release(kIdentity, 1000);
  EXPECT_FALSE(blocks_->flags["sdb"]);
  EXPECT_TRUE(service_->list(1000).empty());
  EXPECT_EQ(savedList(), "[]");
}

TEST_F(Protection, ReleaseAllRemovesTheFileAndKeepsTheSharedFolder) {
  service_->start(&events_);
  service_->protect(kIdentity, kSize, {}, 1000);
  service_->protect(kOther, kSize, {}, 1001);
  EXPECT_EQ(service_->releaseAll(1000), 1);
  EXPECT_NE(savedList().find(kOther), std::string::npos);
  EXPECT_EQ(service_->releaseAll(1001), 1);
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "state" / "protected-sources.json"));
  EXPECT_TRUE(std::filesystem::exists(scratch_.path() / "state"));
  EXPECT_TRUE(contains(messages(), "Released 1 sources on removal"));
  service_->protect(kIdentity, kSize, {}, 1000);
  struct stat status {};
  ASSERT_EQ(::stat((scratch_.path() / "state").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(Protection, WithoutDiskEventsTheServicePollsAndSaysSoOnce) {
  service_->start(nullptr);
  const auto lines = messages();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Source protection unavailable: no disk event source"), 1);
  service_->protect(kIdentity, kSize, {{"sdz1", "1a2b-3c4d", false}}, 1000);
  attach("sdb", {"1a2b-3c4d"});
  service_->pollDisks();
  EXPECT_TRUE(blocks_->flags["sdb"]);
  disks_->removeDisk("sdb");
  service_->pollDisks();
  attach("sdb", {"1a2b-3c4d"});
  service_->pollDisks();
  EXPECT_TRUE(blocks_->flags["sdb"]) << "the medium that came back is held again";
}

TEST_F(Protection, StartReappliesProtectionToAttachedDisks) {
  service_->start(&events_);
  service_->protect(kIdentity, kSize, {{"sdb1", "1a2b-3c4d", false}}, 1000);
  attach("sdb", {"1a2b-3c4d"});
  mount("sdb1");
  make();
  service_->start(&events_);
  EXPECT_TRUE(mounted("sdb1")->read_only);
  EXPECT_TRUE(blocks_->flags["sdb"]);
  EXPECT_TRUE(contains(messages(), "Source protection active for 1 disk(s)"));
}

// A restart between protect and release: the next process clears the flags its predecessor set,
// and only those (the medium changed: not its flag; read-only before: never its flag).
TEST_F(Protection, AReleaseAfterARestartClearsTheFlagsTheHelperSetBeforeIt) {
  service_->start(&events_);
  attach("sdb", {"1a2b-3c4d"});
  attach("sdc", {"5e6f-7a8b"});
  attach("sdd", {"9c0d-1e2f"});
  blocks_->flags["sdd"] = true;  // a write-protected card
  service_->protect(kIdentity, kSize, {{"sdb1", "1a2b-3c4d", false}}, 1000);
  service_->protect(kOther, kSize, {{"sdc1", "5e6f-7a8b", false}, {"sdd1", "9c0d-1e2f", false}}, 1000);
  ASSERT_TRUE(blocks_->flags["sdb"]);
  ASSERT_TRUE(blocks_->flags["sdc"]);
  // Another card in sdc's slot while no helper ran: the flag found there is not this helper's.
  disks_->media["sdc"] = "another card";
  make();
  service_->start(&events_);
  blocks_->setCalls.clear();
  service_->releaseAll(1000);
  EXPECT_FALSE(blocks_->flags["sdb"]);
  EXPECT_TRUE(blocks_->flags["sdc"]);
  EXPECT_TRUE(blocks_->flags["sdd"]);
  const auto calls = [&](const std::string& call) { return std::count(blocks_->setCalls.begin(), blocks_->setCalls.end(), call); };
  EXPECT_EQ(calls("sdb=0"), 1);
  EXPECT_EQ(calls("sdc=0"), 0);
  EXPECT_EQ(calls("sdd=0"), 0);
}

TEST_F(Protection, AListNotReadIsReplacedAtTheNextSave) {
  std::filesystem::create_directories(scratch_.path() / "state");
  const std::string target = scratch_.write("elsewhere.json", "[]");
  std::filesystem::create_symlink(target, scratch_.path() / "state" / "protected-sources.json");
  service_->start(&events_);
  EXPECT_TRUE(service_->list(1000).empty());
  service_->protect(kIdentity, kSize, {}, 1000);
  EXPECT_FALSE(std::filesystem::is_symlink(scratch_.path() / "state" / "protected-sources.json"));
  EXPECT_NE(savedList().find(kIdentity), std::string::npos);
  std::ifstream untouched(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(untouched), {}), "[]") << "the link's target is not written";
}

}  // namespace source_protection_service_cases
}  // namespace
}  // namespace helper
