/*
 * Runs SessionAutomountInhibitor and revealInFileManager against stub desktop services on a
 * private bus, and checks the calls that arrive there as lines of text. StubSessionManager starts
 * dbus-daemon as a child process, learns its address through a pipe, and serves both bus names
 * over one connection from its own thread. The handlers append to calls_ under mutex_, and the
 * tests compare the whole list, so an extra call fails as surely as a missing one. A test that
 * needs the stub skips itself when start returns false.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/mount_guard.h"
#include "platform/reveal.h"

namespace platform {
namespace {
namespace automount_inhibitor_cases {

// A private session bus (dbus-daemon) with a stub org.gnome.SessionManager that records the
// inhibitors it is given and taken back, and a stub file manager that records what it is asked
// to show.
class StubSessionManager {
 public:
  // Gives up at the first step that fails and leaves the daemon and the connection to the
  // destructor, so a stub whose start failed can simply go out of scope.
  bool start() {
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0) return false;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    // If fork fails, daemon_ is -1 and no process holds the write end once it is closed below: the
    // read meets end of file, the address stays empty and start returns false.
    daemon_ = ::fork();
    if (daemon_ == 0) {
      ::dup2(pipeFds[1], 3);
      ::execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=3", nullptr);
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[512] = {};
    size_t got = 0;
    // The address may arrive in pieces, so reading goes on until a newline, end of file or a full
    // buffer. End of file comes if the daemon exits before printing.
    while (got < sizeof buffer - 1) {
      const ssize_t n = ::read(pipeFds[0], buffer + got, sizeof buffer - 1 - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
      if (std::memchr(buffer, '\n', got) != nullptr) break;
    }
    ::close(pipeFds[0]);
    address_.assign(buffer, got);
    while (!address_.empty() && address_.back() == '\n') address_.pop_back();
    if (address_.empty()) return false;
    if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address_.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0)
      return false;
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "susu", "u", &StubSessionManager::inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Uninhibit", "u", "", &StubSessionManager::uninhibit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    if (sd_bus_add_object_vtable(bus_, nullptr, "/org/gnome/SessionManager", "org.gnome.SessionManager", vtable,
                                 this) < 0 ||
        sd_bus_request_name(bus_, "org.gnome.SessionManager", 0) < 0)
      return false;
    static const sd_bus_vtable files[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("ShowItems", "ass", "", &StubSessionManager::showItems, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    if (sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", files,
                                 this) < 0 ||
        sd_bus_request_name(bus_, "org.freedesktop.FileManager1", 0) < 0)
      return false;
    // Started once both names are held; from here on the handlers run on this thread. A result of
    // 0 means nothing is pending, and the wait of at most 20 ms lets the loop notice stop_ soon.
    serving_ = std::thread([this] {
      while (!stop_) {
        const int r = sd_bus_process(bus_, nullptr);
        if (r < 0) break;
        if (r == 0) sd_bus_wait(bus_, 20'000);
      }
    });
    return true;
  }
  ~StubSessionManager() {
    stop_ = true;
    // Joined before the connection is released, because the loop and the handlers use bus_, mutex_
    // and calls_.
    if (serving_.joinable()) serving_.join();
    sd_bus_flush_close_unref(bus_);
    // The test matters: kill with -1, the value before start or after a failed fork, would signal
    // every process this user may signal. waitpid then reaps the child so that no zombie stays
    // behind.
    if (daemon_ > 0) {
      ::kill(daemon_, SIGTERM);
      ::waitpid(daemon_, nullptr, 0);
    }
  }
  const std::string& address() const { return address_; }
  // Returns a copy made under the lock, since the serving thread may append at any moment.
  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  static int inhibit(sd_bus_message* message, void* self, sd_bus_error*) {
    const char* app = nullptr;
    uint32_t xid = 0, flags = 0;
    const char* reason = nullptr;
    // The strings read here point into the message, so app is copied into the recorded line before
    // the handler returns. A negative return makes sd-bus answer the caller with an error.
    if (sd_bus_message_read(message, "susu", &app, &xid, &reason, &flags) < 0) return -EINVAL;
    auto* stub = static_cast<StubSessionManager*>(self);
    std::lock_guard lock(stub->mutex_);
    stub->calls_.push_back("Inhibit " + std::string(app) + " flags " + std::to_string(flags));
    // 42 is the cookie the client has to hand back to Uninhibit, where it is recorded.
    return sd_bus_reply_method_return(message, "u", 42u);
  }
  static int uninhibit(sd_bus_message* message, void* self, sd_bus_error*) {
    uint32_t cookie = 0;
    if (sd_bus_message_read(message, "u", &cookie) < 0) return -EINVAL;
    auto* stub = static_cast<StubSessionManager*>(self);
    std::lock_guard lock(stub->mutex_);
    stub->calls_.push_back("Uninhibit " + std::to_string(cookie));
    return sd_bus_reply_method_return(message, "");
  }

  static int showItems(sd_bus_message* message, void* self, sd_bus_error*) {
    char** items = nullptr;
    // sd_bus_message_read_strv allocates the array and its strings for the caller, so each string
    // is freed once copied, and the array after the loop.
    if (sd_bus_message_read_strv(message, &items) < 0) return -EINVAL;
    auto* stub = static_cast<StubSessionManager*>(self);
    std::lock_guard lock(stub->mutex_);
    for (char** item = items; item != nullptr && *item != nullptr; ++item) {
      stub->calls_.push_back("ShowItems " + std::string(*item));
      free(*item);
    }
    free(items);
    return sd_bus_reply_method_return(message, "");
  }

  pid_t daemon_ = -1;
  std::string address_;
  sd_bus* bus_ = nullptr;
  std::thread serving_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

TEST(SessionAutomountInhibitor, TakesAndDropsTheAutomountInhibitorOnTheSessionBus) {
  StubSessionManager stub;
  if (!stub.start()) GTEST_SKIP() << "no private session bus: dbus-daemon (package dbus-daemon) is needed";
  SessionAutomountInhibitor inhibitor(stub.address());
  EXPECT_TRUE(inhibitor.take());
  EXPECT_TRUE(inhibitor.take());  // held once
  inhibitor.drop();
  inhibitor.drop();
  // One line of each kind shows that the second take and the second drop sent nothing, and 42
  // shows that the cookie from the reply was kept.
  EXPECT_EQ(stub.calls(), (std::vector<std::string>{"Inhibit com.dovrin.desktop flags 16", "Uninhibit 42"}));
}

TEST(SessionAutomountInhibitor, NoSessionBusOffersNone) {
  SessionAutomountInhibitor elsewhere("unix:path=/nonexistent/bus");
  EXPECT_FALSE(elsewhere.take());
  // Dropping after a failed take has to be harmless, as nothing is held.
  elsewhere.drop();
}

TEST(RevealInFileManager, AsksTheFileManagerToShowTheItemByItsAddress) {
  EXPECT_EQ(fileAddress("/etc/systemd/system"), "file:///etc/systemd/system");
  // Space, # and % become %20, %23 and %25, while the two bytes C3 A9 of one UTF-8 letter are
  // escaped one by one.
  EXPECT_EQ(fileAddress("/media/Kaart 1/#a%b\xC3\xA9"), "file:///media/Kaart%201/%23a%25b%C3%A9");
  StubSessionManager stub;
  if (!stub.start()) GTEST_SKIP() << "no private session bus: dbus-daemon (package dbus-daemon) is needed";
  EXPECT_TRUE(revealInFileManager("/etc/systemd/system", stub.address()));
  // The handler records the item before it replies, so the line is in place by the time
  // revealInFileManager returns true.
  EXPECT_EQ(stub.calls(), std::vector<std::string>{"ShowItems file:///etc/systemd/system"});
  EXPECT_FALSE(revealInFileManager("/etc", "unix:path=/nonexistent/bus"));
}

}  // namespace automount_inhibitor_cases
}  // namespace
}  // namespace platform
