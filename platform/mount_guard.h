// Holding back the desktop's automounting of new disks for a short, bounded time, and mounting
// the disks held back read-only afterwards. Used while the privileged helper is replaced: the
// helper's udev rule is the real guard, this one covers the gap while no helper runs.
//
// An unprivileged program cannot refuse a mount on Linux. What it can do: ask the desktop
// session not to automount (GNOME's session manager has an inhibitor for that), and note each
// external whole disk that arrives meanwhile, to mount its volumes read-only on release.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/result.h"
#include "platform/disk_descriptions.h"
#include "platform/disk_events.h"
#include "platform/mounts.h"

namespace platform {

// The desktop session's automount inhibitor.
class AutomountInhibitor {
 public:
  virtual ~AutomountInhibitor() = default;
  // Takes the inhibitor; false when no session offers one. Taking it twice holds it once.
  virtual bool take() = 0;
  // Drops it when held.
  virtual void drop() = 0;
};

// org.gnome.SessionManager's Inhibit with the automount flag (16) on the session bus; the
// connection stays open while it is held (the session drops an inhibitor whose caller leaves).
// Each call waits at most 2 s for the session.
class SessionAutomountInhibitor final : public AutomountInhibitor {
 public:
  // `busAddress` empty: the user's session bus (DBUS_SESSION_BUS_ADDRESS).
  explicit SessionAutomountInhibitor(std::string busAddress = {});
  ~SessionAutomountInhibitor() override;
  bool take() override;
  void drop() override;

 private:
  struct State;
  std::string busAddress_;
  std::mutex mutex_;
  std::unique_ptr<State> state_;
};

// Records takes and drops, for tests; `available` false stands for a session without one.
class RecordedAutomountInhibitor final : public AutomountInhibitor {
 public:
  bool available = true;
  bool take() override;
  void drop() override;
  bool held() const;
  std::vector<std::string> calls() const;

 private:
  mutable std::mutex mutex_;
  bool held_ = false;
  std::vector<std::string> calls_;
};

// `udisksctl mount --block-device /dev/<volume> --options ro --no-user-interaction`, its output
// dropped, stopped after 60 s. Failures are dropped: the volume stays unmounted.
void mountReadOnlyWithUdisks(const std::string& volume);

class MountGuard {
 public:
  using Clock = std::chrono::steady_clock;
  struct Parts {
    std::shared_ptr<DiskEvents> events;
    std::shared_ptr<const DiskDescriptions> descriptions;
    std::shared_ptr<const MountTable> mounts;
    std::shared_ptr<AutomountInhibitor> inhibitor;
    std::function<void(const std::string& volume)> mountReadOnly = mountReadOnlyWithUdisks;
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
  };

  explicit MountGuard(Parts parts);
  ~MountGuard();
  MountGuard(const MountGuard&) = delete;
  MountGuard& operator=(const MountGuard&) = delete;

  // The process's guard over the running system, made on first use.
  static MountGuard& shared();

  // Holds for `longest` from now, replacing any earlier end (later or earlier). Starts watching
  // disks on the first hold; the inhibitor is taken on the guard's own thread, so this never
  // waits for the session. When the end passes the guard drops the inhibitor itself and lets
  // disks through (the names kept stay until release).
  void hold(std::chrono::duration<double> longest);

  // Ends the hold: drops the inhibitor, then mounts read-only, one after another in name order,
  // every volume of each kept disk that is not mounted already. Returns the kept names, sorted,
  // whether mounted, skipped or failed. Waits for the mounts (up to 60 s each): call it off the
  // GUI thread.
  std::vector<std::string> release();

  // The end of the current hold; nothing when none was asked for since the last release.
  std::optional<Clock::time_point> until() const;
  // Whether the inhibitor is held now.
  bool inhibiting() const;
  // Waits (at most `longest`) until the guard's thread has asked for the inhibitor during a
  // hold, or dropped it after one: for tests, since that happens on the guard's own thread.
  bool waitUntilSettled(std::chrono::milliseconds longest) const;

 private:
  void arrived(const std::string& wholeDisk);
  bool holding() const;  // under lock_
  void watch();

  Parts parts_;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::optional<Clock::time_point> until_;
  std::set<std::string> kept_;
  bool inhibiting_ = false;
  bool inhibitorAsked_ = false;  // during this hold; asked once, not again after a refusal
  bool watching_ = false;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace platform
