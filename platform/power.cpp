#include "platform/power.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/unique_fd.h"

namespace platform {

namespace {

class LogindPowerAssertions final : public PowerAssertions {
 public:
  std::optional<uint32_t> preventIdleSleep(std::string_view reason) override {
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const std::string why(reason);
    std::optional<uint32_t> taken;
    int fd = -1;
    if (sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                           "Inhibit", &error, &reply, "ssss", "idle", "Reelkeep", why.c_str(), "block") >= 0 &&
        sd_bus_message_read(reply, "h", &fd) >= 0) {
      // The reply owns its descriptor; the lock lives in a copy of ours.
      const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      // Close-on-exec keeps a program started later from inheriting the copy and holding the lock
      // past its release.
      if (copy >= 0) {
        // Locked only after the bus call has answered, so a slow logind does not hold up release.
        std::lock_guard lock(mutex_);
        const uint32_t id = ++next_;
        locks_.emplace(id, UniqueFd(copy));
        taken = id;
      }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(bus);
    return taken;
  }

  void release(uint32_t assertion) override {
    std::lock_guard lock(mutex_);
    // Erasing destroys the UniqueFd, whose closing ends the inhibitor; an unknown number changes
    // nothing.
    locks_.erase(assertion);
  }

 private:
  std::mutex mutex_;
  uint32_t next_ = 0;
  std::map<uint32_t, UniqueFd> locks_;
};

}  // namespace

PowerAssertions& linux_power_assertions() {
  static LogindPowerAssertions assertions;
  return assertions;
}

std::optional<uint32_t> TestPowerAssertions::preventIdleSleep(std::string_view reason) {
  std::lock_guard lock(mutex_);
  // Recorded before the refusal test, so a refused request still shows its reason.
  lastReason_ = std::string(reason);
  if (refuse_) return std::nullopt;
  held_.push_back(++next_);
  return next_;
}

void TestPowerAssertions::release(uint32_t assertion) {
  std::lock_guard lock(mutex_);
  auto it = std::find(held_.begin(), held_.end(), assertion);
  if (it != held_.end()) held_.erase(it);
  // Counts calls, including one for a number not held.
  ++released_;
}

void TestPowerAssertions::setRefuse(bool refuse) {
  std::lock_guard lock(mutex_);
  refuse_ = refuse;
}

std::vector<uint32_t> TestPowerAssertions::held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

uint32_t TestPowerAssertions::created() const {
  std::lock_guard lock(mutex_);
  return next_;
}

uint32_t TestPowerAssertions::released() const {
  std::lock_guard lock(mutex_);
  return released_;
}

std::string TestPowerAssertions::lastReason() const {
  std::lock_guard lock(mutex_);
  return lastReason_;
}

}  // namespace platform
