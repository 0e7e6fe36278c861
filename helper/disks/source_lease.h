// Claims on source disks while the engine reads them.
//
// A lease is an exclusive read-only open (O_RDONLY|O_EXCL|O_NOFOLLOW|O_CLOEXEC) of the whole
// disk's node /dev/<disk>, kept as the lease's descriptor. While it is held the kernel refuses
// to mount the disk or any of its partitions, and it refuses the claim while any of them is
// mounted. One lease exists per disk at a time, shared by every job of that disk; it remembers
// the applications that asked for it (their pidfds, the connection's).
//
// A lease ends for good when its disk goes away or carries another medium (device number,
// sysfs "diskseq", a loop device's pending detach), when released, when unused for an hour,
// or when none of its owners lives; its descriptor is closed at once and it leaves the pool, so
// that at most `maximumLiveLeases` are ever held and a long-running helper never runs out.
//
// Reports go to standard error, one line each: "Reelkeep source lease: " and the text.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/disk_events.h"
#include "platform/unique_fd.h"

namespace helper {

inline constexpr size_t maximumLiveLeases = 64;
inline constexpr size_t maximumLeaseOwners = 64;
inline constexpr std::string_view leaseReportPrefix = "Reelkeep source lease: ";

struct LeaseSettings {
  std::filesystem::path devRoot = "/dev";
  std::filesystem::path sysRoot = "/sys";
  // How long a busy disk (a mount or another claim going away) is waited for.
  std::chrono::milliseconds busyWait{5'000};
  std::chrono::milliseconds idleCheckInterval{60'000};
  std::chrono::milliseconds idleLimit{3'600'000};
  size_t maximumLive = maximumLiveLeases;
  // One report line without the prefix; the default writes prefix, text and newline to stderr.
  std::function<void(const std::string&)> report;
};

// What tells one medium in a slot from the next.
struct MediaStamp {
  dev_t device = 0;
  std::optional<std::string> diskseq;
  std::optional<std::string> loopAutoclear;  // a loop device's detach request sets it
  bool operator==(const MediaStamp&) const = default;
};

class SourceAttachmentLease {
 public:
  SourceAttachmentLease(std::string path, std::string disk, platform::UniqueFd descriptor, MediaStamp stamp,
                        const LeaseSettings& settings);

  // Valid, the descriptor still a file, /dev/<disk> still that device, the same medium;
  // refreshes the last use when true. A failed test changes nothing. Any thread.
  bool isValid();
  const std::string& id() const { return id_; }
  const std::string& path() const { return path_; }
  const std::string& disk() const { return disk_; }
  // The pids of the owners whose pidfd still shows them alive.
  std::vector<pid_t> liveOwners() const;

 private:
  friend class SourceLeasePool;
  struct Owner {
    pid_t pid;
    platform::UniqueFd pidfd;
  };
  // Ends the lease: closes the descriptor at once, reports "lease=<id> path=<path> released
  // reason=<reason>". Only the first call does anything. The pool's lock is held by callers.
  void invalidate(std::string_view reason);
  bool validLocked();
  // Adds the owner (a dup of its pidfd) unless it is one already; dead owners are dropped
  // first. False when the lease has maximumLeaseOwners live owners and this is not one.
  bool addOwner(pid_t pid, int pidfd);
  bool hasOtherLiveOwner(pid_t pid) const;

  const LeaseSettings& settings_;
  mutable std::mutex lock_;
  const std::string id_;
  const std::string path_;
  const std::string disk_;
  platform::UniqueFd descriptor_;
  const MediaStamp stamp_;
  bool valid_ = true;
  std::chrono::steady_clock::time_point lastUse_;
  std::vector<Owner> owners_;
};

class SourceLeasePool {
 public:
  explicit SourceLeasePool(LeaseSettings settings = {});
  ~SourceLeasePool();
  SourceLeasePool(const SourceLeasePool&) = delete;
  SourceLeasePool& operator=(const SourceLeasePool&) = delete;

  // The helper's one pool, made on first use and never destroyed, watching the kernel's disk
  // events. A pool must outlive the leases it handed out.
  static SourceLeasePool& shared();

  // Ends the lease of every disk `events` reports removed. The events must outlive the pool.
  common::Status watch(platform::DiskEvents& events);

  // The lease of `path` ("/dev/<whole disk>") for the owner (its pid and a pidfd, borrowed):
  // the current valid one with the owner added, or a new claim. Nothing when the path is not a
  // whole disk, 64 leases are live, the owner limit is reached, or the claim fails (a busy
  // disk is retried for `busyWait`). Blocks at most about busyWait.
  std::shared_ptr<SourceAttachmentLease> acquireOnce(const std::string& path, pid_t ownerPid, int ownerPidfd);

  // True when no lease of `path` remains held: none was, or the caller was its only live
  // owner and it ended ("user_requested_release"). False while another live owner holds it.
  bool release(const std::string& path, pid_t ownerPid);

  // Whether the whole disk (kernel name) has a valid lease; never waits (false when busy).
  bool isLeased(std::string_view wholeDisk);

  // The disk `name` went away: its lease ends now (disk events only hasten what the validity
  // test finds anyway).
  void diskRemoved(std::string_view name);

  // One idle check: ends leases unused for idleLimit, leases without a live owner (dead
  // owners are dropped) and leases whose validity test fails. The pool's thread runs it every
  // idleCheckInterval; tests call it directly.
  void checkIdle();

  size_t liveLeases();

 private:
  std::shared_ptr<SourceAttachmentLease> claim(const std::string& path, const std::string& disk);
  void report(const std::string& text) const;
  void idleLoop();

  LeaseSettings settings_;
  std::mutex poolLock_;
  std::map<std::string, std::shared_ptr<SourceAttachmentLease>> pool_;
  std::mutex idleMutex_;
  std::condition_variable idleWake_;
  bool stopping_ = false;
  std::thread idleThread_;
};

}  // namespace helper
