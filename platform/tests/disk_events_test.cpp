/*
 * Checks that the removal of a disk reaches a listener by the disk's name. One case removes a real
 * loop device and waits for the kernel's announcement; the other sends removals by hand. Both
 * collect the names in Seen, whose callback is handed to start.
 */
#include "platform/disk_events.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <set>
#include <thread>

#include "platform/unique_fd.h"

namespace {
namespace disk_events_cases {

using namespace std::chrono_literals;

// The callback holds a pointer to this object, so a Seen must outlive the events it listens to;
// both tests declare it first. The mutex guards names between the reporting thread and the waiting
// test.
struct Seen {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<std::string> names;
  // Gives false after ten seconds without the name. A name that came before the call is found at
  // once, as the condition is checked before waiting.
  bool waitFor(const std::string& name) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return names.count(name) != 0; });
  }
  platform::DiskEvents::Removed callback() {
    return [this](const std::string& name) {
      std::lock_guard lock(mutex);
      names.insert(name);
      changed.notify_all();
    };
  }
};

// A loop device made and removed through /dev/loop-control: the kernel announces the removal
// of a whole disk.
TEST(LinuxDiskEvents, ARemovedDiskIsReported) {
  if (::geteuid() != 0) GTEST_SKIP() << "adding and removing loop devices needs root";
  platform::UniqueFd control(::open("/dev/loop-control", O_RDWR | O_CLOEXEC));
  if (!control.valid()) GTEST_SKIP() << "no /dev/loop-control on this machine";
  int number = -1;
  // LOOP_CTL_ADD fails for a number already in use, so the first free one from 900 to 999 is
  // taken.
  for (int n = 900; n < 1000 && number < 0; ++n)
    if (::ioctl(control.get(), LOOP_CTL_ADD, n) >= 0) number = n;
  if (number < 0) GTEST_SKIP() << "no loop device number could be added";
  Seen seen;
  platform::LinuxDiskEvents events;
  ASSERT_TRUE(events.start(seen.callback()).ok());
  EXPECT_FALSE(events.start(seen.callback()).ok()) << "started twice";
  std::this_thread::sleep_for(50ms);
  ASSERT_EQ(::ioctl(control.get(), LOOP_CTL_REMOVE, number), 0);
  EXPECT_TRUE(seen.waitFor("loop" + std::to_string(number)));
}

TEST(TestDiskEvents, DeliversWhatTheTestSends) {
  Seen seen;
  platform::TestDiskEvents events;
  events.remove("sdb");  // before start: nobody listens
  ASSERT_TRUE(events.start(seen.callback()).ok());
  events.remove("sdc");
  // Read at once and without the lock: this counts on remove having run the callback before it
  // returns.
  EXPECT_EQ(seen.names, std::set<std::string>{"sdc"});
}

}  // namespace disk_events_cases
}  // namespace
