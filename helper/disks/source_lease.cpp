/*
 * Holds whole disks open under an exclusive read-only claim, one lease per device path, and drops
 * the claim when it is no longer wanted or the disk has changed. A lease keeps the descriptor, a
 * stamp of the medium and its owner processes; the pool maps paths to leases. acquireOnce reuses
 * or makes a lease, and release, a removal event or the background idle check ends it. Where both
 * locks are needed, the pool's is taken before the lease's, and that order must stay to avoid
 * deadlock.
 */
#include "helper/disks/source_lease.h"

#include "helper/runtime/random_id.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include "common/result.h"
#include "platform/child_process.h"
#include "platform/disk_name.h"

namespace helper {

namespace {

// Between two tries of a busy disk.
constexpr std::chrono::milliseconds busyPause{50};

std::optional<std::string> attribute(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string text;
  std::getline(in, text);
  return text;
}

// An attribute that cannot be read stays empty in the stamp instead of failing it, as for a disk
// without a loop folder.
MediaStamp stampOf(const LeaseSettings& settings, const std::string& disk, dev_t device) {
  const auto folder = settings.sysRoot / "block" / disk;
  return MediaStamp{device, attribute(folder / "diskseq"), attribute(folder / "loop" / "autoclear")};
}

bool alive(int pidfd) { return pidfd >= 0 && !platform::childEnded(pidfd); }

}  // namespace

SourceAttachmentLease::SourceAttachmentLease(std::string path, std::string disk, platform::UniqueFd descriptor,
                                             MediaStamp stamp, const LeaseSettings& settings)
    : settings_(settings),
      id_(randomUuid(true)),
      path_(std::move(path)),
      disk_(std::move(disk)),
      descriptor_(std::move(descriptor)),
      stamp_(stamp),
      lastUse_(std::chrono::steady_clock::now()) {}

// The caller must hold lock_. A matching device number is not enough, since another medium can
// appear under the same number, so the stamp is read afresh and compared with the one taken at the
// claim.
bool SourceAttachmentLease::validLocked() {
  if (!valid_ || !descriptor_.valid()) return false;
  struct stat held {};
  if (::fstat(descriptor_.get(), &held) != 0) return false;
  struct stat node {};
  const auto nodePath = settings_.devRoot / disk_;
  if (::lstat(nodePath.c_str(), &node) != 0 || !S_ISBLK(node.st_mode) || node.st_rdev != stamp_.device) return false;
  return stampOf(settings_, disk_, node.st_rdev) == stamp_;
}

// A successful test counts as a use and restarts the idle time. checkIdle calls validLocked
// instead, so its own rounds do not keep a lease alive.
bool SourceAttachmentLease::isValid() {
  std::lock_guard lock(lock_);
  if (!validLocked()) return false;
  lastUse_ = std::chrono::steady_clock::now();
  return true;
}

std::vector<pid_t> SourceAttachmentLease::liveOwners() const {
  std::lock_guard lock(lock_);
  std::vector<pid_t> pids;
  for (const auto& owner : owners_)
    if (alive(owner.pidfd.get())) pids.push_back(owner.pid);
  return pids;
}

// Only the first call has an effect, so a release is reported once.
void SourceAttachmentLease::invalidate(std::string_view reason) {
  {
    std::lock_guard lock(lock_);
    if (!valid_) return;
    valid_ = false;
    // Closed now: the kernel lets the disk be mounted, detached or claimed again at once.
    descriptor_.reset();
    owners_.clear();
  }
  settings_.report("lease=" + id_ + " path=" + path_ + " released reason=" + std::string(reason));
}

bool SourceAttachmentLease::addOwner(pid_t pid, int pidfd) {
  std::lock_guard lock(lock_);
  // Ended owners go first: they free their places, and a reused process id is not mistaken for the
  // earlier process.
  std::erase_if(owners_, [](const Owner& o) { return !alive(o.pidfd.get()); });
  for (const auto& owner : owners_)
    if (owner.pid == pid) return true;
  if (owners_.size() >= maximumLeaseOwners) return false;
  // The lease keeps its own duplicate, so it does not depend on how long the caller's pidfd stays
  // open.
  platform::UniqueFd copy(::fcntl(pidfd, F_DUPFD_CLOEXEC, 0));
  if (!copy.valid()) return false;
  owners_.push_back(Owner{pid, std::move(copy)});
  return true;
}

bool SourceAttachmentLease::hasOtherLiveOwner(pid_t pid) const {
  std::lock_guard lock(lock_);
  for (const auto& owner : owners_)
    if (owner.pid != pid && alive(owner.pidfd.get())) return true;
  return false;
}

SourceLeasePool::SourceLeasePool(LeaseSettings settings) : settings_(std::move(settings)) {
  // Set before the thread starts, because the idle check may report through it.
  if (!settings_.report)
    settings_.report = [](const std::string& text) {
      const std::string line = std::string(leaseReportPrefix) + text + "\n";
      (void)!::write(STDERR_FILENO, line.data(), line.size());
    };
  idleThread_ = std::thread(&SourceLeasePool::idleLoop, this);
}

SourceLeasePool::~SourceLeasePool() {
  {
    // Set under idleMutex_, so the idle thread cannot miss the wake-up between testing the flag
    // and going to sleep. The join then waits out a check that is still running.
    std::lock_guard lock(idleMutex_);
    stopping_ = true;
  }
  idleWake_.notify_all();
  idleThread_.join();
}

SourceLeasePool& SourceLeasePool::shared() {
  // Neither object is freed, so the removal callback, which holds a bare pointer to the pool,
  // stays usable until the process ends.
  static SourceLeasePool* pool = [] {
    auto* made = new SourceLeasePool();
    // Without events a vanished disk is still found by the validity test and the idle checks.
    static auto* events = new platform::LinuxDiskEvents();
    if (auto watching = made->watch(*events); !watching.ok())
      made->report("disk events unavailable: " + watching.error().text());
    return made;
  }();
  return *pool;
}

common::Status SourceLeasePool::watch(platform::DiskEvents& events) {
  return events.start([this](const std::string& disk) { diskRemoved(disk); });
}

void SourceLeasePool::report(const std::string& text) const { settings_.report(text); }

std::shared_ptr<SourceAttachmentLease> SourceLeasePool::claim(const std::string& path, const std::string& disk) {
  const auto node = settings_.devRoot / disk;
  // The deadline is tested only after a failed try: with a busyWait of 120 ms, tries come at about
  // 0, 50, 100 and 150 ms, and the last one gives up.
  const auto deadline = std::chrono::steady_clock::now() + settings_.busyWait;
  platform::UniqueFd fd;
  for (;;) {
    // On Linux, O_EXCL without O_CREAT claims a block device exclusively and fails with EBUSY
    // while it is mounted or claimed.
    fd = platform::UniqueFd(::open(node.c_str(), O_RDONLY | O_EXCL | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid()) break;
    const int error = errno;
    // Busy: mounted, or claimed by another; a mount or claim on its way out is waited for.
    if (error == EBUSY && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(busyPause);
      continue;
    }
    if (error == EBUSY)
      report("claim refused path=" + path + " status=" + std::to_string(error) + " detail=" + common::os_error_text(error));
    else
      report("retained read-only open failed path=" + path + " errno=" + std::to_string(error));
    report("claim or retained read-only descriptor invalid");
    return nullptr;
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISBLK(status.st_mode)) {
    report("claim or retained read-only descriptor invalid");
    return nullptr;
  }
  return std::make_shared<SourceAttachmentLease>(path, disk, std::move(fd), stampOf(settings_, disk, status.st_rdev),
                                                 settings_);
}

std::shared_ptr<SourceAttachmentLease> SourceLeasePool::acquireOnce(const std::string& path, pid_t ownerPid,
                                                                     int ownerPidfd) {
  const auto disk = platform::disk_name_from_device_path(path);
  if (!disk || !platform::check_whole_disk_name(*disk, settings_.sysRoot).ok()) return nullptr;
  // Held through claim, its waiting included, so two callers cannot both claim one path.
  std::lock_guard lock(poolLock_);
  if (auto it = pool_.find(path); it != pool_.end()) {
    auto lease = it->second;
    if (lease->isValid()) {
      if (!lease->addOwner(ownerPid, ownerPidfd)) {
        report("refused: owner limit reached path=" + path);
        return nullptr;
      }
      return lease;
    }
    lease->invalidate("invalidated");
    pool_.erase(it);
  }
  // Counted after a stale lease for this path is erased, so that lease does not take up a place
  // against its own replacement.
  if (pool_.size() >= settings_.maximumLive) return nullptr;
  auto lease = claim(path, *disk);
  if (!lease) return nullptr;
  // Tested before it enters the pool, so a device node replaced by another device since the open
  // is caught here.
  if (!lease->addOwner(ownerPid, ownerPidfd) || !lease->isValid()) {
    report("claim or retained read-only descriptor invalid");
    lease->invalidate("invalidated");
    return nullptr;
  }
  pool_[path] = lease;
  return lease;
}

// True means the pool holds nothing for the path afterwards, also when it held nothing before.
// Another owner blocks the release only while it is alive.
bool SourceLeasePool::release(const std::string& path, pid_t ownerPid) {
  std::lock_guard lock(poolLock_);
  auto it = pool_.find(path);
  if (it == pool_.end()) return true;
  if (it->second->hasOtherLiveOwner(ownerPid)) return false;
  it->second->invalidate("user_requested_release");
  pool_.erase(it);
  return true;
}

bool SourceLeasePool::isLeased(std::string_view wholeDisk) {
  // Does not wait for the pool, which acquireOnce can hold for the whole busy wait. False
  // therefore also covers a pool in use at that moment.
  std::unique_lock lock(poolLock_, std::try_to_lock);
  if (!lock.owns_lock() || !platform::is_disk_name(wholeDisk)) return false;
  auto it = pool_.find(platform::disk_device_path(wholeDisk));
  if (it == pool_.end()) return false;
  std::lock_guard leaseLock(it->second->lock_);
  return it->second->valid_;
}

void SourceLeasePool::diskRemoved(std::string_view name) {
  if (!platform::is_disk_name(name)) return;
  std::lock_guard lock(poolLock_);
  auto it = pool_.find(platform::disk_device_path(name));
  if (it == pool_.end()) return;
  it->second->invalidate("invalidated");
  pool_.erase(it);
}

void SourceLeasePool::checkIdle() {
  std::lock_guard lock(poolLock_);
  const auto now = std::chrono::steady_clock::now();
  for (auto it = pool_.begin(); it != pool_.end();) {
    auto& lease = *it->second;
    bool idle = false, stale = false;
    {
      std::lock_guard leaseLock(lease.lock_);
      // The limit must be exceeded, not just reached; a lease with no live owner left counts as
      // idle at any age.
      idle = now - lease.lastUse_ > settings_.idleLimit;
      std::erase_if(lease.owners_, [](const SourceAttachmentLease::Owner& o) { return !alive(o.pidfd.get()); });
      idle = idle || lease.owners_.empty();
      stale = !lease.validLocked();
    }
    // The inner scope must end first, because invalidate takes lock_ itself. A lease both idle and
    // stale is reported as idle.
    if (idle || stale) {
      lease.invalidate(idle ? "idle_or_owner_exited" : "invalidated");
      it = pool_.erase(it);
    } else {
      ++it;
    }
  }
}

// Counts entries without testing them, so a disk gone since the last check may still be included.
size_t SourceLeasePool::liveLeases() {
  std::lock_guard lock(poolLock_);
  return pool_.size();
}

void SourceLeasePool::idleLoop() {
  std::unique_lock lock(idleMutex_);
  while (!stopping_) {
    if (idleWake_.wait_for(lock, settings_.idleCheckInterval, [&] { return stopping_; })) break;
    // Unlocked during the check so that the destructor can set stopping_ meanwhile; the loop tests
    // it again once locked.
    lock.unlock();
    checkIdle();
    lock.lock();
  }
}

}  // namespace helper
