/*
 * Keeps source disks read-only while they are protected or while a connect window is open. Disk
 * events, polling and mount table changes lead to appearedLocked and judgeMount, which ask the
 * mount policy for a decision and carry it out through remounts, unmounts and a read-only flag on
 * the whole disk. work_ serializes the operations that touch disks and mounts. lock_ guards the
 * state in memory and is released before mounts, flags or saved lists are changed, so helpers that
 * take it must be called without it. Lock order is work_ first, then lock_ or saveLock_. start
 * must run before events or the watcher have an effect.
 */
#include "helper/disks/source_protection_service.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "helper/disks/source_lease.h"
#include "platform/disk_name.h"

namespace helper {

namespace {

using helper_protocol::HelperProtectedSource;
using helper_protocol::upperCasedIdentity;
using helper_protocol::SourceMountPolicy::Decision;

// Wall-clock seconds as a double. protectedSince comes from this clock and is kept with the
// source, so the values must stay comparable between processes, which a steady clock does not
// offer.
double systemNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// How long a mount of a volume counts as the service's own after it started remounting it.
constexpr double kOwnMountSeconds = 60;

}  // namespace

// Without a lease test no disk counts as leased, and judgeMount then judges the mounts of every
// external disk.
SourceProtectionService::SourceProtectionService(SourceProtectionPlatform platform) : platform_(std::move(platform)) {
  if (!platform_.now) platform_.now = systemNow;
  if (!platform_.isLeased) platform_.isLeased = [](std::string_view) { return false; };
}

// stopping_ is set before the wake-up because the watcher tests it right after draining the
// eventfd. In the other order the watcher could miss it, go back to waiting and hold up the join.
// A service that never started a watcher has nothing to join.
SourceProtectionService::~SourceProtectionService() {
  if (watcher_.joinable()) {
    stopping_ = true;
    wakeWatcher();
    watcher_.join();
  }
}

SourceProtectionService& SourceProtectionService::shared() {
  // Never destroyed: the disk events and the watcher run until the process ends.
  static auto* service = [] {
    SourceProtectionPlatform platform;
    // The pool's isLeased does not wait and answers false when busy, so judging a mount is not
    // held up by a claim that is still retrying a busy disk.
    platform.isLeased = [](std::string_view disk) { return SourceLeasePool::shared().isLeased(disk); };
    return new SourceProtectionService(std::move(platform));
  }();
  return *service;
}

double SourceProtectionService::now() const { return platform_.now(); }

void SourceProtectionService::log(platform::LogLevel level, const std::string& message) const {
  platform_.logger->log(level, protectionLogCategory, message);
}

// The caller holds lock_ and calls this after each change of sources_, since the policy and the
// flag decision read protectedSet_ and not the list. Identities go in upper-cased.
void SourceProtectionService::rebuildProtectedSetLocked() {
  helper_protocol::VolumeIdentitySet set;
  for (const auto& source : sources_)
    for (const auto& identity : source.volumeUUIDs) set.insert(upperCasedIdentity(identity));
  protectedSet_ = std::move(set);
}

// A second call returns at once. work_ is held throughout, so a disk event delivered on another
// thread meanwhile waits until the saved state is loaded and the attached disks are judged.
// Without events the service falls back to polling.
void SourceProtectionService::start(platform::DiskEvents* events) {
  std::lock_guard work(work_);
  if (started_) return;
  started_ = true;
  std::vector<HelperProtectedSource> loaded = loadProtectedSources(platform_.paths);
  const size_t count = loaded.size();
  // The flags an earlier process set stay its successor's to clear, as long as the same medium
  // is in the slot; a flag of a medium since gone went with it.
  std::map<std::string, OwnFlag> flags;
  for (const auto& flag : loadOwnReadOnlyFlags(platform_.paths)) {
    auto medium = platform_.disks->medium(flag.disk);
    if (medium.ok() && medium.value() == flag.medium) flags[flag.disk] = OwnFlag{flag.medium, flag.wasReadOnly};
  }
  {
    std::lock_guard lock(lock_);
    sources_ = loaded;
    rebuildProtectedSetLocked();
    ownFlags_ = std::move(flags);
  }
  // Writes back the filtered flags, so records of media that have left their slot also leave the
  // file.
  saveFlags();
  // The device rule's program reads this state from the first disk event on.
  if (!platform_.paths.identities.empty() &&
      !writeProtectedIdentities(loaded, platform_.paths, *platform_.files).ok())
    log(platform::LogLevel::error, "Protected identity state could not be written");

  bool watching = false;
  if (events) {
    watching = events
                   ->start([this](const std::string& disk) { diskDisappeared(disk); },
                           [this](const std::string& disk) { diskAppeared(disk); })
                   .ok();
  }
  if (!watching) {
    // Makes the watcher look at the disks on every turn, not just while a connect window is open.
    polling_ = true;
    log(platform::LogLevel::error, "Source protection unavailable: no disk event source");
  }
  // Every disk attached now counts as appearing: protected ones are made read-only again.
  if (auto disks = platform_.disks->wholeDisks(); disks.ok()) {
    // appearedLocked is used directly because work_ is already held here; diskAppeared would lock
    // it again.
    for (const auto& disk : disks.value()) appearedLocked(disk);
  }
  {
    auto table = platform_.mounts->list();
    if (table.ok()) {
      for (const auto& mount : table.value()) {
        // The ids are noted before the watcher starts, so its first look at the table passes over
        // mounts that were judged here.
        judgedMounts_.insert(mount.mount_id);
        judgeMount(mount);
      }
    }
  }
  if (!platform_.mountinfo.empty()) {
    // The eventfd must exist before the thread starts, because the watcher polls it from its first
    // turn.
    wake_ = platform::UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    watcher_ = std::thread([this] { watch(); });
  }
  log(platform::LogLevel::notice, "Source protection active for " + std::to_string(count) + " disk(s)");
}

// Does nothing when no watcher was started. An eventfd adds up its writes, so two wake-ups before
// the watcher runs become a count of 2 that one read clears.
void SourceProtectionService::wakeWatcher() {
  if (!wake_.valid()) return;
  const uint64_t one = 1;
  (void)!::write(wake_.get(), &one, sizeof one);
}

// The end counts as open: a window of 30 seconds opened at 1000 is still open at 1030. Takes
// lock_, so the caller must not hold it.
bool SourceProtectionService::windowOpenNow() const {
  std::lock_guard lock(lock_);
  return window_ && now() <= window_->end;
}

// The watcher thread's loop. It waits for a wake-up, a mount change or the interval to pass, then
// takes work_ through the methods it calls; it holds no lock while waiting.
void SourceProtectionService::watch() {
  // The kernel marks the mount table's file with POLLPRI whenever a mount comes or goes.
  platform::UniqueFd table(::open(platform_.mountinfo.c_str(), O_RDONLY | O_CLOEXEC));
  for (;;) {
    // Disk events only hasten what a look at /sys/block finds: while a connect window is open
    // a lost one would leave the disk the user attaches writable, so the disks are looked at
    // often then, and at the slow interval (or only on events) otherwise.
    const bool window = windowOpenNow();
    const auto interval = window ? std::min(platform_.windowPollInterval, platform_.pollInterval)
                                 : platform_.pollInterval;
    struct pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {table.get(), POLLPRI, 0}};
    const int n = ::poll(fds, table.valid() ? 2 : 1, static_cast<int>(interval.count()));
    // A signal only restarts the turn, which also looks at the window again. Another poll error
    // ends the watcher.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    if (fds[0].revents != 0) {
      // The read sets the eventfd's counter back to zero. If it were left, POLLIN would stay set
      // and the loop would spin without waiting.
      uint64_t count = 0;
      (void)!::read(wake_.get(), &count, sizeof count);
      if (stopping_) return;
      // Otherwise a window opened: the next turn waits the window's interval.
    }
    // Linux reports a mount change as POLLERR together with POLLPRI, and the next poll waits for a
    // further change without the file being read.
    if (n > 0 && (fds[1].revents & (POLLPRI | POLLERR))) mountTableChanged();
    // window was taken before the wait, so a window that closes during the wait still gets one
    // last look at the disks.
    if (polling_ || window) pollDisks();
    // Without a table to wait on, every turn of the interval looks at it.
    if (!table.valid()) mountTableChanged();
  }
}

// Describes a disk with its volumes, or gives nothing when the name is not a whole disk or its
// volumes cannot be listed. A volume that can no longer be described is left out and the rest
// still count. No lock is needed.
std::optional<SourceProtectionService::DiskView> SourceProtectionService::view(const std::string& wholeDisk) const {
  auto whole = platform_.disks->describe(wholeDisk);
  if (!whole.ok() || !whole.value().whole) return std::nullopt;
  DiskView view;
  view.whole = std::move(whole).value();
  auto names = platform_.disks->volumes(wholeDisk);
  if (!names.ok()) return std::nullopt;
  for (const auto& name : names.value()) {
    // A disk can appear in its own volume list; the description already read is then used again.
    if (name == wholeDisk) {
      view.volumes.push_back(view.whole);
      continue;
    }
    if (auto volume = platform_.disks->describe(name); volume.ok()) view.volumes.push_back(std::move(volume).value());
  }
  return view;
}

// Gathers the state the policy needs about one volume; the caller holds lock_. With withEject
// false the policy sees no ejecting sources, so the question of whether a disk should be read-only
// is answered apart from a running eject. judgeMount passes true, because there an eject must be
// able to refuse the mount.
Decision SourceProtectionService::decideLocked(const platform::DiskDescription& volume, double at,
                                               bool withEject) const {
  std::optional<double> appearedAt;
  if (auto it = appeared_.find(volume.wholeDisk); it != appeared_.end()) appearedAt = it->second;
  const auto ejecting =
      withEject ? ejectWindows_.ejectingVolumeUUIDs(sources_, at) : helper_protocol::VolumeIdentitySet();
  bool own = false;
  // The stored value is a deadline. A remount begun at 1000 is stored as 1060, counts as the
  // service's own at 1059 and no longer does at 1060.
  if (auto it = ownMounts_.find(volume.name); it != ownMounts_.end()) own = it->second > at;
  std::optional<std::string_view> identity;
  if (volume.volumeIdentity) identity = *volume.volumeIdentity;
  return helper_protocol::SourceMountPolicy::decide(identity, volume.external, appearedAt, protectedSet_, ejecting,
                                                    window_, own);
}

// One matching volume is enough, since the flag covers the whole disk. A protected volume counts
// even on a disk the user freed; a volume that is read-only just because of the connect window
// counts only while its disk is not freed. The caller holds lock_.
bool SourceProtectionService::wantsReadOnlyLocked(const DiskView& disk, double at) const {
  for (const auto& volume : disk.volumes) {
    if (decideLocked(volume, at, false) != Decision::mountReadOnly) continue;
    if (volume.volumeIdentity && protectedSet_.contains(upperCasedIdentity(*volume.volumeIdentity))) return true;
    if (!windowFreed_.count(disk.whole.wholeDisk)) return true;
  }
  return false;
}

// Callers pass a copy made under lock_, so the file is written without blocking readers of the
// state. With removeWhenEmpty an empty list deletes the saved list where it would otherwise be
// written empty. The identity state is written in both cases. A failure is logged and the state in
// memory stands.
void SourceProtectionService::save(const std::vector<HelperProtectedSource>& sources, bool removeWhenEmpty) {
  std::lock_guard saving(saveLock_);
  if (removeWhenEmpty && sources.empty()) {
    removeProtectedSources(platform_.paths);
  } else if (saveProtectedSources(sources, platform_.paths, *platform_.files) == SaveOutcome::failed) {
    log(platform::LogLevel::error, "Protected source list could not be saved");
  }
  if (!platform_.paths.identities.empty() &&
      !writeProtectedIdentities(sources, platform_.paths, *platform_.files).ok())
    log(platform::LogLevel::error, "Protected identity state could not be written");
}

// Copies the flags under lock_, then writes them under saveLock_. The caller must not hold lock_.
void SourceProtectionService::saveFlags() {
  std::vector<OwnReadOnlyFlag> flags;
  {
    std::lock_guard lock(lock_);
    for (const auto& [disk, flag] : ownFlags_) flags.push_back(OwnReadOnlyFlag{disk, flag.medium, flag.wasReadOnly});
  }
  std::lock_guard saving(saveLock_);
  if (saveOwnReadOnlyFlags(flags, platform_.paths, *platform_.files) != SaveOutcome::saved)
    log(platform::LogLevel::error, "Read-only flags could not be saved");
}

// Compares the mount's source with the volume's device path. One volume can be mounted in several
// places, hence a list.
std::vector<platform::Mount> SourceProtectionService::mountsOfVolume(const std::string& volume) {
  std::vector<platform::Mount> found;
  auto table = platform_.mounts->list();
  if (!table.ok()) return found;
  const std::string node = platform::disk_device_path(volume);
  for (const auto& mount : table.value())
    if (mount.source == node) found.push_back(mount);
  return found;
}

// The disk is described before lock_ is taken, so a slow device does not block others. A volume
// without an identity cannot belong to an ejecting source.
bool SourceProtectionService::isBeingEjected(const std::string& volume) {
  auto description = platform_.disks->describe(volume);
  if (!description.ok() || !description.value().volumeIdentity) return false;
  std::lock_guard lock(lock_);
  return ejectWindows_.ejectingVolumeUUIDs(sources_, now()).contains(*description.value().volumeIdentity);
}

// Returns true when the mount is read-only afterwards, including when it already was. The volume
// is entered in ownMounts_ before the remount, so a decision made meanwhile knows the change as
// the service's own. The entry goes as soon as the call returns, whether it worked or not; the 60
// seconds are just an upper bound.
bool SourceProtectionService::remountReadOnly(const std::string& volume, const platform::Mount& mount) {
  if (mount.read_only) return true;
  if (isBeingEjected(volume)) {
    log(platform::LogLevel::notice, "Skipped read-only mount of " + volume + " during its eject");
    return false;
  }
  {
    std::lock_guard lock(lock_);
    ownMounts_[volume] = now() + kOwnMountSeconds;
  }
  const auto remounted = platform_.mounts->remount(mount, true);
  {
    std::lock_guard lock(lock_);
    ownMounts_.erase(volume);
  }
  // Linux answers EBUSY when a file on the volume is still open for writing. The mount is left as
  // it is, and protect reports the volume to its caller as still writable.
  if (!remounted.ok() && remounted.error().os_error == EBUSY) {
    log(platform::LogLevel::error, "Protected volume " + volume + " is busy and stays writable");
    return false;
  }
  log(platform::LogLevel::notice, "Read-only mount of " + volume + ": " + (remounted.ok() ? "ok" : "failed"));
  return remounted.ok();
}

// Sets the disk's read-only flag once per medium and records what it was before. The caller holds
// work_ but not lock_. Callers remount first, because a disk with a writable mount gets no new
// flag.
void SourceProtectionService::holdReadOnly(const std::string& wholeDisk) {
  auto medium = platform_.disks->medium(wholeDisk);
  if (!medium.ok()) return;
  {
    std::lock_guard lock(lock_);
    auto it = ownFlags_.find(wholeDisk);
    // For a known medium the record is kept and readOnly is not asked again: it would now report
    // the flag set here, wasReadOnly would turn true, and releaseIfUnwanted would then never clear
    // it.
    if (it != ownFlags_.end() && it->second.medium == medium.value()) {
      // Partitions that appeared since get the flag too; setting it again is harmless.
      if (!it->second.wasReadOnly) (void)platform::setWholeDiskReadOnly(*platform_.blockDevices, wholeDisk, true);
      return;
    }
  }
  // A file system still mounted writable would meet write errors under the flag: the flag
  // waits until every mount of the disk is read-only.
  auto names = platform_.disks->volumes(wholeDisk);
  if (!names.ok()) return;
  for (const auto& name : names.value())
    for (const auto& mount : mountsOfVolume(name))
      if (!mount.read_only) return;
  auto before = platform_.blockDevices->readOnly(wholeDisk);
  if (!before.ok()) return;
  // Recorded before it is set: a helper that dies in between leaves a record of a flag that is
  // not set (clearing it later is harmless), never a flag without its record.
  {
    std::lock_guard lock(lock_);
    ownFlags_[wholeDisk] = OwnFlag{medium.value(), before.value()};
  }
  saveFlags();
  // A disk the kernel already holds read-only (a write-protected card, a loop device attached
  // read-only) is left as it is. The flag read back cannot tell the kernel's hold from the one
  // set here, so a flag set on such a disk could never be cleared on release: it would stay
  // with the device node, over later media and attachments, long after the protection.
  if (!before.value()) {
    if (auto set = platform::setWholeDiskReadOnly(*platform_.blockDevices, wholeDisk, true); !set.ok())
      log(platform::LogLevel::error, "Read-only flag of " + wholeDisk + " could not be set: " + set.error().text());
  }
}

// Clears the flag unless the disk still has a reason to be read-only. If one partition is
// protected and the user frees another, wantsReadOnlyLocked still finds the protected one and the
// flag stays. Callers update sources_, window_ or windowFreed_ first, since the answer is computed
// from them.
void SourceProtectionService::releaseIfUnwanted(const std::string& wholeDisk) {
  OwnFlag flag;
  {
    std::lock_guard lock(lock_);
    auto it = ownFlags_.find(wholeDisk);
    if (it == ownFlags_.end()) return;
    flag = it->second;
  }
  auto disk = view(wholeDisk);
  auto medium = platform_.disks->medium(wholeDisk);
  {
    std::lock_guard lock(lock_);
    // When the disk can no longer be described, or holds another medium, the record is dropped
    // too.
    if (disk && medium.ok() && medium.value() == flag.medium && wantsReadOnlyLocked(*disk, now())) return;
    ownFlags_.erase(wholeDisk);
  }
  // Another medium in the slot, or a disk that was read-only before: not the helper's flag.
  // The record goes after the flag is cleared, so that a helper dying in between still knows it.
  if (medium.ok() && medium.value() == flag.medium && !flag.wasReadOnly)
    (void)platform::setWholeDiskReadOnly(*platform_.blockDevices, wholeDisk, false);
  saveFlags();
}

// The names are copied first because releaseIfUnwanted takes lock_ itself and erases from
// ownFlags_, which would break a loop over that map.
void SourceProtectionService::releaseUnwantedFlags() {
  std::vector<std::string> disks;
  {
    std::lock_guard lock(lock_);
    for (const auto& [disk, flag] : ownFlags_) disks.push_back(disk);
  }
  for (const auto& disk : disks) releaseIfUnwanted(disk);
}

// Makes the volume's read-only mounts writable. It comes after releaseIfUnwanted, as the kernel
// refuses a writable remount while the device is flagged read-only.
void SourceProtectionService::normalMount(const std::string& volume) {
  for (const auto& mount : mountsOfVolume(volume))
    if (mount.read_only) (void)platform_.mounts->remount(mount, false);
}

// Decides about one mount and acts on it; the caller holds work_ but not lock_. Mounts that are
// not of a disk, not of an external one, or of a leased disk are left alone. The decision is made
// under lock_ and carried out after it is released, because remountReadOnly and holdReadOnly take
// it again.
void SourceProtectionService::judgeMount(const platform::Mount& mount) {
  const auto name = platform::disk_name_from_device_path(mount.source);
  if (!name) return;
  auto described = platform_.disks->describe(*name);
  if (!described.ok()) return;
  const auto& volume = described.value();
  if (!volume.external || platform_.isLeased(volume.wholeDisk)) return;
  Decision decision;
  {
    std::lock_guard lock(lock_);
    decision = decideLocked(volume, now(), true);
    if (decision == Decision::mountReadOnly &&
        !(volume.volumeIdentity && protectedSet_.contains(*volume.volumeIdentity))) {
      // A connect-window mount; a freed disk's mounts pass.
      if (windowFreed_.count(volume.wholeDisk)) return;
      // Remembered so that closing the window can make the volume writable again. Protected
      // volumes are kept out of this map, since they must stay read-only after the window.
      windowVolumes_[volume.name] = volume.wholeDisk;
    }
  }
  switch (decision) {
    case Decision::allow:
    case Decision::allowOwnReadOnly:
      return;
    case Decision::refuseDuringEject:
      log(platform::LogLevel::notice, "Refused mount of " + volume.name + " during its eject");
      (void)platform_.mounts->unmount(mount);
      return;
    case Decision::mountReadOnly:
      if (!mount.read_only) {
        log(platform::LogLevel::notice, "Refused writable mount of " + volume.name + "; mounting read-only");
        remountReadOnly(volume.name, mount);
      }
      // The remount has to come first: holdReadOnly reads the mount table again and sets no new
      // flag while it finds a writable mount. This also runs for a mount that was read-only from
      // the start.
      holdReadOnly(volume.wholeDisk);
      return;
  }
}

void SourceProtectionService::diskAppeared(const std::string& wholeDisk) {
  std::lock_guard work(work_);
  appearedLocked(wholeDisk);
}

// Judges a disk that is new, changed or reported again; the caller holds work_ but not lock_. It
// can run repeatedly for the same medium, as start, disk events and pollDisks all lead here.
void SourceProtectionService::appearedLocked(const std::string& wholeDisk) {
  auto disk = view(wholeDisk);
  if (!disk) return;
  if (disk->whole.sizeBytes == 0) {
    // A reader whose medium was taken out.
    disappearedLocked(wholeDisk);
    // Media put in, or a file attached to a loop device, give the disk a new sequence number;
    // without one (kernels before 5.15) the empty slot is looked at every time.
    if (auto medium = platform_.disks->medium(wholeDisk); medium.ok() && medium.value().back() != '/')
      emptySlots_[wholeDisk] = medium.value();
    return;
  }
  emptySlots_.erase(wholeDisk);
  if (auto medium = platform_.disks->medium(wholeDisk); medium.ok()) {
    auto known = knownDisks_.find(wholeDisk);
    // Another medium under the same name, with no removal seen in between, is treated as a removal
    // first. Otherwise the old medium's freed state, window volumes and flag record would pass to
    // the new one.
    if (known != knownDisks_.end() && known->second != medium.value()) disappearedLocked(wholeDisk);
    knownDisks_[wholeDisk] = medium.value();
  }
  bool wants = false;
  {
    std::lock_guard lock(lock_);
    const double at = now();
    // emplace keeps the first time. A disk seen at 100 and reported again at 210, during a window
    // from 200 to 230, still counts as having appeared at 100 and not inside the window.
    appeared_.emplace(wholeDisk, at);
    std::vector<std::string> identities;
    for (const auto& volume : disk->volumes) {
      if (!volume.volumeIdentity) continue;
      identities.push_back(*volume.volumeIdentity);
      // The source's disk is back: its eject is over.
      for (const auto& source : sources_) {
        if (std::find(source.volumeUUIDs.begin(), source.volumeUUIDs.end(), *volume.volumeIdentity) !=
            source.volumeUUIDs.end()) {
          ejectWindows_.close(source.identity);
          break;
        }
      }
    }
    // Kept for disappearedLocked, which has to find the disk's sources when the disk itself can no
    // longer be read.
    diskIdentities_[wholeDisk] = std::move(identities);
    wants = wantsReadOnlyLocked(*disk, at);
    // Window volumes are recorded here even when they are not mounted, so they can be listed and
    // freed. wants can also be true for a freed disk because of a protected volume; its other
    // volumes are then not recorded.
    if (wants && !windowFreed_.count(wholeDisk)) {
      for (const auto& volume : disk->volumes) {
        const bool isProtected = volume.volumeIdentity && protectedSet_.contains(*volume.volumeIdentity);
        if (!isProtected && decideLocked(volume, at, false) == Decision::mountReadOnly)
          windowVolumes_[volume.name] = wholeDisk;
      }
    }
  }
  // Mounts made before the disk was judged: writable ones of protected or window volumes are
  // remounted read-only before the flag is set.
  for (const auto& volume : disk->volumes)
    for (const auto& mount : mountsOfVolume(volume.name)) judgeMount(mount);
  // Needed besides judgeMount because a disk with no mounts would otherwise get no flag.
  if (wants) holdReadOnly(wholeDisk);
}

void SourceProtectionService::diskDisappeared(const std::string& wholeDisk) {
  std::lock_guard work(work_);
  disappearedLocked(wholeDisk);
}

// Forgets what was tied to this attachment of the disk, so the next medium under the name starts
// without it. The caller holds work_ but not lock_.
void SourceProtectionService::disappearedLocked(const std::string& wholeDisk) {
  bool hadFlag = false;
  {
    std::lock_guard lock(lock_);
    appeared_.erase(wholeDisk);
    knownDisks_.erase(wholeDisk);
    for (auto it = windowVolumes_.begin(); it != windowVolumes_.end();) {
      if (it->second == wholeDisk) {
        ownMounts_.erase(it->first);
        it = windowVolumes_.erase(it);
      } else {
        ++it;
      }
    }
    // Freeing lasts for one attachment: the same disk plugged in again during the window is held
    // read-only again.
    windowFreed_.erase(wholeDisk);
    if (auto it = diskIdentities_.find(wholeDisk); it != diskIdentities_.end()) {
      for (const auto& identity : it->second) {
        for (const auto& source : sources_) {
          if (std::find(source.volumeUUIDs.begin(), source.volumeUUIDs.end(), identity) != source.volumeUUIDs.end()) {
            // The disk is gone, so its eject is complete and the source's mounts need no longer be
            // refused.
            ejectWindows_.close(source.identity);
            break;
          }
        }
      }
      diskIdentities_.erase(it);
    }
    // The flag went with the medium; what the slot holds next is judged afresh.
    hadFlag = ownFlags_.erase(wholeDisk) > 0;
  }
  // Runs after lock_ is released, because saveFlags takes it.
  if (hadFlag) saveFlags();
}

// Judges the mounts whose ids were not in the table last time. When the table cannot be read the
// old ids are kept, so the next look compares with the last good one.
void SourceProtectionService::mountTableChanged() {
  std::lock_guard work(work_);
  auto table = platform_.mounts->list();
  if (!table.ok()) return;
  std::set<uint64_t> present;
  for (const auto& mount : table.value()) {
    present.insert(mount.mount_id);
    if (judgedMounts_.count(mount.mount_id)) continue;
    judgeMount(mount);
  }
  // Replaced, not added to: the kernel may reuse the id of a mount that is gone, and a kept id
  // would let the new mount pass unjudged.
  judgedMounts_ = std::move(present);
}

// Compares the attached disks with knownDisks_ and passes the differences to the same two methods
// that disk events use, so finding a change both ways does no harm.
void SourceProtectionService::pollDisks() {
  std::lock_guard work(work_);
  auto disks = platform_.disks->wholeDisks();
  if (!disks.ok()) return;
  const std::set<std::string> attached(disks.value().begin(), disks.value().end());
  // Collected first because disappearedLocked erases from knownDisks_, the map being walked.
  std::vector<std::string> gone;
  for (const auto& [disk, medium] : knownDisks_)
    if (!attached.count(disk)) gone.push_back(disk);
  for (const auto& disk : gone) disappearedLocked(disk);
  std::erase_if(emptySlots_, [&](const auto& slot) { return !attached.count(slot.first); });
  for (const auto& disk : attached) {
    auto medium = platform_.disks->medium(disk);
    if (!medium.ok()) continue;
    // An empty slot is not in knownDisks_ and would look new on every turn. It is passed over
    // until its medium value changes.
    if (auto empty = emptySlots_.find(disk); empty != emptySlots_.end() && empty->second == medium.value()) continue;
    auto known = knownDisks_.find(disk);
    if (known == knownDisks_.end() || known->second != medium.value()) appearedLocked(disk);
  }
}

// Adds or replaces a source, then makes its volumes read-only. Returns the volumes that stayed
// writable, so an empty result means no remount failed.
std::vector<std::string> SourceProtectionService::protect(const std::string& identity, uint64_t sizeBytes,
                                                          const std::vector<ProtectedVolume>& volumes,
                                                          uint32_t owner) {
  std::lock_guard work(work_);
  std::vector<std::string> identities;
  for (const auto& volume : volumes) identities.push_back(upperCasedIdentity(volume.uuid));
  std::vector<HelperProtectedSource> copy;
  {
    std::lock_guard lock(lock_);
    double since = now();
    for (const auto& source : sources_) {
      if (source.identity == identity) {
        // Protecting a source again keeps its original start time.
        since = source.protectedSince;
        break;
      }
    }
    std::erase_if(sources_, [&](const HelperProtectedSource& s) { return s.identity == identity; });
    sources_.push_back(HelperProtectedSource::make(identity, sizeBytes, identities, owner, since));
    rebuildProtectedSetLocked();
    // Closing the connect window must not make these writable again.
    for (const auto& volume : volumes) windowVolumes_.erase(volume.bsd);
    ejectWindows_.close(identity);
    copy = sources_;
  }
  // Saved before the disks are touched: a helper that dies during the remounts finds the source in
  // the list at its next start and applies the protection then.
  save(copy, false);
  log(platform::LogLevel::notice,
      "Protecting source " + identity + " volumes=" + std::to_string(identities.size()));
  std::vector<std::string> writable;
  std::set<std::string> disks;
  for (const auto& volume : volumes) {
    // A set, so a disk with several of the source's volumes is held once. Unmounted volumes count
    // too: there is nothing to remount, but their disk still gets the flag.
    if (auto described = platform_.disks->describe(volume.bsd); described.ok())
      disks.insert(described.value().wholeDisk);
    if (!volume.mounted) continue;
    bool stayed = false;
    for (const auto& mount : mountsOfVolume(volume.bsd))
      if (!remountReadOnly(volume.bsd, mount)) stayed = true;
    if (stayed) writable.push_back(volume.bsd);
  }
  // Follows the remounts, as a mount that is still writable makes holdReadOnly put off a new flag.
  for (const auto& disk : disks) holdReadOnly(disk);
  return writable;
}

// Both identity and owner must match, so one user's call does not remove another user's source.
void SourceProtectionService::release(const std::string& identity, uint32_t owner) {
  std::lock_guard work(work_);
  std::vector<HelperProtectedSource> copy;
  {
    std::lock_guard lock(lock_);
    const size_t before = sources_.size();
    std::erase_if(sources_,
                  [&](const HelperProtectedSource& s) { return s.identity == identity && s.ownerUserId == owner; });
    if (sources_.size() != before) ejectWindows_.close(identity);
    rebuildProtectedSetLocked();
    copy = sources_;
  }
  save(copy, false);
  log(platform::LogLevel::notice, "Released source " + identity);
  // Comes after the set is rebuilt, because the flag decision reads it. This clears flags but does
  // not remount; existing read-only mounts stay as they are.
  releaseUnwantedFlags();
}

// Removes the owner's sources and returns how many there were.
int64_t SourceProtectionService::releaseAll(uint32_t owner) {
  std::lock_guard work(work_);
  std::vector<HelperProtectedSource> copy;
  int64_t removed = 0;
  {
    std::lock_guard lock(lock_);
    for (const auto& source : sources_) {
      if (source.ownerUserId != owner) continue;
      ejectWindows_.close(source.identity);
      ++removed;
    }
    std::erase_if(sources_, [&](const HelperProtectedSource& s) { return s.ownerUserId == owner; });
    rebuildProtectedSetLocked();
    copy = sources_;
  }
  // With no source left the saved list is deleted, even if this call removed none. If other
  // owners' sources remain and nothing was removed, nothing is written.
  if (copy.empty() || removed > 0) save(copy, true);
  log(platform::LogLevel::notice, "Released " + std::to_string(removed) + " sources on removal");
  releaseUnwantedFlags();
  return removed;
}

// Takes lock_ alone, so it does not wait for a running remount.
std::vector<HelperProtectedSource> SourceProtectionService::list(uint32_t owner) {
  std::lock_guard lock(lock_);
  std::vector<HelperProtectedSource> mine;
  for (const auto& source : sources_)
    if (source.ownerUserId == owner) mine.push_back(source);
  return mine;
}

// Opens an eject window for the source, during which judgeMount unmounts what the policy refuses.
// Identity, size and owner must all match; otherwise nothing is opened and no deadline is
// returned. The window is closed early when the disk goes, comes back, or the source is protected
// again or released.
std::optional<double> SourceProtectionService::suspendForEject(const std::string& identity, uint64_t sizeBytes,
                                                               uint32_t owner) {
  std::lock_guard lock(lock_);
  for (const auto& source : sources_) {
    if (source.identity != identity || source.sizeBytes != sizeBytes || source.ownerUserId != owner) continue;
    const double deadline = ejectWindows_.open(identity, now());
    log(platform::LogLevel::notice, "Holding mounts of source " + identity + " for its eject");
    return deadline;
  }
  return std::nullopt;
}

// One second or more opens or replaces the window and returns its end: 30 seconds at 1000 gives
// 1030. A smaller value closes it and gives the window's volumes back. Passing the end does not
// empty windowVolumes_; the closing call does.
std::optional<double> SourceProtectionService::setConnectWindow(int64_t seconds) {
  std::lock_guard work(work_);
  std::map<std::string, std::string> taken;
  {
    std::lock_guard lock(lock_);
    if (seconds >= 1) {
      const double from = now();
      window_ = helper_protocol::SourceMountPolicy::ConnectWindow{from, from + static_cast<double>(seconds)};
      const double end = window_->end;
      // The watcher may be in a long wait chosen before the window opened; waking it lets it
      // change to the window's interval.
      wakeWatcher();
      return end;
    }
    window_.reset();
    taken.swap(windowVolumes_);
    windowFreed_.clear();
  }
  // A disk with several window volumes is released once. Flags are cleared before the mounts are
  // made writable, and window_ is already reset, so only protected volumes can still hold a disk
  // read-only.
  std::set<std::string> disks;
  for (const auto& [volume, disk] : taken) disks.insert(disk);
  for (const auto& disk : disks) releaseIfUnwanted(disk);
  for (const auto& [volume, disk] : taken) normalMount(volume);
  return std::nullopt;
}

// Frees one volume during the window; false when the name is not a window volume. The freed mark
// is kept per disk, so later mounts of its other unprotected volumes pass too.
bool SourceProtectionService::freeWindowVolume(const std::string& volume) {
  std::lock_guard work(work_);
  std::string disk;
  {
    std::lock_guard lock(lock_);
    auto it = windowVolumes_.find(volume);
    if (it == windowVolumes_.end()) return false;
    disk = it->second;
    windowVolumes_.erase(it);
    // Must come before releaseIfUnwanted, which would otherwise still find the window's reason to
    // keep the flag.
    windowFreed_.insert(disk);
  }
  releaseIfUnwanted(disk);
  normalMount(volume);
  return true;
}

// The names come sorted and without duplicates, as the map's keys.
std::vector<std::string> SourceProtectionService::windowVolumeList() {
  std::lock_guard lock(lock_);
  std::vector<std::string> names;
  for (const auto& [volume, disk] : windowVolumes_) names.push_back(volume);
  return names;
}

}  // namespace helper
