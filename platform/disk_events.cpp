/*
 * Delivers disk arrivals and removals to callbacks, from udev on a background thread or directly
 * from a test's calls. Starting opens the monitor, sets its filter and makes the wake-up
 * descriptor before the thread begins, since the thread uses them without a lock. The thread then
 * blocks until an event or the wake-up arrives, and destruction signals it and joins it before the
 * monitor is released.
 */
#include "platform/disk_events.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/disk_name.h"
#include "platform/unique_fd.h"

namespace platform {

struct LinuxDiskEvents::State {
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;
  UniqueFd wake;
  std::thread thread;
  bool started = false;

  ~State() {
    if (thread.joinable()) {
      // An eventfd takes an eight-byte counter; adding 1 makes it readable and ends the poll. The
      // join must come before the unrefs, as the thread may still be using the monitor.
      const uint64_t one = 1;
      (void)!::write(wake.get(), &one, sizeof one);
      thread.join();
    }
    if (monitor) udev_monitor_unref(monitor);
    if (context) udev_unref(context);
  }

  void run(const Removed& removed, const Added& added) {
    const int source = udev_monitor_get_fd(monitor);
    for (;;) {
      struct pollfd fds[2] = {{source, POLLIN, 0}, {wake.get(), POLLIN, 0}};
      const int n = ::poll(fds, 2, -1);
      if (n < 0 && errno == EINTR) continue;
      // The wake-up is looked at before the monitor, so once stopping is requested, events still
      // queued are dropped. A poll failure other than an interruption also ends delivery.
      if (n < 0 || fds[1].revents != 0) return;
      if (!(fds[0].revents & POLLIN)) continue;
      udev_device* device = udev_monitor_receive_device(monitor);
      if (!device) continue;
      const char* action = udev_device_get_action(device);
      const char* name = udev_device_get_sysname(device);
      // Names are checked like any other from outside: only a kernel disk name is passed on.
      if (action && name && is_disk_name(name)) {
        // Callbacks run on this thread, so a slow one delays later events, and none may destroy
        // the object, whose destructor joins this very thread.
        if (std::strcmp(action, "remove") == 0) removed(name);
        else if (added && (std::strcmp(action, "add") == 0 || std::strcmp(action, "change") == 0)) added(name);
      }
      // The action and name strings belong to the device, so it is released only after the
      // callbacks return.
      udev_device_unref(device);
    }
  }
};

LinuxDiskEvents::LinuxDiskEvents() : state_(std::make_unique<State>()) {}

LinuxDiskEvents::~LinuxDiskEvents() = default;

common::Status LinuxDiskEvents::start(Removed removed, Added added) {
  if (state_->started) return common::Error("disk events started twice", common::ErrorKind::invalid_input);
  state_->context = udev_new();
  if (!state_->context) return common::Error::from_errno(errno ? errno : ENOMEM, "starting udev");
  struct stat daemon {};
  // Without a udev daemon nothing would ever arrive on its channel: the kernel's is taken.
  const char* channel = ::stat("/run/udev/control", &daemon) == 0 ? "udev" : "kernel";
  state_->monitor = udev_monitor_new_from_netlink(state_->context, channel);
  if (!state_->monitor) return common::Error::from_errno(errno ? errno : EPERM, "opening the disk event monitor");
  if (udev_monitor_filter_add_match_subsystem_devtype(state_->monitor, "block", "disk") < 0 ||
      udev_monitor_enable_receiving(state_->monitor) < 0)
    return common::Error::from_errno(errno ? errno : EPERM, "listening for disk events");
  state_->wake = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!state_->wake.valid()) return common::Error::from_errno(errno, "making the disk events' wake-up");
  state_->started = true;
  // The thread holds a plain pointer to the state, which stays valid because the state's
  // destructor joins the thread first.
  state_->thread = std::thread([state = state_.get(), removed = std::move(removed), added = std::move(added)] {
    state->run(removed, added);
  });
  return common::ok();
}

common::Status TestDiskEvents::start(Removed removed, Added added) {
  std::lock_guard lock(mutex_);
  removed_ = std::move(removed);
  added_ = std::move(added);
  return common::ok();
}

void TestDiskEvents::add(const std::string& wholeDisk) {
  Added added;
  {
    // The callback is copied under the lock and called after its release, so it may call back into
    // this object without deadlocking.
    std::lock_guard lock(mutex_);
    added = added_;
  }
  if (added) added(wholeDisk);
}

void TestDiskEvents::remove(const std::string& wholeDisk) {
  Removed removed;
  {
    std::lock_guard lock(mutex_);
    removed = removed_;
  }
  if (removed) removed(wholeDisk);
}

}  // namespace platform
