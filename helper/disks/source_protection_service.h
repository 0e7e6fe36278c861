// Keeps the disks the user chose as recovery sources read-only while the helper protects them,
// makes every external disk that appears during the connect window read-only, and holds the
// mounts of a source off during its eject window.
//
// Linux has no mount approval; the kernel enforces read-only instead. The helper sets the
// block layer's read-only flag on the whole disk (every partition with it), so a later mount
// comes up read-only and a writable one is refused; a writable mount that already exists is
// remounted read-only in place (a volume with files open for writing refuses and stays
// writable). Every new mount of an external volume is judged by the mount policy: one that
// must be read-only is remounted so, one during an eject is unmounted. A "normal mount"
// (closing the window, freeing a window volume) clears the flag the helper set, once nothing
// else wants it, and remounts the volume writable. The helper remembers which disks it made
// read-only, by medium, and whether they were read-only before, and clears only its own flag;
// that memory is saved beside the list, so a helper started again clears the flags its
// predecessor set.
//
// Thread safety: every public operation may be called from any thread. `lock_` guards the
// state and is held only for in-memory work; `work_` serialises every action on devices and
// mounts (taken before `lock_`); saves are serialised by `saveLock_`.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "helper-protocol/mount_policy.h"
#include "helper-protocol/source_protection.h"
#include "helper/disks/protected_sources.h"
#include "platform/block_device.h"
#include "platform/disk_descriptions.h"
#include "platform/disk_events.h"
#include "platform/file_system.h"
#include "platform/logger.h"
#include "platform/mounts.h"
#include "platform/unique_fd.h"

namespace helper {

// The logger's category for the protection's lines.
inline constexpr std::string_view protectionLogCategory = "source-protection";

// One volume of a source to protect: its kernel name, its identity, whether it is mounted.
struct ProtectedVolume {
  std::string bsd;
  std::string uuid;
  bool mounted = false;
};

// The services the protection stands on; the Linux ones by default.
struct SourceProtectionPlatform {
  std::shared_ptr<platform::BlockDevices> blockDevices = std::make_shared<platform::LinuxBlockDevices>();
  std::shared_ptr<platform::MountTable> mounts = std::make_shared<platform::LinuxMountTable>();
  std::shared_ptr<platform::DiskDescriptions> disks = std::make_shared<platform::LinuxDiskDescriptions>();
  platform::Logger* logger = &platform::standard_error_logger();
  platform::FileSystem* files = &platform::linux_file_system();
  // Seconds since 1970-01-01 UTC.
  std::function<double()> now;
  // Whether a source lease holds the whole disk (its own claim governs its mounts).
  std::function<bool(std::string_view wholeDisk)> isLeased;
  ProtectedSourcePaths paths;
  // The mount table the watcher waits on; empty: no watcher thread (tests drive the service).
  std::filesystem::path mountinfo = "/proc/self/mountinfo";
  // How often /sys/block is looked at when no disk events arrive.
  std::chrono::milliseconds pollInterval{2000};
  // How often /sys/block is looked at while a connect window is open, events or not: an event
  // lost while the user attaches a disk must not leave that disk writable for long.
  std::chrono::milliseconds windowPollInterval{250};
};

class SourceProtectionService {
 public:
  explicit SourceProtectionService(SourceProtectionPlatform platform);
  ~SourceProtectionService();
  SourceProtectionService(const SourceProtectionService&) = delete;
  SourceProtectionService& operator=(const SourceProtectionService&) = delete;

  // The process's one service over the Linux layers, created on first use.
  static SourceProtectionService& shared();

  // Loads the list, starts watching disks through `events` (nothing, or one that fails to
  // start: /sys/block is polled instead), makes the attached disks of protected sources
  // read-only again and judges every mount there is. Once. `events` must outlive the service.
  void start(platform::DiskEvents* events);

  // Records the source (at the end of the list), saves, makes its disks read-only and
  // remounts its writable mounted volumes read-only. Returns the volumes that stayed writable.
  std::vector<std::string> protect(const std::string& identity, uint64_t sizeBytes,
                                   const std::vector<ProtectedVolume>& volumes, uint32_t owner);
  void release(const std::string& identity, uint32_t owner);
  int64_t releaseAll(uint32_t owner);
  std::vector<helper_protocol::HelperProtectedSource> list(uint32_t owner);
  std::optional<double> suspendForEject(const std::string& identity, uint64_t sizeBytes, uint32_t owner);
  // 1 s or more opens the window (from now); fewer closes it and returns nothing.
  std::optional<double> setConnectWindow(int64_t seconds);
  bool freeWindowVolume(const std::string& volume);
  // The held window volumes, in ascending order.
  std::vector<std::string> windowVolumeList();

  // What the watchers call; tests call them directly.
  void diskAppeared(const std::string& wholeDisk);
  void diskDisappeared(const std::string& wholeDisk);
  // Judges every mount not judged before.
  void mountTableChanged();
  // Compares the attached whole disks with those seen before.
  void pollDisks();

 private:
  struct OwnFlag {
    std::string medium;
    bool wasReadOnly = false;
  };
  struct DiskView {
    platform::DiskDescription whole;
    std::vector<platform::DiskDescription> volumes;
  };

  std::optional<DiskView> view(const std::string& wholeDisk) const;
  double now() const;
  void log(platform::LogLevel level, const std::string& message) const;
  void save(const std::vector<helper_protocol::HelperProtectedSource>& sources, bool removeWhenEmpty);
  // Saves ownFlags_ (takes lock_ and then saveLock_; call with neither held).
  void saveFlags();
  void rebuildProtectedSetLocked();
  helper_protocol::SourceMountPolicy::Decision decideLocked(const platform::DiskDescription& volume, double now,
                                                             bool withEject) const;
  bool wantsReadOnlyLocked(const DiskView& disk, double now) const;
  bool isBeingEjected(const std::string& volume);
  // Whether a connect window is open now: disks that appear count as attached inside it.
  bool windowOpenNow() const;
  // Wakes the watcher to look at its interval again.
  void wakeWatcher();

  // The rest run with work_ held.
  void appearedLocked(const std::string& wholeDisk);
  void disappearedLocked(const std::string& wholeDisk);
  void judgeMount(const platform::Mount& mount);
  // Remounts `mount` of `volume` read-only; false when it stayed writable.
  bool remountReadOnly(const std::string& volume, const platform::Mount& mount);
  // Sets the flag on the whole disk once no mount of it is writable any more.
  void holdReadOnly(const std::string& wholeDisk);
  // Clears the helper's own flag of the whole disk when nothing wants it any more.
  void releaseIfUnwanted(const std::string& wholeDisk);
  void releaseUnwantedFlags();
  // Remounts the read-only mounts of `volume` writable.
  void normalMount(const std::string& volume);
  std::vector<platform::Mount> mountsOfVolume(const std::string& volume);
  void watch();

  SourceProtectionPlatform platform_;

  std::mutex work_;
  std::mutex saveLock_;
  mutable std::mutex lock_;
  std::vector<helper_protocol::HelperProtectedSource> sources_;
  helper_protocol::VolumeIdentitySet protectedSet_;
  std::map<std::string, double> appeared_;
  std::map<std::string, double> ownMounts_;
  std::optional<helper_protocol::SourceMountPolicy::ConnectWindow> window_;
  std::map<std::string, std::string> windowVolumes_;  // volume → its whole disk
  std::set<std::string> windowFreed_;
  helper_protocol::SourceEjectWindows ejectWindows_;
  std::map<std::string, std::vector<std::string>> diskIdentities_;  // whole disk → its volumes' identities
  std::map<std::string, OwnFlag> ownFlags_;
  std::set<uint64_t> judgedMounts_;
  std::map<std::string, std::string> knownDisks_;  // whole disk → medium
  // Whole disks found without media (a reader's empty slot, a loop device with nothing attached)
  // → the medium they had then; a look at the disks passes them over until it changes.
  std::map<std::string, std::string> emptySlots_;
  bool started_ = false;
  bool polling_ = false;

  // The watcher's wake-up: written to stop it (with stopping_ set) or to have it recompute
  // its interval.
  platform::UniqueFd wake_;
  std::atomic<bool> stopping_{false};
  std::thread watcher_;
};

}  // namespace helper
