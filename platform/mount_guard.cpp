/*
 * Keeps the desktop from automounting for a limited time and notes external whole disks that
 * arrive meanwhile, whose volumes are mounted read-only at the end. hold() sets the end time and
 * wakes a watcher thread, which takes the inhibitor and drops it when the time runs out. Disk
 * events go to arrived(), which fills the set of kept disks that release() empties. One lock
 * guards this shared state and is let go before calls to the inhibitor, the disk descriptions or
 * the mount command.
 */
#include "platform/mount_guard.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <utility>

#include "platform/disk_name.h"
#include "platform/helper_registration.h"
#include "platform/session_bus.h"

namespace platform {

namespace {

constexpr uint32_t kInhibitAutomount = 16;
constexpr uint64_t kSessionCallMicroseconds = 2'000'000;

}  // namespace

// Owns the connection, so an early return in take() closes it again; the cookie names the
// inhibitor to Uninhibit.
struct SessionAutomountInhibitor::State {
  sd_bus* bus = nullptr;
  uint32_t cookie = 0;
  ~State() { sd_bus_flush_close_unref(bus); }
};

SessionAutomountInhibitor::SessionAutomountInhibitor(std::string busAddress) : busAddress_(std::move(busAddress)) {}

SessionAutomountInhibitor::~SessionAutomountInhibitor() { drop(); }

bool SessionAutomountInhibitor::take() {
  std::lock_guard lock(mutex_);
  if (state_) return true;
  auto state = std::make_unique<State>();
  state->bus = openSessionBus(busAddress_, kSessionCallMicroseconds);
  if (state->bus == nullptr) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // The signature "susu" means string and unsigned 32-bit integer, twice: application id and
  // window id (0, none), then reason and flags. The variadic arguments must match it in type and
  // order.
  const int called = sd_bus_call_method(state->bus, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                                        "org.gnome.SessionManager", "Inhibit", &error, &reply, "susu",
                                        "com.dovrin.desktop", 0u, "Reelkeep vervangt zijn systeemhelper",
                                        kInhibitAutomount);
  sd_bus_error_free(&error);
  if (called < 0) return false;
  const int read = sd_bus_message_read(reply, "u", &state->cookie);
  sd_bus_message_unref(reply);
  if (read < 0) return false;
  state_ = std::move(state);
  return true;
}

void SessionAutomountInhibitor::drop() {
  std::lock_guard lock(mutex_);
  if (!state_) return;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_call_method(state_->bus, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                     "org.gnome.SessionManager", "Uninhibit", &error, nullptr, "u", state_->cookie);
  sd_bus_error_free(&error);
  // Closing the connection drops the inhibitor too, should the call have failed.
  state_.reset();
}

// Every attempt is recorded, refused ones too, whereas drop() records only when something was
// held.
bool RecordedAutomountInhibitor::take() {
  std::lock_guard lock(mutex_);
  calls_.push_back(available ? "take" : "take (none)");
  if (available) held_ = true;
  return available;
}

void RecordedAutomountInhibitor::drop() {
  std::lock_guard lock(mutex_);
  if (!held_) return;
  calls_.push_back("drop");
  held_ = false;
}

bool RecordedAutomountInhibitor::held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

std::vector<std::string> RecordedAutomountInhibitor::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void mountReadOnlyWithUdisks(const std::string& volume) {
  (void)runSystemTool("/usr/bin/udisksctl",
                      {"mount", "--block-device", "/dev/" + volume, "--options", "ro", "--no-user-interaction"},
                      std::chrono::seconds(60));
}

MountGuard::MountGuard(Parts parts) : parts_(std::move(parts)) {}

// The thread is joined before inhibiting_ is read, since watch() may still be inside take(). Once
// it sees stopping_, it drops a freshly taken inhibitor itself and leaves inhibiting_ false.
MountGuard::~MountGuard() {
  {
    std::lock_guard lock(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  if (inhibiting_) parts_.inhibitor->drop();
}

MountGuard& MountGuard::shared() {
  static MountGuard guard(Parts{std::make_shared<LinuxDiskEvents>(), std::make_shared<LinuxDiskDescriptions>(),
                                std::make_shared<LinuxMountTable>(), std::make_shared<SessionAutomountInhibitor>()});
  return guard;
}

void MountGuard::hold(std::chrono::duration<double> longest) {
  std::unique_lock lock(lock_);
  until_ = parts_.now() + std::chrono::duration_cast<Clock::duration>(longest);
  // A new hold may ask again after an earlier refusal; with the inhibitor already held, only the
  // end time moves.
  if (!inhibiting_) inhibitorAsked_ = false;
  if (!watching_) {
    watching_ = true;
    // Events only when a disk is added or changed; a lost one costs a read-only mount, never
    // a write to a source (the helper's rule guards those).
    (void)parts_.events->start([](const std::string&) {}, [this](const std::string& disk) { arrived(disk); });
    watcher_ = std::thread([this] { watch(); });
  }
  changed_.notify_all();
}

// The end is exclusive: with an end at 10 s, a clock reading exactly 10 s is no longer holding.
bool MountGuard::holding() const { return until_ && parts_.now() < *until_; }

// The session's inhibitor is taken and dropped here, on the guard's own thread and outside the
// lock: the session may take its time to answer, and neither the caller of `hold` (the GUI
// thread) nor the disk events may wait for it.
void MountGuard::watch() {
  std::unique_lock lock(lock_);
  while (!stopping_) {
    if (holding() && !inhibiting_ && !inhibitorAsked_) {
      // Set before unlocking, so that a hold() made during the call can reset it and have the
      // inhibitor asked for again if this attempt is refused.
      inhibitorAsked_ = true;
      lock.unlock();
      const bool took = parts_.inhibitor->take();
      lock.lock();
      // The hold can end while the session answers. release() then found inhibiting_ false and
      // dropped nothing, so the inhibitor just taken is dropped here.
      if (took && holding() && !stopping_) {
        inhibiting_ = true;
      } else if (took) {
        lock.unlock();
        parts_.inhibitor->drop();
        lock.lock();
      }
      changed_.notify_all();
      continue;
    }
    if (inhibiting_ && !holding()) {
      // Cleared before unlocking, so that a release() in the meantime does not drop it a second
      // time.
      inhibiting_ = false;
      lock.unlock();
      parts_.inhibitor->drop();
      lock.lock();
      changed_.notify_all();
      continue;
    }
    // The clock given may be a test's: look again at least every 50 ms while the inhibitor is
    // held (at most a minute).
    if (inhibiting_)
      changed_.wait_for(lock, std::chrono::milliseconds(50));
    else
      changed_.wait(lock);
  }
}

void MountGuard::arrived(const std::string& wholeDisk) {
  {
    std::lock_guard lock(lock_);
    if (!holding()) return;
  }
  // Read outside the lock: the description reads sysfs and udev's database.
  auto description = parts_.descriptions->describe(wholeDisk);
  if (!description.ok() || !description->whole || !description->external) return;
  std::lock_guard lock(lock_);
  // Checked again because the hold may have ended during the reading; a name added then would
  // linger until a later release().
  if (holding()) kept_.insert(wholeDisk);
}

std::vector<std::string> MountGuard::release() {
  std::vector<std::string> kept;
  bool drop = false;
  {
    std::lock_guard lock(lock_);
    until_.reset();
    drop = std::exchange(inhibiting_, false);
    kept.assign(kept_.begin(), kept_.end());  // a std::set: already in text order
    kept_.clear();
  }
  changed_.notify_all();
  if (drop) parts_.inhibitor->drop();
  if (kept.empty()) return kept;
  const auto table = parts_.mounts->list();
  for (const std::string& disk : kept) {
    if (!is_disk_name(disk)) continue;
    auto volumes = parts_.descriptions->volumes(disk);
    if (!volumes.ok()) continue;  // gone before release
    for (const std::string& volume : *volumes) {
      const std::string device = "/dev/" + volume;
      // A mount table that could not be read leaves this false, so a mount is attempted for each
      // volume.
      const bool mounted = table.ok() && std::any_of(table->begin(), table->end(),
                                                     [&](const Mount& mount) { return mount.source == device; });
      if (!mounted) parts_.mountReadOnly(volume);
    }
  }
  return kept;
}

bool MountGuard::waitUntilSettled(std::chrono::milliseconds longest) const {
  std::unique_lock lock(lock_);
  return changed_.wait_for(lock, longest, [this] {
    // Having asked is enough during a hold, so true does not mean that the inhibitor is held.
    // Before the first hold there is no thread to wait for.
    return !watching_ || (holding() ? (inhibiting_ || inhibitorAsked_) : !inhibiting_);
  });
}

std::optional<MountGuard::Clock::time_point> MountGuard::until() const {
  std::lock_guard lock(lock_);
  return until_;
}

bool MountGuard::inhibiting() const {
  std::lock_guard lock(lock_);
  return inhibiting_;
}

}  // namespace platform
